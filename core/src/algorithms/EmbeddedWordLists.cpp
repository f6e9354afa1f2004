/*
 * Cuts the word lists compiled into the binary into views, one per line, and derives from them the
 * words that passphrases draw on and a map from entry to guess rank. The views point into the
 * static arrays, so no entry's text is copied. Each table is built on first use by a
 * function-local static, which C++ initialises once even when several threads arrive together.
 */
#include "EmbeddedWordLists.h"

#include <algorithm>

// Every table here lives as long as the process: a worker still rating a
// password while the process exits must not read a table torn down under it.
namespace {

// Each line of the data files is one entry followed by '\n'.
constexpr char kCommonWords[] =
#include "../../data/words-common.inc"
    ;
constexpr char kExtraWords[] =
#include "../../data/words-extra.inc"
    ;
constexpr char kCommonPasswords[] =
#include "../../data/common-passwords.inc"
    ;

// Empty lines are dropped, and a last line without a newline still counts.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const auto line = text.substr(0, end);
        if (!line.empty())
            out.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return out;
}

const std::vector<std::string_view> &commonWords() {
    // `sizeof` includes the literal's terminating null, which would otherwise end up as an entry
    // or as part of one.
    static const auto &words = *new const auto(splitLines({kCommonWords, sizeof kCommonWords - 1}));
    return words;
}

const std::vector<std::string_view> &extraWords() {
    static const auto &words = *new const auto(splitLines({kExtraWords, sizeof kExtraWords - 1}));
    return words;
}

const std::vector<std::string_view> &commonPasswords() {
    static const auto &words =
        *new const auto(splitLines({kCommonPasswords, sizeof kCommonPasswords - 1}));
    return words;
}

std::unordered_map<std::string_view, uint32_t> buildRanks() {
    std::unordered_map<std::string_view, uint32_t> ranks;
    // A word found in several lists keeps its lowest rank, whatever the order of insertion.
    const auto add = [&ranks](std::string_view word, uint32_t rank) {
        auto [it, inserted] = ranks.emplace(word, rank);
        if (!inserted)
            it->second = std::min(it->second, rank);
    };
    const auto &common = commonWords();
    const auto &extra = extraWords();
    ranks.reserve(common.size() + extra.size() + commonPasswords().size());
    // With 1000 common and 4000 extra words, a common word ranks 1000 / 2 + 1 = 501 and an extra
    // one 1000 + 4000 / 2 + 1 = 3001.
    const auto commonRank = uint32_t(common.size() / 2 + 1);
    const auto extraRank = uint32_t(common.size() + extra.size() / 2 + 1);
    for (auto word : common)
        add(word, commonRank);
    for (auto word : extra)
        add(word, extraRank);
    uint32_t position = 0;
    for (auto password : commonPasswords())
        add(password, ++position);
    return ranks;
}

} // namespace

const std::vector<std::string_view> &EmbeddedWordLists::passphraseWords() {
    static const auto &words = *new const auto([] {
        std::vector<std::string_view> out;
        for (auto word : commonWords())
            if (word.size() >= 4 && word.size() <= 8)
                out.push_back(word);
        return out;
    }());
    return words;
}

const std::unordered_map<std::string_view, uint32_t> &EmbeddedWordLists::dictionaryRanks() {
    static const auto &ranks = *new const auto(buildRanks());
    return ranks;
}

int EmbeddedWordLists::longestEntry() {
    static const int longest = [] {
        std::size_t n = 0;
        for (const auto &[word, rank] : dictionaryRanks())
            n = std::max(n, word.size());
        return int(n);
    }();
    return longest;
}
