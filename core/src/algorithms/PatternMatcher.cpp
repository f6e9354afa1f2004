/*
 * Finds the stretches of a password that are keyboard walks, character sequences, dates or years,
 * and appends each to the caller's list with the guesses it takes. Four scans run over the whole
 * password one after another and use none of each other's results, so matches can overlap and the
 * list is not in order of position. Dates and years are priced by their distance from the
 * reference year given at construction; where digits can be read as several dates, the one with
 * the nearest year is kept.
 */
#include "PatternMatcher.h"

#include "GuessMath.h"
#include "KeyboardGraph.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kMinYear = 1000;
constexpr int kMaxYear = 2099;
// A year is never counted as closer to the reference year than this: people
// pick years a couple of decades around the present about equally.
constexpr int kMinYearSpace = 20;

bool isDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

enum class CharClass { Lower, Upper, Digit, Other };
// Only ASCII letters and digits get a class of their own; accented letters fall under `Other` and
// so never form a sequence.
CharClass classOf(char32_t c) {
    if (c >= 'a' && c <= 'z')
        return CharClass::Lower;
    if (c >= 'A' && c <= 'Z')
        return CharClass::Upper;
    if (isDigit(c))
        return CharClass::Digit;
    return CharClass::Other;
}

// The caller must have checked that the range holds digits only. The callers here pass at most
// four, so the value stays below 10000.
int numberOf(const std::u32string &text, std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i)
        value = value * 10 + int(text[i] - '0');
    return value;
}

// A two-digit year belongs to the century that makes it the nearer past.
int fullYear(int year, int width) {
    if (width != 2)
        return year;
    return year > 50 ? 1900 + year : 2000 + year;
}

} // namespace

PatternMatcher::PatternMatcher(int referenceYear) : _referenceYear(referenceYear) {}

void PatternMatcher::findMatches(const std::u32string &password,
                                 std::vector<PasswordMatch> &out) const {
    findSpatial(password, out);
    findSequences(password, out);
    findDates(password, out);
    findYears(password, out);
}

// From each start the walk is followed as far as neighbouring keys allow, and it counts from three
// keys on.
void PatternMatcher::findSpatial(const std::u32string &password,
                                 std::vector<PasswordMatch> &out) const {
    const auto &graph = KeyboardGraph::qwerty();
    const int n = int(password.size());
    int i = 0;
    while (i < n - 1) {
        int j = i;
        int turns = 0;
        int lastDirection = -1;
        int shifted = graph.isShifted(password[std::size_t(i)]) ? 1 : 0;
        while (j + 1 < n) {
            const int d = graph.direction(password[std::size_t(j)], password[std::size_t(j + 1)]);
            if (d < 0)
                break;
            // The first step differs from the initial -1 and so counts as a turn: "qwerty" is 6
            // keys with 1 turn. `GuessMath::spatial` relies on this, as with 0 turns it would
            // return 0 guesses.
            if (d != lastDirection) {
                ++turns;
                lastDirection = d;
            }
            if (graph.isShifted(password[std::size_t(j + 1)]))
                ++shifted;
            ++j;
        }
        if (j - i + 1 >= 3) {
            PasswordMatch m;
            m.pattern = PasswordMatch::Pattern::Spatial;
            m.first = i;
            m.last = j;
            m.guesses = GuessMath::spatial(j - i + 1, turns, shifted, graph.keyCount(),
                                           graph.averageDegree());
            out.push_back(m);
        }
        // If the very first step fails, `j` still equals `i`; the `i + 1` keeps the loop moving.
        i = std::max(j, i + 1);
    }
}

void PatternMatcher::findSequences(const std::u32string &password,
                                   std::vector<PasswordMatch> &out) const {
    const int n = int(password.size());
    int i = 0;
    while (i < n - 1) {
        // Converted to signed before subtracting, because `char32_t` is unsigned and a falling
        // sequence would wrap round to a huge step.
        const long delta = long(password[std::size_t(i + 1)]) - long(password[std::size_t(i)]);
        int j = i + 1;
        while (j + 1 < n &&
               long(password[std::size_t(j + 1)]) - long(password[std::size_t(j)]) == delta)
            ++j;
        const CharClass cls = classOf(password[std::size_t(i)]);
        const bool sameClass = std::all_of(password.begin() + i, password.begin() + j + 1,
                                           [cls](char32_t c) { return classOf(c) == cls; });
        // A step of 0 is a repeated character, not a sequence. Equal steps can also leave the
        // class they began in, as from "X" over "Z" to the backslash, which `sameClass` rules out.
        if (j - i + 1 >= 3 && delta != 0 && std::labs(delta) <= 5 && cls != CharClass::Other &&
            sameClass) {
            const char32_t start = password[std::size_t(i)];
            // "abcd" costs 4 * 4 = 16 guesses, and "fedc" 26 * 2 * 4 = 208.
            double base = cls == CharClass::Digit ? 10 : 26;
            if (std::u32string_view(U"aAzZ019").find(start) != std::u32string_view::npos)
                base = 4; // the obvious starting points
            if (delta < 0)
                base *= 2;
            PasswordMatch m;
            m.pattern = PasswordMatch::Pattern::Sequence;
            m.first = i;
            m.last = j;
            m.guesses = base * (j - i + 1);
            out.push_back(m);
        }
        // The last character may open the next sequence: "abcba" gives both "abc" and "cba".
        i = j;
    }
}

int PatternMatcher::yearDistance(int year) const {
    return std::max(std::abs(year - _referenceYear), kMinYearSpace);
}

// For 1985 and a reference year of 2025 the distance is 40, which makes 40 * 365 = 14600 guesses,
// or 58400 with separators.
double PatternMatcher::dateGuesses(int year, bool separated) const {
    return double(yearDistance(year)) * 365.0 * (separated ? 4.0 : 1.0);
}

// The reading of three numbers as a day, a month and a year (year first or
// last) whose year lies closest to the reference year.
PatternMatcher::Date PatternMatcher::bestDate(const std::vector<int> &parts,
                                              const std::vector<int> &widths) const {
    Date best;
    const auto consider = [&](int yearIndex, int a, int b) {
        const int width = widths[std::size_t(yearIndex)];
        if (width != 2 && width != 4)
            return;
        const int year = fullYear(parts[std::size_t(yearIndex)], width);
        if (year < kMinYear || year > kMaxYear)
            return;
        const int x = parts[std::size_t(a)];
        const int y = parts[std::size_t(b)];
        if (widths[std::size_t(a)] > 2 || widths[std::size_t(b)] > 2)
            return;
        // Either order of day and month will do, since only the year affects the price.
        const bool dayMonth = x >= 1 && x <= 31 && y >= 1 && y <= 12;
        const bool monthDay = y >= 1 && y <= 31 && x >= 1 && x <= 12;
        if (!dayMonth && !monthDay)
            return;
        // On a tie the earlier reading stays. For 10, 11, 12 and a reference year of 2025, both
        // 2010 and 2012 count as 20 years away, so 2010 is kept.
        if (!best.valid || yearDistance(year) < yearDistance(best.year))
            best = {year, true};
    };
    consider(0, 1, 2);
    consider(2, 0, 1);
    return best;
}

// "1985" can be read as 1, 9, 85 and as 19, 8, 5. With the reference year 2025 the second wins,
// because 2019 counts as 20 years away and 1985 as 40.
PatternMatcher::Date PatternMatcher::dateFromDigits(const std::u32string &digits) const {
    const int n = int(digits.size());
    Date best;
    // Every split into three numbers of 1 to 4 digits.
    for (int a = 1; a <= 4 && a < n - 1; ++a) {
        for (int b = 1; b <= 4 && a + b < n; ++b) {
            const int c = n - a - b;
            if (c > 4)
                continue;
            const std::vector<int> parts{numberOf(digits, 0, std::size_t(a)),
                                         numberOf(digits, std::size_t(a), std::size_t(b)),
                                         numberOf(digits, std::size_t(a + b), std::size_t(c))};
            const Date date = bestDate(parts, {a, b, c});
            if (date.valid && (!best.valid || yearDistance(date.year) < yearDistance(best.year)))
                best = date;
        }
    }
    return best;
}

void PatternMatcher::findDates(const std::u32string &password,
                               std::vector<PasswordMatch> &out) const {
    const int n = int(password.size());
    static constexpr std::u32string_view separators = U" /\\_.-";
    for (int i = 0; i < n; ++i) {
        // Without separators: 4 to 8 digits.
        for (int len = 4; len <= 8 && i + len <= n; ++len) {
            const auto token = password.substr(std::size_t(i), std::size_t(len));
            // Longer stretches from the same start contain the same non-digit, so none of them can
            // match either.
            if (!std::all_of(token.begin(), token.end(), isDigit))
                break;
            const Date date = dateFromDigits(token);
            if (date.valid)
                out.push_back(
                    {PasswordMatch::Pattern::Date, i, i + len - 1, dateGuesses(date.year, false)});
        }
        // With one separator used twice: 1-4 digits, 1-2 digits, 1-4 digits.
        for (int len = 6; len <= 10 && i + len <= n; ++len) {
            const auto token = password.substr(std::size_t(i), std::size_t(len));
            std::vector<int> parts, widths;
            char32_t separator = 0;
            int width = 0;
            bool ok = true;
            for (char32_t c : token) {
                if (isDigit(c)) {
                    ++width;
                    continue;
                }
                // Turns down any other character, a separator at the start or right after another,
                // and a second kind of separator.
                if (separators.find(c) == std::u32string_view::npos || width == 0 ||
                    (separator != 0 && c != separator)) {
                    ok = false;
                    break;
                }
                separator = c;
                widths.push_back(width);
                width = 0;
            }
            // The last number has no separator after it, so its width is still in `width`. A
            // stretch that is incomplete now may become a date when longer: "10/10/" fails,
            // "10/10/99" passes, hence `continue` and not `break`.
            if (!ok || width == 0 || widths.size() != 2)
                continue;
            widths.push_back(width);
            if (widths[0] > 4 || widths[1] > 2 || widths[2] > 4)
                continue;
            std::size_t at = 0;
            for (int w : widths) {
                parts.push_back(numberOf(token, at, std::size_t(w)));
                // The extra one skips the separator: the numbers of "10/10/99" start at 0, 3 and
                // 6.
                at += std::size_t(w) + 1;
            }
            const Date date = bestDate(parts, widths);
            if (date.valid)
                out.push_back(
                    {PasswordMatch::Pattern::Date, i, i + len - 1, dateGuesses(date.year, true)});
        }
    }
}

// Windows of four digits overlap, so "192019" gives both 1920 and 2019. A year costs its distance
// alone, with no factor for the day, and the same digits may already be in the list as a dearer
// date.
void PatternMatcher::findYears(const std::u32string &password,
                               std::vector<PasswordMatch> &out) const {
    const int n = int(password.size());
    for (int i = 0; i + 4 <= n; ++i) {
        if (!std::all_of(password.begin() + i, password.begin() + i + 4, isDigit))
            continue;
        const int year = numberOf(password, std::size_t(i), 4);
        // Narrower than the range for full dates, so that four digits such as "1234" do not pass
        // as a year.
        if (year >= 1900 && year <= 2099)
            out.push_back({PasswordMatch::Pattern::Date, i, i + 3, double(yearDistance(year))});
    }
}
