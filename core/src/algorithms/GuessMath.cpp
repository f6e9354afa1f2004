#include "GuessMath.h"

#include <QChar>

#include <algorithm>
#include <cmath>

double GuessMath::binomial(int n, int k) {
    if (k < 0 || k > n)
        return 0;
    k = std::min(k, n - k);
    double r = 1;
    for (int i = 1; i <= k; ++i)
        r = r * double(n - k + i) / double(i);
    return r;
}

double GuessMath::mixedVariations(int a, int b) {
    double sum = 0;
    for (int i = 1; i <= std::min(a, b); ++i)
        sum += binomial(a + b, i);
    return sum;
}

double GuessMath::uppercaseVariations(std::u32string_view token) {
    int upper = 0;
    int lower = 0;
    for (char32_t c : token) {
        if (QChar::isUpper(c))
            ++upper;
        else if (QChar::isLower(c))
            ++lower;
    }
    if (upper == 0)
        return 1;
    if (lower == 0)
        return 2;
    const bool firstOnly = upper == 1 && QChar::isUpper(token.front());
    const bool lastOnly = upper == 1 && QChar::isUpper(token.back());
    if (firstOnly || lastOnly)
        return 2;
    return mixedVariations(upper, lower);
}

double GuessMath::l33tVariations(std::u32string_view token,
                                 const std::vector<std::pair<char32_t, char32_t>> &substitutions) {
    double variations = 1;
    for (const auto &[substituted, letter] : substitutions) {
        const int s = int(std::count(token.begin(), token.end(), substituted));
        const int u = int(std::count(token.begin(), token.end(), letter));
        if (s == 0 || u == 0)
            variations *= 2;
        else
            variations *= mixedVariations(s, u);
    }
    return variations;
}

double GuessMath::bruteforce(std::u32string_view token) {
    // Ten guesses per character rather than the whole alphabet: what people
    // type between recognisable pieces is far from uniformly random, and a
    // fixed rate keeps a split into many short fillers from looking cheap.
    const double guesses = std::pow(10.0, double(token.size()));
    // Never cheaper than a single dictionary or pattern guess of that size,
    // so that a stretch of random characters is not preferred over a match.
    return std::max(guesses, token.size() == 1 ? 11.0 : 51.0);
}

double GuessMath::spatial(int length, int turns, int shifted, double startingKeys,
                          double averageDegree) {
    double guesses = 0;
    for (int i = 2; i <= length; ++i) {
        const int possibleTurns = std::min(turns, i - 1);
        for (int j = 1; j <= possibleTurns; ++j)
            guesses += binomial(i - 1, j - 1) * startingKeys * std::pow(averageDegree, j);
    }
    const int unshifted = length - shifted;
    if (shifted > 0)
        guesses *= unshifted == 0 ? 2 : mixedVariations(shifted, unshifted);
    return guesses;
}
