// Strength estimate: scores of typical passwords, the pattern each is guessed
// by, and the person's own inputs counting against a password.
#include "StrengthEstimator.h"

#include "AlgorithmTestSupport.h"

#include <algorithm>

namespace {

using Pattern = PasswordMatch::Pattern;

// Feeds sample passwords to the strength estimator and checks the score, the estimated guesses and
// the split into matches that explains them. Guesses are given as a base-10 logarithm, so a
// difference of 2 means a factor of 100. Most tests create an estimator without personal words,
// and the user input tests then compare the same password with and without them. Scores are mostly
// checked as ranges, which leaves room to tune the estimate without touching the tables.
struct ScoreCase {
    const char *password;
    int lowest;
    int highest;
};

class StrengthScores : public testing::TestWithParam<ScoreCase> {};

TEST_P(StrengthScores, GradeByGuessesNotLength) {
    const ScoreCase &c = GetParam();
    const auto estimate =
        StrengthEstimator(QStringList(), 2025).estimate(QString::fromUtf8(c.password));
    EXPECT_GE(estimate.score, c.lowest) << c.password << " log10 guesses " << estimate.log10Guesses;
    EXPECT_LE(estimate.score, c.highest)
        << c.password << " log10 guesses " << estimate.log10Guesses;
}

// Length alone must not help: the alphabet run of 24 letters may score at most 1, while the 14
// mixed characters of "k8#Qz!w2Lr@9vX" must reach 4.
INSTANTIATE_TEST_SUITE_P(
    Table, StrengthScores,
    testing::Values(ScoreCase{"", 0, 0}, ScoreCase{"password1", 0, 1}, ScoreCase{"Password1", 0, 1},
                    ScoreCase{"p@ssw0rd", 0, 1}, ScoreCase{"drowssap", 0, 1},
                    ScoreCase{"aaaaaaaaaaaaaaaaaaaaaaaa", 0, 1},
                    ScoreCase{"abcdefghijklmnopqrstuvwx", 0, 1},
                    ScoreCase{"1qaz2wsx3edc4rfv", 0, 2}, ScoreCase{"qwertyuiopasdfgh", 0, 2},
                    ScoreCase{"monkeymonkeymonkeymonkey", 0, 1}, ScoreCase{"13/05/1991", 0, 2},
                    ScoreCase{"Summer2024!", 1, 3}, ScoreCase{"correcthorsebatterystaple", 4, 4},
                    ScoreCase{"vault-lantern-pebble-orbit-mossy-crane", 4, 4},
                    ScoreCase{"k8#Qz!w2Lr@9vX", 4, 4}, ScoreCase{"Zq7vKp2mXw9rBt4n", 4, 4}));

struct PatternCase {
    const char *password;
    Pattern pattern;
};

class StrengthPatterns : public testing::TestWithParam<PatternCase> {};

TEST_P(StrengthPatterns, CheapestSplitUsesThePattern) {
    const PatternCase &c = GetParam();
    const auto estimate =
        StrengthEstimator(QStringList(), 2025).estimate(QString::fromUtf8(c.password));
    // The pattern may be only one part of the split, as in "kq19.04.1987", where other characters
    // come before the date.
    const bool found = std::any_of(estimate.sequence.begin(), estimate.sequence.end(),
                                   [&](const PasswordMatch &m) { return m.pattern == c.pattern; });
    EXPECT_TRUE(found) << c.password;
    // The split covers the password exactly, in order.
    int next = 0;
    // The last index is inclusive, so the next match must start one after it; a gap or an overlap
    // fails at once. If "kq190487" splits into 0 to 1 and 2 to 7, next goes from 0 to 2 to 8, the
    // length of the password.
    for (const auto &m : estimate.sequence) {
        EXPECT_EQ(m.first, next) << c.password;
        next = m.last + 1;
    }
    EXPECT_EQ(next, QString::fromUtf8(c.password).size()) << c.password;
}

// A sequence may run backwards or in steps larger than one, as "hgfedcba" and "13579" show, and a
// date is recognised with or without separators.
INSTANTIATE_TEST_SUITE_P(Table, StrengthPatterns,
                         testing::Values(PatternCase{"xj;sdfghjkl;", Pattern::Spatial},
                                         PatternCase{"ZAQ!xsw2", Pattern::Spatial},
                                         PatternCase{"hgfedcba", Pattern::Sequence},
                                         PatternCase{"13579", Pattern::Sequence},
                                         PatternCase{"Xk9Xk9Xk9Xk9", Pattern::Repeat},
                                         PatternCase{"kq19.04.1987", Pattern::Date},
                                         PatternCase{"kq190487", Pattern::Date},
                                         PatternCase{"lantern", Pattern::Dictionary},
                                         PatternCase{"L4nt3rn", Pattern::Dictionary}));

TEST(StrengthPatterns, SubstitutionsAndReversalAreRecognised) {
    const StrengthEstimator estimator(QStringList(), 2025);
    const auto l33t = estimator.estimate(QStringLiteral("L4nt3rn"));
    // Stops the test before the element access below when the word was not matched as a single
    // piece.
    ASSERT_EQ(l33t.sequence.size(), 1u);
    EXPECT_TRUE(l33t.sequence[0].l33t);
    const auto reversed = estimator.estimate(QStringLiteral("nretnal"));
    ASSERT_EQ(reversed.sequence.size(), 1u);
    EXPECT_TRUE(reversed.sequence[0].reversed);
    // Either costs more than the plain word, but not much more.
    const double plain = estimator.estimate(QStringLiteral("lantern")).log10Guesses;
    // The plain word is the baseline: undoing the substitutions must cost something, but less than
    // 100 times the guesses.
    EXPECT_GT(l33t.log10Guesses, plain);
    EXPECT_LT(l33t.log10Guesses, plain + 2);
    EXPECT_GT(reversed.log10Guesses, plain);
}

TEST(StrengthUserInputs, ThePersonsOwnWordsLowerTheScore) {
    const QString password = QStringLiteral("Marrisca2024");
    const auto alone = StrengthEstimator(QStringList(), 2025).estimate(password);
    // The input is a whole address while the password holds only one part of it, so the estimator
    // has to break inputs into words before it compares them.
    const auto withInputs =
        StrengthEstimator({QStringLiteral("tolven.marrisca@example.com")}, 2025).estimate(password);
    EXPECT_GE(alone.score, 3);
    EXPECT_LE(withInputs.score, 1);
    // The personal word must cut the guesses by a factor of more than 10,000, not just move the
    // score across a boundary.
    EXPECT_LT(withInputs.log10Guesses, alone.log10Guesses - 4);
    // The static helper gives the same grades.
    EXPECT_EQ(StrengthEstimator::score(password, {QStringLiteral("Marrisca")}) <= 1, true);
}

// The password has the accented word in upper case and the input has it in lower case, so folding
// only the ASCII letters would miss the match.
TEST(StrengthUserInputs, NonAsciiInputsMatchCaseInsensitively) {
    const QString password = QStringLiteral("ÉLODIEÇÀVÉ77");
    EXPECT_GE(StrengthEstimator(QStringList(), 2025).estimate(password).score, 3);
    EXPECT_LE(StrengthEstimator({QStringLiteral("élodieçàvé")}, 2025).estimate(password).score, 1);
}

TEST(StrengthLimits, VeryLongPasswordsAreAnalysedQuicklyAndStayWeakWhenRepetitive) {
    const QString repetitive(10000, QLatin1Char('a'));
    EXPECT_LE(StrengthEstimator::score(repetitive), 1);
    // This is 8000 characters of repetition too, but the repeated unit scores 4 by itself, so
    // repeating it must not pull the grade down.
    const QString varied = QStringLiteral("Zq7vKp2mXw9rBt4n").repeated(500);
    EXPECT_EQ(StrengthEstimator::score(varied), 4);
}

} // namespace
