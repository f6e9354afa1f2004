#pragma once

#include <QString>

// Case and length helpers for texts shown in lists and titles.
class StringExtension {
public:
    // The first grapheme cluster upper- or lower-cased, the rest unchanged.
    static QString upperCaseFirst(const QString &text);
    static QString lowerCaseFirst(const QString &text);
    // The whole text lower-cased, then its first grapheme cluster upper-cased.
    static QString sentenceCase(const QString &text);
    // The first 8 UTF-16 units of a text of 9 or more; a surrogate pair at
    // the cut is left out whole rather than split.
    static QString shortName(const QString &text);
};
