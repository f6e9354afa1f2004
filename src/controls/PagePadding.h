#pragma once

#include <QWidget>

// The page inset: the child with 16 pixels on every side.
class PagePadding : public QWidget {
    Q_OBJECT
public:
    static constexpr int inset = 16;

    // Takes ownership of `child`.
    explicit PagePadding(QWidget *child, QWidget *parent = nullptr);
};
