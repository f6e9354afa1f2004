/*
 * Upper-cases the first character of a message, or a whole label by the rules of a given language.
 */
#include "controls/MessageCase.h"

#include <QLocale>

QString MessageCase::sentenceCase(const QString &text) {
    if (text.isEmpty())
        return text;
    QString cased = text;
    cased[0] = cased.at(0).toUpper();
    return cased;
}

QString MessageCase::upperLabel(const QString &label, const QString &languageCode) {
    return QLocale(languageCode).toUpper(label);
}
