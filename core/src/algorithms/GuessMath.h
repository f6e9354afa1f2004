#pragma once

#include <string_view>
#include <utility>
#include <vector>

// The counting behind the guess estimates: how many variants of a base guess
// an attacker has to try for capitals, substitutions and keyboard turns.
class GuessMath {
public:
    static double binomial(int n, int k);

    // Capitalisation variants of a token: 1 for none, 2 for the common
    // schemes (first, last or every letter), otherwise every arrangement of
    // up to the smaller of the two letter counts.
    static double uppercaseVariations(std::u32string_view token);

    // Substitution variants: `substitutions` pairs each substituted character
    // with the letter it stands for; `token` is the token in lower case.
    static double l33tVariations(std::u32string_view token,
                                 const std::vector<std::pair<char32_t, char32_t>> &substitutions);

    // Guessing the token with no pattern at all.
    static double bruteforce(std::u32string_view token);

    // A walk on the keyboard of `length` keys with `turns` changes of
    // direction and `shifted` keys pressed with shift.
    static double spatial(int length, int turns, int shifted, double startingKeys,
                          double averageDegree);

private:
    static double mixedVariations(int a, int b);
};
