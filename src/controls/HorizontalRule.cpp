/*
 * Paints a horizontal bar across the full width of a widget whose height is fixed at construction;
 * a margin of 8 gives 2 + 2 * 8 = 18 pixels.
 */
#include "controls/HorizontalRule.h"

#include "colors/ThemeColors.h"

#include <QPainter>

HorizontalRule::HorizontalRule(int margin, std::optional<QColor> color, QWidget *parent)
    : QWidget(parent), _margin(margin), _color(color) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(thickness + 2 * margin);
}

QColor HorizontalRule::lineColor() const {
    // Looked up on each paint, so without a colour of its own the rule takes the theme current at
    // that moment.
    return _color.value_or(ThemeColors::current().borderColor());
}

QSize HorizontalRule::sizeHint() const {
    return {0, thickness + 2 * _margin};
}

void HorizontalRule::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(QRect(0, _margin, width(), thickness), lineColor());
}
