#include "forms/PasswordQuality.h"

#include "l10n/AppLocalizations.h"

QString scoreQualityTitle(int score, const AppLocalizations &messages) {
    if (score <= 1)
        return messages.passwordQualityWeak();
    if (score == 2)
        return messages.passwordQualityFair();
    if (score == 3)
        return messages.passwordQualityGood();
    return messages.passwordQualityExcellent();
}

QColor scoreQualityColor(int score) {
    if (score <= 1)
        return QColor::fromRgba(0xFFDE3730);
    if (score == 2)
        return QColor::fromRgba(0xFFED951A);
    if (score == 3)
        return QColor::fromRgba(0xFFEDC909);
    return QColor::fromRgba(0xFF3ACC24);
}

int scoreOf(const std::optional<GeneratedPassword> &password) {
    return password ? int(password->score) : 0;
}

QString generatorTypeTitle(GeneratorType type, const AppLocalizations &messages) {
    switch (type) {
    case GeneratorType::lettersNumbers:
        return messages.passwordTypeLettersNumbers();
    case GeneratorType::numbers:
        return messages.passwordTypeNumbers();
    case GeneratorType::random:
        return messages.passwordTypeRandom();
    case GeneratorType::diceware:
        return messages.passwordTypeDiceware();
    }
    return messages.passwordTypeLettersNumbers();
}
