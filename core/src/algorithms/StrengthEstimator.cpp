#include "StrengthEstimator.h"

#include "GuessMath.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Every further stretch in a split costs the attacker at least this many
// guesses on top, so that splitting a password into many small guesses is
// not mistaken for it being easy.
constexpr double kLog10GrowingSequence = 4.0;
// The least a stretch that is only part of the password can cost.
constexpr double kMinSubmatchSingle = 10;
constexpr double kMinSubmatchMulti = 50;

double log10Factorial(int n) {
    return std::lgamma(double(n) + 1.0) / std::log(10.0);
}

// log10(10^a + 10^b) without leaving the logarithms.
double log10Sum(double a, double b) {
    const double hi = std::max(a, b);
    const double lo = std::min(a, b);
    return hi + std::log10(1.0 + std::pow(10.0, lo - hi));
}

} // namespace

StrengthEstimator::StrengthEstimator(const QStringList &userInputs, int referenceYear)
    : _dictionary(userInputs),
      _patterns(referenceYear > 0 ? referenceYear : QDate::currentDate().year()) {}

quint8 StrengthEstimator::scoreForGuesses(double log10Guesses) {
    // Below a thousand guesses, ten thousand per second online for minutes,
    // fast offline attacks in seconds, slow offline hashes for days, beyond.
    if (log10Guesses < 3)
        return 0;
    if (log10Guesses < 6)
        return 1;
    if (log10Guesses < 8)
        return 2;
    if (log10Guesses < 10)
        return 3;
    return 4;
}

quint8 StrengthEstimator::score(const QString &password, const QStringList &userInputs) {
    return StrengthEstimator(userInputs).estimate(password).score;
}

StrengthEstimator::Estimate StrengthEstimator::estimate(const QString &password) const {
    auto ucs4 = password.toUcs4();
    if (ucs4.size() > kMaxAnalysedLength)
        ucs4.resize(kMaxAnalysedLength);
    const std::u32string text(ucs4.begin(), ucs4.end());
    std::map<std::u32string, double> memo;
    Cheapest best = cheapest(text, memo);
    Estimate result;
    result.log10Guesses = best.log10Guesses;
    result.score = scoreForGuesses(best.log10Guesses);
    result.sequence = std::move(best.sequence);
    return result;
}

void StrengthEstimator::findRepeats(const std::u32string &password, std::vector<PasswordMatch> &out,
                                    std::map<std::u32string, double> &memo) const {
    const int n = int(password.size());
    int i = 0;
    while (i < n - 1) {
        int bestSpan = 0, bestUnit = 0, bestCount = 0;
        for (int unit = 1; i + 2 * unit <= n; ++unit) {
            int count = 1;
            while (i + (count + 1) * unit <= n &&
                   std::equal(password.begin() + i, password.begin() + i + unit,
                              password.begin() + i + count * unit))
                ++count;
            if (count >= 2 && unit * count > bestSpan) {
                bestSpan = unit * count;
                bestUnit = unit;
                bestCount = count;
            }
        }
        if (bestSpan == 0) {
            ++i;
            continue;
        }
        // Repeating a unit costs the unit's guesses once per repetition.
        const std::u32string unit = password.substr(std::size_t(i), std::size_t(bestUnit));
        auto known = memo.find(unit);
        if (known == memo.end())
            known = memo.emplace(unit, cheapest(unit, memo).log10Guesses).first;
        PasswordMatch m;
        m.pattern = PasswordMatch::Pattern::Repeat;
        m.first = i;
        m.last = i + bestSpan - 1;
        m.guesses = std::pow(10.0, known->second) * bestCount;
        out.push_back(m);
        i += bestSpan;
    }
}

StrengthEstimator::Cheapest
StrengthEstimator::cheapest(const std::u32string &password,
                            std::map<std::u32string, double> &memo) const {
    const int n = int(password.size());
    if (n == 0)
        return {};

    std::u32string lower;
    lower.reserve(password.size());
    for (char32_t c : password)
        lower.push_back(QChar::toLower(c));

    std::vector<PasswordMatch> matches;
    _dictionary.findMatches(password, lower, matches);
    _patterns.findMatches(password, matches);
    findRepeats(password, matches, memo);

    // Brute force over every stretch fills whatever the matches leave open.
    for (int first = 0; first < n; ++first)
        for (int last = first; last < n; ++last) {
            PasswordMatch m;
            m.first = first;
            m.last = last;
            m.guesses = GuessMath::bruteforce(
                std::u32string_view(password).substr(std::size_t(first), std::size_t(m.length())));
            matches.push_back(m);
        }

    auto endingAt = std::vector<std::vector<std::size_t>>(std::size_t(n));
    for (std::size_t k = 0; k < matches.size(); ++k) {
        auto &m = matches[k];
        if (m.pattern != PasswordMatch::Pattern::Bruteforce && m.length() < n)
            m.guesses =
                std::max(m.guesses, m.length() == 1 ? kMinSubmatchSingle : kMinSubmatchMulti);
        endingAt[std::size_t(m.last)].push_back(k);
    }

    // best[k][l]: the smallest log10 product of guesses of l stretches that
    // cover the password up to character k, with the last match used.
    struct Cell {
        double log10Product = std::numeric_limits<double>::infinity();
        std::size_t match = 0;
    };
    std::vector<std::vector<Cell>> best(std::size_t(n), std::vector<Cell>(std::size_t(n) + 1));
    for (int k = 0; k < n; ++k) {
        for (std::size_t index : endingAt[std::size_t(k)]) {
            const auto &m = matches[index];
            const double g = std::log10(m.guesses);
            if (m.first == 0) {
                auto &cell = best[std::size_t(k)][1];
                if (g < cell.log10Product)
                    cell = {g, index};
                continue;
            }
            const auto &before = best[std::size_t(m.first - 1)];
            for (int l = 1; l <= m.first; ++l) {
                if (!std::isfinite(before[std::size_t(l)].log10Product))
                    continue;
                auto &cell = best[std::size_t(k)][std::size_t(l + 1)];
                const double product = before[std::size_t(l)].log10Product + g;
                if (product < cell.log10Product)
                    cell = {product, index};
            }
        }
    }

    // The attacker also has to guess how many stretches there are and in
    // which order they come.
    Cheapest result;
    result.log10Guesses = std::numeric_limits<double>::infinity();
    int bestLength = 0;
    const auto &last = best[std::size_t(n - 1)];
    for (int l = 1; l <= n; ++l) {
        if (!std::isfinite(last[std::size_t(l)].log10Product))
            continue;
        const double total = log10Sum(log10Factorial(l) + last[std::size_t(l)].log10Product,
                                      kLog10GrowingSequence * (l - 1));
        if (total < result.log10Guesses) {
            result.log10Guesses = total;
            bestLength = l;
        }
    }
    for (int k = n - 1, l = bestLength; k >= 0 && l > 0; --l) {
        const auto &m = matches[best[std::size_t(k)][std::size_t(l)].match];
        result.sequence.push_back(m);
        k = m.first - 1;
    }
    std::reverse(result.sequence.begin(), result.sequence.end());
    return result;
}
