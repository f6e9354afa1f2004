#pragma once

#include <QList>
#include <QString>

// Generates passwords from the operating system's random source and scores
// each with the strength estimator.
class PasswordGeneratorEngine {
public:
    // The kinds of password, in the order of their wire indexes.
    enum class Kind { LettersNumbers = 0, Numbers = 1, Random = 2, Diceware = 3 };

    struct Suggestion {
        QString password;
        quint8 score = 0;
    };

    static constexpr quint64 kMaxCount = 100;
    static constexpr quint64 kMaxLength = 256;
    // Between the words of a passphrase.
    static constexpr QChar kWordSeparator = QLatin1Char('-');

    // A passphrase of `wordCount` words.
    static Suggestion passphrase(quint64 wordCount);

    // `count` suggestions of `length` characters, or words for Diceware.
    // Throws CoreAlgorithmError for a count or length of 0 or past the limits.
    static QList<Suggestion> suggestions(quint64 count, quint64 length, Kind kind);

    // One password, unscored.
    static QString generate(quint64 length, Kind kind);
};
