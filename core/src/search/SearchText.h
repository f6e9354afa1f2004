#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace tvmcore {

// How the index compares and matches text: case-insensitively, by full
// Unicode lower-casing, the way the application sorts its lists.
class SearchText {
public:
    // Between a label and each tag in an entry's match text; never part of a
    // word, so no query word matches across it.
    static constexpr char16_t kSeparator = u'\x1f';

    static QString fold(const QString &text) { return text.toLower(); }
    // By UTF-16 code unit, a prefix before what it begins.
    static int compare(const QString &a, const QString &b);
    // The lower-cased words of a query, split at white space and separators.
    static std::vector<QString> words(const QString &query);

    enum class Match { None, WordStart, Inside };
    // Where `word` (lower-cased) occurs in `text`: at the start of one of its
    // words when it does anywhere, else inside a word, else not at all.
    static Match find(QStringView text, QStringView word);

    // Overwrites the characters of a text held nowhere else.
    static void wipe(QString &text);
};

} // namespace tvmcore
