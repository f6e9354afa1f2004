#pragma once

#include <QPushButton>

#include <functional>

// "Manage accounts": back to the account chooser.
class SwitchAccountButton : public QPushButton {
    Q_OBJECT
public:
    explicit SwitchAccountButton(std::function<void()> onPressed, QWidget *parent = nullptr);
};
