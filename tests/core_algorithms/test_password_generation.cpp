// Password and passphrase generation: shapes of each kind, limits, scores.
#include "CoreAlgorithmError.h"
#include "EmbeddedWordLists.h"
#include "PasswordGeneratorEngine.h"

#include "AlgorithmTestSupport.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

using Kind = PasswordGeneratorEngine::Kind;

// Generates random passwords and passphrases and checks their shape, their score and the refusal
// of bad sizes. This helper looks a word up by binary search, which is only correct while the
// embedded list is sorted; the word list test checks that order. Since output is random, the tests
// state properties that every result must have instead of expecting fixed texts.
bool isPassphraseWord(const QString &word) {
    const auto &words = EmbeddedWordLists::passphraseWords();
    const std::string w = word.toStdString();
    return std::binary_search(words.begin(), words.end(), std::string_view(w));
}

// With at least 7776 words, six independent picks give about 2.2e23 combinations, which the top
// score for six words relies on.
TEST(WordList, HoldsEnoughDistinctSortedLowerCaseWords) {
    const auto &words = EmbeddedWordLists::passphraseWords();
    EXPECT_GE(words.size(), 7776u);
    EXPECT_TRUE(std::is_sorted(words.begin(), words.end()));
    // Compares neighbours only, so it finds every duplicate just because the list was found sorted
    // on the line before.
    EXPECT_EQ(std::adjacent_find(words.begin(), words.end()), words.end());
    for (auto w : words)
        ASSERT_TRUE(w.size() >= 4 && w.size() <= 8 &&
                    std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
            << w;
}

TEST(Passphrase, SixWordsFromTheListScoreFour) {
    // Each round draws new words, so several rounds make a rare bad draw more likely to show.
    for (int round = 0; round < 5; ++round) {
        const auto generated = PasswordGeneratorEngine::passphrase(6);
        const QStringList words = generated.password.split(PasswordGeneratorEngine::kWordSeparator);
        ASSERT_EQ(words.size(), 6) << generated.password.toStdString();
        for (const QString &word : words)
            EXPECT_TRUE(isPassphraseWord(word)) << word.toStdString();
        EXPECT_EQ(generated.score, 4) << generated.password.toStdString();
    }
}

struct KindCase {
    Kind kind;
    // Counts characters, except for Diceware, where it counts words.
    quint64 length;
    const char *allowed;          // every character matches this
    QList<const char *> required; // each of these occurs at least once
};

class GeneratedKinds : public testing::TestWithParam<KindCase> {};

TEST_P(GeneratedKinds, HonourLengthAndCharacterClasses) {
    const KindCase &c = GetParam();
    const auto list = PasswordGeneratorEngine::suggestions(5, c.length, c.kind);
    ASSERT_EQ(list.size(), 5);
    // A set drops duplicates, so a size of 5 at the end proves that no suggestion was repeated.
    QSet<QString> distinct;
    for (const auto &s : list) {
        const QString &p = s.password;
        distinct.insert(p);
        EXPECT_LE(s.score, 4);
        // The character patterns do not apply to word lists, so this kind is checked by its word
        // count alone and skips the rest of the loop.
        if (c.kind == Kind::Diceware) {
            EXPECT_EQ(quint64(p.split(PasswordGeneratorEngine::kWordSeparator).size()), c.length);
            continue;
        }
        EXPECT_EQ(quint64(p.size()), c.length);
        // The allowed pattern is anchored at both ends and so covers the whole password, while the
        // required patterns below may match anywhere in it.
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.allowed)).match(p).hasMatch())
            << p.toStdString();
        for (const char *pattern : c.required)
            EXPECT_TRUE(QRegularExpression(QString::fromLatin1(pattern)).match(p).hasMatch())
                << pattern << " in " << p.toStdString();
    }
    EXPECT_EQ(distinct.size(), 5) << "suggestions repeat";
}

// Random with length 4 is the tightest row: four required classes leave exactly one character for
// each, so the generator has to place every class on purpose instead of relying on chance.
INSTANTIATE_TEST_SUITE_P(
    Table, GeneratedKinds,
    testing::Values(
        KindCase{Kind::LettersNumbers, 16, "^[A-Za-z0-9]+$", {"[a-z]", "[A-Z]", "[0-9]"}},
        KindCase{Kind::LettersNumbers, 8, "^[A-Za-z0-9]+$", {"[a-z]", "[A-Z]", "[0-9]"}},
        KindCase{Kind::Numbers, 12, "^[0-9]+$", {}},
        KindCase{Kind::Random, 32, "^[!-~]+$", {"[a-z]", "[A-Z]", "[0-9]", "[^A-Za-z0-9]"}},
        KindCase{Kind::Random, 4, "^[!-~]+$", {"[a-z]", "[A-Z]", "[0-9]", "[^A-Za-z0-9]"}},
        KindCase{Kind::Diceware, 6, "", {}}, KindCase{Kind::Diceware, 16, "", {}}));

TEST(GeneratedKinds, LongRandomPasswordsScoreFourAndShortPinsLow) {
    for (const auto &s : PasswordGeneratorEngine::suggestions(5, 16, Kind::Random))
        EXPECT_EQ(s.score, 4) << s.password.toStdString();
    // Four digits allow only 10,000 values, so even a perfectly random PIN must not score above 1.
    for (const auto &s : PasswordGeneratorEngine::suggestions(5, 4, Kind::Numbers))
        EXPECT_LE(s.score, 1) << s.password.toStdString();
}

struct LimitCase {
    quint64 count;
    quint64 length;
};

class GeneratorLimits : public testing::TestWithParam<LimitCase> {};

// Length means characters for one kind and words for the other, but both must refuse the same
// sizes. The largest 64-bit value must be rejected before any arithmetic on it could wrap around.
TEST_P(GeneratorLimits, RefuseEmptyOrOversizedRequests) {
    const LimitCase &c = GetParam();
    for (Kind kind : {Kind::LettersNumbers, Kind::Diceware}) {
        const QString message = algotest::errorOf<CoreAlgorithmError>(
            [&] { PasswordGeneratorEngine::suggestions(c.count, c.length, kind); });
        EXPECT_FALSE(message.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GeneratorLimits,
                         testing::Values(LimitCase{0, 16}, LimitCase{101, 16}, LimitCase{5, 0},
                                         LimitCase{5, 257},
                                         LimitCase{1, std::numeric_limits<quint64>::max()}));

} // namespace
