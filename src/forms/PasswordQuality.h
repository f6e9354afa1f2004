#pragma once

#include "ffi/api/types/GeneratedPassword.h"
#include "ffi/api/types/GeneratorType.h"

#include <QColor>
#include <QString>

#include <optional>

class AppLocalizations;

// Strength words and colours, and the generator kinds' titles.
QString scoreQualityTitle(int score, const AppLocalizations &messages);
QColor scoreQualityColor(int score);
int scoreOf(const std::optional<GeneratedPassword> &password);
QString generatorTypeTitle(GeneratorType type, const AppLocalizations &messages);
