/*
 * Sorts nothing: sections stand in the order their first document came, and the hash only maps a
 * key to its section's index. Documents without a name are left out.
 */
#include "vault/contacts/GroupByFirstCharacter.h"

#include <QHash>
#include <QTextBoundaryFinder>

QString firstCharacterKey(const QString &name) {
    if (name.isEmpty())
        return {};
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    // A base letter and its combining accent form one grapheme and stay together in the key.
    const qsizetype end = graphemes.toNextBoundary();
    return name.left(end > 0 ? end : name.size()).toUpper();
}

QList<DocumentGroup> groupByFirstCharacter(const QList<MemoryDocumentPtr> &documents) {
    QList<DocumentGroup> groups;
    QHash<QString, qsizetype> byKey;
    for (const MemoryDocumentPtr &document : documents) {
        const QString key = firstCharacterKey(document->document().meta.label);
        if (key.isEmpty())
            continue;
        auto found = byKey.constFind(key);
        if (found == byKey.constEnd()) {
            // The size before the append is the new section's index.
            found = byKey.insert(key, groups.size());
            groups.append(DocumentGroup{key, {}});
        }
        groups[*found].documents.append(document);
    }
    return groups;
}
