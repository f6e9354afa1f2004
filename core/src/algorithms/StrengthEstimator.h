#pragma once

#include "DictionaryMatcher.h"
#include "PasswordMatch.h"
#include "PatternMatcher.h"

#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

// Estimates how many guesses an attacker who knows how people choose
// passwords needs for a password, and grades that as a score from 0 to 4.
// The password is split into the stretches that are cheapest to guess
// (dictionary words, the person's own inputs, keyboard walks, runs, repeats,
// dates, and brute force for the rest); the estimate is the smallest total
// over all such splits, so length alone does not make a password strong.
class StrengthEstimator {
public:
    struct Estimate {
        double log10Guesses = 0;
        quint8 score = 0;
        std::vector<PasswordMatch> sequence; // the cheapest split, in order
    };

    // Characters beyond this many are not analysed: their guesses would
    // only add to a total that is already far beyond the top score.
    static constexpr int kMaxAnalysedLength = 100;

    // `userInputs` are words the person is likely to use (their name, the
    // site's name, ...); a password made of them scores low.
    explicit StrengthEstimator(const QStringList &userInputs = {}, int referenceYear = 0);

    Estimate estimate(const QString &password) const;

    // The score for `password` with the given user inputs.
    static quint8 score(const QString &password, const QStringList &userInputs = {});

    static quint8 scoreForGuesses(double log10Guesses);

private:
    struct Cheapest {
        double log10Guesses = 0;
        std::vector<PasswordMatch> sequence;
    };

    Cheapest cheapest(const std::u32string &password, std::map<std::u32string, double> &memo) const;
    void findRepeats(const std::u32string &password, std::vector<PasswordMatch> &out,
                     std::map<std::u32string, double> &memo) const;

    DictionaryMatcher _dictionary;
    PatternMatcher _patterns;
};
