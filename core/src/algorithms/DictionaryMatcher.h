#pragma once

#include "PasswordMatch.h"

#include <QStringList>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Finds the stretches of a password that are dictionary entries: the built-in
// words and common passwords, and the person's own inputs (their name, the
// site, ...), which count as the easiest guesses of all. Entries are also
// found spelt backwards and with look-alike substitutions ("p@ssw0rd").
class DictionaryMatcher {
public:
    explicit DictionaryMatcher(const QStringList &userInputs);

    // `original` is the password as typed, `lower` the same in lower case.
    void findMatches(const std::u32string &original, const std::u32string &lower,
                     std::vector<PasswordMatch> &out) const;

    // The canonical form in which entries and stretches are compared.
    static std::u32string lowerCase(const QString &text);

private:
    struct Candidate {
        std::u32string text;
        std::vector<std::pair<char32_t, char32_t>> substitutions; // character, letter
    };

    uint32_t rankOf(const std::u32string &entry) const;
    void findForwards(const std::u32string &original, const std::u32string &lower,
                      std::vector<PasswordMatch> &out) const;
    void findReversed(const std::u32string &original, const std::u32string &lower,
                      std::vector<PasswordMatch> &out) const;

    std::vector<std::string> _userEntries;
    std::unordered_map<std::string_view, uint32_t> _userRanks;
    int _longest = 0;
};
