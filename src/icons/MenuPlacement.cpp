#include "icons/MenuPlacement.h"

#include <QWidget>

QPoint MenuPlacement::inside(QSize menu, QRect anchor, QRect area, bool rightToLeft) {
    const int startX = anchor.left();
    const int endX = anchor.right() + 1 - menu.width();
    int x = rightToLeft ? endX : startX;
    if (x + menu.width() > area.right() + 1)
        x = endX;
    if (x < area.left())
        x = startX;
    x = qMax(area.left(), qMin(x, area.right() + 1 - menu.width()));

    int y = anchor.top();
    if (y + menu.height() > area.bottom() + 1)
        y = anchor.bottom() + 1 - menu.height();
    y = qMax(area.top(), qMin(y, area.bottom() + 1 - menu.height()));
    return {x, y};
}

QPoint MenuPlacement::inWindow(QSize menu, QRect anchor, const QWidget *context) {
    const QWidget *window = context ? context->window() : nullptr;
    if (!window)
        return anchor.topLeft();
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    return inside(menu, anchor, area, context->layoutDirection() == Qt::RightToLeft);
}
