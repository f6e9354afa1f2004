#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

// The word lists compiled into the library (core/data): the passphrase words,
// the English dictionary in two tiers and the most common passwords.
class EmbeddedWordLists {
public:
    // Words of 4 to 8 letters from the common tier: what passphrases draw from.
    static const std::vector<std::string_view> &passphraseWords();

    // Every dictionary entry (lower-case, ASCII) with its guess rank: a common
    // password's rank is its position in that list; a word of unknown
    // frequency gets the mean position an attacker reaches it at when trying
    // the common tier first and the extra tier after it.
    static const std::unordered_map<std::string_view, uint32_t> &dictionaryRanks();

    // Length of the longest dictionary entry, in characters.
    static int longestEntry();
};
