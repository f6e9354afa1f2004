#pragma once

#include <QPushButton>

#include <functional>

// The raised button of destructive actions, in the error colours.
class DangerButton : public QPushButton {
    Q_OBJECT
public:
    DangerButton(const QString &text, std::function<void()> onPressed, QWidget *parent = nullptr);

    QColor background() const;
    QColor foreground() const;
};
