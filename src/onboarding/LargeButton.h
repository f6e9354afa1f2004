#pragma once

#include <QPushButton>

#include <functional>

// A raised button with an icon and a label on the first surface colour,
// generously padded; the large actions of the signed-out pages.
class LargeButton : public QPushButton {
    Q_OBJECT
public:
    LargeButton(const QString &key, const QString &label, char32_t icon,
                std::function<void()> onPressed, QWidget *parent = nullptr);
};
