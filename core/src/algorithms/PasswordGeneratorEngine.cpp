/*
 * Draws passwords, character by character or word by word, through `RandomSource` and pairs them
 * with a strength score where a suggestion is asked for. All public entry points lead to
 * `generate`, which checks the length, sends Diceware to the word list and every other kind to an
 * alphabet joined from character classes. Limits are enforced by exceptions, so an out-of-range
 * request yields no password at all.
 */
#include "PasswordGeneratorEngine.h"

#include "CoreAlgorithmError.h"
#include "EmbeddedWordLists.h"
#include "RandomSource.h"
#include "StrengthEstimator.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kLower = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kDigits = "0123456789";
// ASCII punctuation without quotes, backslash and space, which too often
// break forms, shells and CSV files that a password passes through.
constexpr std::string_view kSymbols = "!#$%&()*+,-./:;<=>?@[]^_{|}~";

// An empty result means that the kind has no alphabet. `generate` handles Diceware before calling
// this, so there it can only mean an unknown value.
std::vector<std::string_view> classesOf(PasswordGeneratorEngine::Kind kind) {
    using Kind = PasswordGeneratorEngine::Kind;
    switch (kind) {
    case Kind::LettersNumbers:
        return {kLower, kUpper, kDigits};
    case Kind::Numbers:
        return {kDigits};
    case Kind::Random:
        return {kLower, kUpper, kDigits, kSymbols};
    case Kind::Diceware:
        break;
    }
    return {};
}

// The same limit holds for characters and for the words of a passphrase.
void checkLength(quint64 length) {
    if (length == 0 || length > PasswordGeneratorEngine::kMaxLength)
        throw CoreAlgorithmError(QStringLiteral("The password length must be between 1 and %1.")
                                     .arg(PasswordGeneratorEngine::kMaxLength));
}

QString passphraseOf(quint64 words) {
    const auto &list = EmbeddedWordLists::passphraseWords();
    QString out;
    for (quint64 i = 0; i < words; ++i) {
        if (i > 0)
            out += PasswordGeneratorEngine::kWordSeparator;
        const auto word = list[RandomSource::uniform(uint32_t(list.size()))];
        out += QLatin1String(word.data(), qsizetype(word.size()));
    }
    return out;
}

QString charactersOf(quint64 length, const std::vector<std::string_view> &classes) {
    std::string alphabet;
    for (auto cls : classes)
        alphabet += cls;
    // Drawing again until every class occurs keeps the choice uniform among
    // the passwords that satisfy rules asking for each class.
    const bool needEveryClass = length >= classes.size();
    for (;;) {
        std::string password;
        for (quint64 i = 0; i < length; ++i)
            password.push_back(alphabet[RandomSource::uniform(uint32_t(alphabet.size()))]);
        // The whole password is thrown away on a miss, not patched. The worst case is `Random`
        // with 4 characters, where about 7 in 100 draws pass, so some 14 draws are needed on
        // average; longer passwords pass far sooner.
        const bool complete =
            !needEveryClass || std::all_of(classes.begin(), classes.end(), [&](auto cls) {
                return password.find_first_of(cls) != std::string::npos;
            });
        if (complete)
            return QString::fromLatin1(password.data(), qsizetype(password.size()));
    }
}

} // namespace

QString PasswordGeneratorEngine::generate(quint64 length, Kind kind) {
    checkLength(length);
    if (kind == Kind::Diceware)
        return passphraseOf(length);
    const auto classes = classesOf(kind);
    if (classes.empty())
        throw CoreAlgorithmError(QStringLiteral("Unknown password generator type."));
    return charactersOf(length, classes);
}

PasswordGeneratorEngine::Suggestion PasswordGeneratorEngine::passphrase(quint64 wordCount) {
    const QString password = generate(wordCount, Kind::Diceware);
    return {password, StrengthEstimator::score(password)};
}

QList<PasswordGeneratorEngine::Suggestion>
PasswordGeneratorEngine::suggestions(quint64 count, quint64 length, Kind kind) {
    if (count == 0 || count > kMaxCount)
        throw CoreAlgorithmError(
            QStringLiteral("The number of suggestions must be between 1 and %1.").arg(kMaxCount));
    // `generate` checks again for each password; checking here fails before the estimator is set
    // up.
    checkLength(length);
    // One estimator serves the whole batch.
    const StrengthEstimator estimator;
    QList<Suggestion> out;
    out.reserve(qsizetype(count));
    for (quint64 i = 0; i < count; ++i) {
        const QString password = generate(length, kind);
        out.append({password, estimator.estimate(password).score});
    }
    return out;
}
