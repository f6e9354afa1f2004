#pragma once

#include <QAbstractButton>

#include <functional>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

// The round add button floating over the dashboard. It fades in and out
// over 150 ms instead of popping.
class AddSecretFab : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr char32_t glyph = 0xE145;
    static constexpr int fadeMilliseconds = 150;
    static constexpr int diameter = 56;

    explicit AddSecretFab(std::function<void()> onPressed, QWidget *parent = nullptr);

    // Shows or hides the button with the fade.
    void setShown(bool shown);
    QColor background() const;
    QColor foreground() const;

    QSize sizeHint() const override { return {diameter, diameter}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QGraphicsOpacityEffect *_opacity;
    QPropertyAnimation *_fade;
};
