#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>
#include <vector>

namespace tvmcore {

// How the index compares and matches text: case-insensitively, by full
// Unicode lower-casing, the way the application sorts its lists. Matching
// runs on UTF-8, where a word found is a word found in the text.
class SearchText {
public:
    // After a label, each tag and each document in the texts matched;
    // never part of a word, so no query word matches across it.
    static constexpr char kSeparator = '\x1f';

    static QString fold(const QString &text) { return text.toLower(); }
    // By UTF-16 code unit, a prefix before what it begins.
    static int compare(const QString &a, const QString &b);

    // The folded label, then each folded tag, apart, in UTF-8.
    static QByteArray matchText(const QString &label, const std::vector<QString> &tags);
    // The folded words of a query in UTF-8, split at white space and
    // separators.
    static std::vector<QByteArray> words(const QString &query);

    // Whether the character that ends at `at` (not at its start) in `text`
    // is a letter or a digit, so that what follows it continues a word.
    static bool continuesWord(std::string_view text, size_t at);

    enum class Match { None, WordStart, Inside };
    // Where `word` occurs in `text`: at the start of one of its words when
    // it does anywhere, else inside a word, else not at all.
    static Match find(std::string_view text, std::string_view word);

    // Overwrites the characters of a text held nowhere else.
    static void wipe(QString &text);
    static void wipe(QByteArray &text);
};

} // namespace tvmcore
