#pragma once

#include "icons/ElidedLabel.h"

#include <QFont>
#include <optional>

// A title of one line, ellipsized on overflow, in the title-medium style
// unless a font is given.
class AppBarText : public ElidedLabel {
    Q_OBJECT
public:
    explicit AppBarText(const QString &text, std::optional<QFont> style = std::nullopt,
                        QWidget *parent = nullptr);
};
