/*
 * Frames one child with a rounded outline. The constructor reserves room for the border in the
 * layout margins, and paintEvent strokes the outline in that room. An unset colour is looked up at
 * each paint, so it follows the current theme.
 */
#include "controls/BorderBox.h"

#include "colors/ThemeColors.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

BorderBox::BorderBox(QWidget *child, std::optional<QColor> color, std::optional<int> borderRadius,
                     QMargins insets, QWidget *parent)
    : QWidget(parent), _child(child), _color(color), _radius(borderRadius.value_or(defaultRadius)) {
    auto *layout = new QVBoxLayout(this);
    // Insets of 8 become margins of 10, which keeps the child off the border.
    layout->setContentsMargins(insets +
                               QMargins(borderWidth, borderWidth, borderWidth, borderWidth));
    layout->setSpacing(0);
    if (_child)
        layout->addWidget(_child);
}

QColor BorderBox::borderColor() const {
    return _color.value_or(ThemeColors::current().borderColor());
}

void BorderBox::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // Half the pen lies on either side of the path, so this inset keeps the stroke from being
    // clipped.
    const qreal half = borderWidth / 2.0;
    outline.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), _radius, _radius);
    painter.setPen(QPen(borderColor(), borderWidth));
    painter.drawPath(outline);
}
