#pragma once

#include <QWidget>

// An icon (or other small child) inset by 8 in a box at least 40 by 40.
class PaddedIcon : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `child`.
    explicit PaddedIcon(QWidget *child, QWidget *parent = nullptr);
};
