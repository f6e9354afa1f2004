#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// One choice of a RadioMenu.
struct RadioMenuItem {
    QVariant value;
    QString title;
    std::optional<char32_t> leading;
    // Control key of the entry's tile.
    QString key;
};
