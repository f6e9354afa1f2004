/*
 * Paints the frame around a cell's content and reserves room for it. The layout margins leave
 * space for the sides, while border() derives sides, colours and corners from the decoration's
 * flags and the focus state at each paint. A focus change therefore only has to store the flag and
 * ask for a repaint.
 */
#include "forms/FormCellDecoration.h"

#include "colors/Theme.h"
#include "colors/ThemeColors.h"

#include <QPainter>
#include <QVBoxLayout>

FormCellDecoration::FormCellDecoration(CellDecoration decoration, std::optional<QMargins> padding,
                                       std::optional<QColor> color, QWidget *parent)
    : QWidget(parent), _decoration(std::move(decoration)), _color(color) {
    auto *layout = new QVBoxLayout(this);
    const int side = int(sideWidth);
    // Absent padding gives margins of 14, 2, 2, 2; zero padding gives 2 on each side, the width of
    // the frame.
    layout->setContentsMargins(padding.value_or(QMargins(12, 0, 0, 0)) +
                               QMargins(side, side, side, side));
    layout->setSpacing(0);
}

void FormCellDecoration::setFocused(bool focused) {
    if (_focused == focused)
        return;
    _focused = focused;
    update();
}

CustomRoundedRectangleBorder FormCellDecoration::border() const {
    const QColor transparent(0, 0, 0, 0);
    QColor frame = transparent;
    // Without a border the sides stay transparent even under focus, but keep their width.
    if (_decoration.border) {
        if (_focused)
            frame = QColor::fromRgba(focusedColor);
        else
            frame = _decoration.frameColor.value_or(
                ThemeColors::current().theme().variants.dividerColor);
    }
    const BorderSide side{frame, sideWidth};
    const BorderSide none{transparent, sideWidth};
    auto radius = [](bool rounded, bool square) {
        return (rounded && !square) ? QSizeF(4, 4) : QSizeF(0, 0);
    };
    CustomRoundedRectangleBorder border = CustomRoundedRectangleBorder::uniform(side, 0);
    border.leftSide = (_decoration.hideLeftSide && !_focused) ? none : side;
    // A cell in the middle of a group leaves its top to the bottom side of the cell above;
    // focused, it draws its own.
    border.topSide = (_focused || _decoration.first || _decoration.topSide) ? side : none;
    border.borderRadius.topLeft = radius(_decoration.first, _decoration.squareTopLeft);
    border.borderRadius.topRight = radius(_decoration.first, _decoration.squareTopRight);
    border.borderRadius.bottomLeft = radius(_decoration.last, _decoration.squareBottomLeft);
    border.borderRadius.bottomRight = radius(_decoration.last, _decoration.squareBottomRight);
    return border;
}

void FormCellDecoration::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const CustomRoundedRectangleBorder frame = border();
    // Filled before the frame, and along its outer path so the colour stops at rounded corners.
    if (_color) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(frame.outerPath(QRectF(rect())), *_color);
    }
    frame.paint(painter, QRectF(rect()));
}
