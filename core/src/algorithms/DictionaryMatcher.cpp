#include "DictionaryMatcher.h"

#include "EmbeddedWordLists.h"
#include "GuessMath.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Longest user input taken into account; longer ones still count in full
// through their words.
constexpr int kLongestUserEntry = 64;
// Substitution readings tried per starting position, to bound the work on
// passwords made of nothing but look-alike characters.
constexpr std::size_t kMaxCandidates = 64;

// The letters that a look-alike character may stand for.
std::u32string_view l33tLetters(char32_t c) {
    switch (c) {
    case '4':
    case '@':
        return U"a";
    case '8':
        return U"b";
    case '(':
    case '{':
    case '[':
    case '<':
        return U"c";
    case '3':
        return U"e";
    case '6':
    case '9':
        return U"g";
    case '1':
    case '|':
        return U"il";
    case '!':
        return U"i";
    case '7':
        return U"lt";
    case '0':
        return U"o";
    case '$':
    case '5':
        return U"s";
    case '+':
        return U"t";
    case '%':
        return U"x";
    case '2':
        return U"z";
    default:
        return {};
    }
}

void appendUtf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

std::string utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text)
        appendUtf8(out, c);
    return out;
}

} // namespace

std::u32string DictionaryMatcher::lowerCase(const QString &text) {
    // Character by character, so that positions in the lower-case form are
    // positions in the password as typed.
    const auto ucs4 = text.toUcs4();
    std::u32string out;
    out.reserve(std::size_t(ucs4.size()));
    for (char32_t c : ucs4)
        out.push_back(QChar::toLower(c));
    return out;
}

DictionaryMatcher::DictionaryMatcher(const QStringList &userInputs) {
    // Each input counts whole and word by word; earlier inputs rank first.
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]+"));
    std::vector<std::u32string> entries;
    const auto add = [&entries](const QString &text) {
        const auto entry = lowerCase(text);
        if (entry.size() >= 2 && entry.size() <= std::size_t(kLongestUserEntry) &&
            std::find(entries.begin(), entries.end(), entry) == entries.end())
            entries.push_back(entry);
    };
    for (const QString &input : userInputs) {
        add(input.trimmed());
        for (const QString &word : input.split(separators, Qt::SkipEmptyParts))
            if (word.size() >= 3)
                add(word);
    }
    _userEntries.reserve(entries.size());
    for (const auto &entry : entries)
        _userEntries.push_back(utf8(entry));
    uint32_t rank = 0;
    for (const auto &entry : _userEntries)
        _userRanks.emplace(entry, ++rank);
    _longest = EmbeddedWordLists::longestEntry();
    for (const auto &entry : entries)
        _longest = std::max(_longest, int(entry.size()));
}

uint32_t DictionaryMatcher::rankOf(const std::u32string &entry) const {
    const std::string key = utf8(entry);
    uint32_t rank = 0;
    if (const auto it = _userRanks.find(key); it != _userRanks.end())
        rank = it->second;
    const auto &ranks = EmbeddedWordLists::dictionaryRanks();
    if (const auto it = ranks.find(key); it != ranks.end())
        rank = rank == 0 ? it->second : std::min(rank, it->second);
    return rank;
}

void DictionaryMatcher::findMatches(const std::u32string &original, const std::u32string &lower,
                                    std::vector<PasswordMatch> &out) const {
    findForwards(original, lower, out);
    findReversed(original, lower, out);
}

void DictionaryMatcher::findForwards(const std::u32string &original, const std::u32string &lower,
                                     std::vector<PasswordMatch> &out) const {
    const int n = int(lower.size());
    for (int i = 0; i < n; ++i) {
        // Every reading of the stretch so far: each look-alike character
        // either stands for itself or, consistently, for one letter.
        std::vector<Candidate> candidates{Candidate{}};
        for (int j = i; j < n && j - i < _longest; ++j) {
            const char32_t c = lower[std::size_t(j)];
            const auto letters = l33tLetters(c);
            std::vector<Candidate> next;
            for (const auto &candidate : candidates) {
                const auto earlier =
                    std::find_if(candidate.substitutions.begin(), candidate.substitutions.end(),
                                 [c](const auto &s) { return s.first == c; });
                if (earlier == candidate.substitutions.end()) {
                    next.push_back(candidate);
                    next.back().text.push_back(c);
                }
                for (char32_t letter : letters) {
                    if (earlier != candidate.substitutions.end() && earlier->second != letter)
                        continue;
                    if (next.size() >= kMaxCandidates)
                        break;
                    next.push_back(candidate);
                    next.back().text.push_back(letter);
                    if (earlier == candidate.substitutions.end())
                        next.back().substitutions.emplace_back(c, letter);
                }
            }
            candidates = std::move(next);
            const std::u32string_view token(original.data() + i, std::size_t(j - i + 1));
            for (const auto &candidate : candidates) {
                const uint32_t rank = rankOf(candidate.text);
                if (rank == 0)
                    continue;
                PasswordMatch m;
                m.pattern = PasswordMatch::Pattern::Dictionary;
                m.first = i;
                m.last = j;
                m.l33t = !candidate.substitutions.empty();
                m.guesses = double(rank) * GuessMath::uppercaseVariations(token);
                if (m.l33t)
                    m.guesses *= GuessMath::l33tVariations(
                        std::u32string_view(lower).substr(std::size_t(i), token.size()),
                        candidate.substitutions);
                out.push_back(m);
            }
        }
    }
}

void DictionaryMatcher::findReversed(const std::u32string &original, const std::u32string &lower,
                                     std::vector<PasswordMatch> &out) const {
    const int n = int(lower.size());
    const std::u32string reversed(lower.rbegin(), lower.rend());
    for (int i = 0; i < n; ++i) {
        std::u32string entry;
        for (int j = i; j < n && j - i < _longest; ++j) {
            entry.push_back(reversed[std::size_t(j)]);
            if (entry.size() < 3)
                continue;
            const uint32_t rank = rankOf(entry);
            if (rank == 0)
                continue;
            PasswordMatch m;
            m.pattern = PasswordMatch::Pattern::Dictionary;
            m.reversed = true;
            m.first = n - 1 - j;
            m.last = n - 1 - i;
            const std::u32string_view token(original.data() + m.first, entry.size());
            m.guesses = 2.0 * double(rank) * GuessMath::uppercaseVariations(token);
            out.push_back(m);
        }
    }
}
