#pragma once

#include "model/ports/MessageCatalogue.h"

#include <QHash>

// Answers the texts it was given, with %1, %2 ... filled from the arguments;
// an unknown key answers "!key!" so that a wrong key shows in a comparison.
class FakeMessageCatalogue : public MessageCatalogue {
public:
    QHash<QString, QString> texts;
    mutable QStringList asked;

    QString message(const QString &key, const QStringList &arguments = {}) const override {
        asked.append(key);
        const auto it = texts.constFind(key);
        if (it == texts.constEnd())
            return QLatin1Char('!') + key + QLatin1Char('!');
        QString text = *it;
        for (const QString &argument : arguments)
            text = text.arg(argument);
        return text;
    }
};
