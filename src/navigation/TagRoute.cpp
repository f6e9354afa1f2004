/*
 * Builds the location and parameters of one tag's list from its name and the hash of that name,
 * which is computed once, at construction.
 */
#include "navigation/TagRoute.h"

#include <QCryptographicHash>

// _tagName is declared before _tagHash and so is filled first; the hash must read the member, as
// the argument has been moved from.
TagRoute::TagRoute(QString tagName) : _tagName(std::move(tagName)), _tagHash(hashOf(_tagName)) {}

QString TagRoute::hashOf(const QString &tagName) {
    // Every character counts whole: names that differ anywhere hash apart.
    return QString::fromLatin1(
        QCryptographicHash::hash(tagName.toUtf8(), QCryptographicHash::Sha256).toHex());
}

Location TagRoute::uri() const {
    return Location({QStringLiteral("tag"), _tagHash, _tagName});
}

QHash<QString, QString> TagRoute::parameters() const {
    return {{hashParameter, _tagHash}, {nameParameter, _tagName}};
}

bool TagRoute::isSelected(const Location &location) const {
    return leadingSegmentsEqual(location, 2);
}
