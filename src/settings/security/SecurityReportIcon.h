#pragma once

#include <QColor>
#include <QRect>

#include <cstdint>

class QPainter;

// The numbered badge of a password's strength score, coloured from red
// (weakest) to green. The core scores 0 to 4; anything above is shown as a
// 4 rather than failing in the middle of a paint.
class SecurityReportIcon {
public:
    static constexpr QRgb red = 0xFFDE3730;
    static constexpr QRgb orange = 0xFFED951A;
    static constexpr QRgb yellow = 0xFFEDC909;
    static constexpr QRgb green = 0xFF3ACC24;
    static constexpr int size = 28;

    explicit SecurityReportIcon(uint8_t score);

    // The score as shown: 0 to 4.
    int number() const { return _number; }
    QColor color() const;

    // A filled circle of the colour with the number in it, centred in area.
    void paint(QPainter *painter, const QRect &area) const;

private:
    int _number;
};
