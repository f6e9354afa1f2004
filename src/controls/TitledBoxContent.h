#pragma once

#include <QMargins>
#include <QWidget>

#include <optional>

// The content of a titled box: a rule, then the child inset (12 by 8 unless given).
class TitledBoxContent : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `child`.
    explicit TitledBoxContent(QWidget *child, std::optional<QMargins> insets = {},
                              QWidget *parent = nullptr);
};
