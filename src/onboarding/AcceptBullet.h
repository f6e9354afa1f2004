#pragma once

#include <QWidget>

// One responsibility the person accepts: a numbered icon beside the text in
// a rounded box tinted with the brand blue.
class AcceptBullet : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb brandBlue = 0xFF3970E9;
    static constexpr int tintAlpha = 20;
    static constexpr int radius = 16;

    AcceptBullet(char32_t icon, const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
