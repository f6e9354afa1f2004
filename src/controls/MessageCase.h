#pragma once

#include <QString>

// How the banner and the error toast case their texts.
class MessageCase {
public:
    // The first UTF-16 unit upper-cased by the plain rule, no locale; the
    // rest unchanged; an empty text stays empty.
    static QString sentenceCase(const QString &text);
    // A button label in capitals by the rules of the catalogue's language
    // (a Turkish "i" becomes "İ").
    static QString upperLabel(const QString &label, const QString &languageCode);
};
