#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

namespace tvmcore {

// How the index compares and matches text. Lists sort by full Unicode
// lower-casing, the way the application sorts them; matching folds case,
// accents and width alike (compatibility decomposition, marks dropped, then
// case folding), so "muller" finds "Müller", "ÜNÏ" finds "ünicode" and a
// full-width "Ｗｏｒｋ" finds "work". Matching runs on
// UTF-8, where a word found is a word found in the text.
class SearchText {
public:
    // After a label, each tag, each other field and each document in the
    // texts matched; never part of a word, so no query word matches across
    // it.
    static constexpr char kSeparator = '\x1f';

    // The key by which lists sort.
    static QString sortKey(const QString &text) { return text.toLower(); }
    // What matching compares: accents and case folded; control characters
    // and lone surrogates become spaces, so that they never match and
    // never join two words.
    static QString fold(const QString &text);
    // By UTF-16 code unit, a prefix before what it begins.
    static int compare(const QString &a, const QString &b);

    struct MatchText {
        QByteArray text;
        uint32_t labelEnd = 0; // the folded label's bytes, at the start
    };
    // The folded label, then each folded tag and each other field, apart,
    // in UTF-8.
    static MatchText matchText(const QString &label, const std::vector<QString> &tags,
                               const std::vector<QString> &fields);
    // The distinct folded words of a query in UTF-8, split at white space
    // and separators.
    static std::vector<QByteArray> words(const QString &query);

    // Whether the character that ends at `at` (not at its start) in `text`
    // is a letter or a digit, so that what follows it continues a word.
    static bool continuesWord(std::string_view text, size_t at);

    // How well a query word matches one entry's text, best first.
    enum class Rank : uint8_t { LabelStart, LabelWordStart, InLabel, OtherField, None };
    // The rank of `word` in `text`, whose first `labelEnd` bytes are the
    // label.
    static Rank rank(std::string_view text, size_t labelEnd, std::string_view word);

    enum class Match { None, WordStart, Inside };
    // Where `word` occurs in `text`: at the start of one of its words when
    // it does anywhere, else inside a word, else not at all.
    static Match find(std::string_view text, std::string_view word);

    // Overwrites the characters of a text held nowhere else.
    static void wipe(QString &text);
    static void wipe(QByteArray &text);
};

} // namespace tvmcore
