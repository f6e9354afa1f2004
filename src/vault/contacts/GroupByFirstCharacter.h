#pragma once

#include "vault/contacts/DocumentGroup.h"

// Groups contacts by the first user-perceived character of their names
// (one grapheme cluster, so an accented letter or an emoji sequence stays
// whole), upper-cased. Groups stand in the order of their first document;
// nothing is sorted. Documents with empty names belong to no group.
QList<DocumentGroup> groupByFirstCharacter(const QList<MemoryDocumentPtr> &documents);

// The key of one name: its first grapheme cluster upper-cased; empty for an
// empty name.
QString firstCharacterKey(const QString &name);
