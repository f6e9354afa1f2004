#pragma once

#include "navigation/ViewSecretRoute.h"

// The list of one tag. The location carries a hash of the tag's name before
// the name; only hashes made the same way are ever compared with it.
class TagRoute : public ViewSecretRoute {
public:
    static inline const QString hashParameter = QStringLiteral("tagHash");
    static inline const QString nameParameter = QStringLiteral("tagName");

    explicit TagRoute(QString tagName);

    QString className() const override { return QStringLiteral("TagRoute"); }
    Location uri() const override;
    QHash<QString, QString> parameters() const override;
    bool isSelected(const Location &location) const override;
    using AppRoute::isSelected;

    const QString &tagName() const { return _tagName; }
    const QString &tagHash() const { return _tagHash; }

    // The SHA-256 of the name's UTF-8 bytes as 64 lower-case hex digits.
    static QString hashOf(const QString &tagName);

private:
    QString _tagName;
    QString _tagHash;
};
