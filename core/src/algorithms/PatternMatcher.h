#pragma once

#include "PasswordMatch.h"

#include <string>
#include <vector>

// Finds the stretches of a password that follow a pattern rather than a
// dictionary: keyboard walks, runs of letters or digits ("abcd", "9753") and
// dates or years ("13.05.1991", "130591", "1991").
class PatternMatcher {
public:
    // Years count by their distance from this one: recent years are likelier.
    explicit PatternMatcher(int referenceYear);

    void findMatches(const std::u32string &password, std::vector<PasswordMatch> &out) const;

private:
    struct Date {
        int year = 0;
        bool valid = false;
    };

    void findSpatial(const std::u32string &password, std::vector<PasswordMatch> &out) const;
    void findSequences(const std::u32string &password, std::vector<PasswordMatch> &out) const;
    void findDates(const std::u32string &password, std::vector<PasswordMatch> &out) const;
    void findYears(const std::u32string &password, std::vector<PasswordMatch> &out) const;

    Date bestDate(const std::vector<int> &parts, const std::vector<int> &widths) const;
    Date dateFromDigits(const std::u32string &digits) const;
    double dateGuesses(int year, bool separated) const;
    int yearDistance(int year) const;

    int _referenceYear;
};
