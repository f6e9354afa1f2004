#pragma once

#include <QWidget>

// A step of account creation: the child centred in a box at most 640 wide.
class SignupLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxWidth = 640;

    explicit SignupLayout(QWidget *child, QWidget *parent = nullptr);
};
