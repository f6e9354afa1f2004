#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

#include <optional>

// One entry of a popup menu: its control key, its icon and label, and the
// value the menu answers when the entry is chosen.
struct AppMenuEntry {
    QString key;
    QString text;
    std::optional<char32_t> icon;
    QVariant value;
    bool enabled = true;
    // The icon's colour when it is not the menu's own (a destructive entry).
    std::optional<QColor> iconColor = std::nullopt;
    // The text's colour when it is not the menu's own.
    std::optional<QColor> textColor = std::nullopt;
};
