/*
 * Turns a strength score into a coloured circle with its number, scaled down when the area is
 * small.
 */
#include "settings/security/SecurityReportIcon.h"

#include "colors/TextStyles.h"

#include <QPainter>

#include <algorithm>

// Unsigned, the score needs a limit at the top only: 7 becomes 4, and the switch in color can
// leave 4 to its default.
SecurityReportIcon::SecurityReportIcon(uint8_t score) : _number(std::min<int>(score, 4)) {}

QColor SecurityReportIcon::color() const {
    switch (_number) {
    case 0:
    case 1:
        return QColor::fromRgba(red);
    case 2:
        return QColor::fromRgba(orange);
    case 3:
        return QColor::fromRgba(yellow);
    default:
        return QColor::fromRgba(green);
    }
}

void SecurityReportIcon::paint(QPainter *painter, const QRect &area) const {
    // An area 16 px wide gives a 16 px circle with 8 px digits; a large one stops at 28 px with 14
    // px digits.
    const int side = std::min({area.width(), area.height(), size});
    QRect badge(0, 0, side, side);
    badge.moveCenter(area.center());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color());
    painter->drawEllipse(badge);
    QFont font = TextStyles::bodyMedium();
    font.setPixelSize(side / 2);
    font.setBold(true);
    painter->setFont(font);
    // Dark digits stay readable on the yellow and green, white on the rest.
    painter->setPen(_number >= 3 ? QColor(0x1B, 0x1B, 0x1F) : QColor(Qt::white));
    painter->drawText(badge, Qt::AlignCenter, QString::number(_number));
    painter->restore();
}
