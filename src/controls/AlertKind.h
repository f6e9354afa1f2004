#pragma once

#include <QColor>

// The three kinds of inline alert, each with its colour and icon.
enum class AlertKind { warn, info, error };

QColor alertKindColor(AlertKind kind);
char32_t alertKindIcon(AlertKind kind);
