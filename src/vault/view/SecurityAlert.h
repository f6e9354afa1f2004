#pragma once

#include <QWidget>

// The notice over a login whose password is breached or weak: a warning
// icon, the title and one notice (breached wins over weak), and "Learn
// more" when the build names the maker's web site.
// Control keys: "security-alert", "security-alert:notice",
// "security-alert:learn-more".
class SecurityAlert : public QWidget {
    Q_OBJECT
public:
    static constexpr char32_t warningGlyph = 0xE002;
    static constexpr QRgb warningColor = 0xFFFF9800;
    static constexpr QRgb darkBackground = 0xFF412700;
    static constexpr QRgb lightBackground = 0xFFFDD69B;
    static constexpr int radius = 4;

    SecurityAlert(bool breached, bool weak, QWidget *parent = nullptr);

    // Where "Learn more" leads; empty when the build names no web site.
    static QUrl learnMoreUrl();

protected:
    void paintEvent(QPaintEvent *event) override;
};
