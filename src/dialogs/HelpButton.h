#pragma once

#include <QWidget>

#include <functional>

// The help icon of settings rows: opens the alert titled "Help" over the
// column that content builds (afresh for each opening).
class HelpButton : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb iconColor = 0xFF71768B;

    explicit HelpButton(std::function<QWidget *()> content, QWidget *parent = nullptr);
};
