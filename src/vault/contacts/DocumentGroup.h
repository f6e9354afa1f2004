#pragma once

#include "model/user/MemoryDocument.h"

#include <QList>
#include <QString>

// One section of the address book: the upper-cased first character that
// its names share, and its documents in the order they came.
struct DocumentGroup {
    QString character;
    QList<MemoryDocumentPtr> documents;
};
