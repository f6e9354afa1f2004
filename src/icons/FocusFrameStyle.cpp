#include "icons/FocusFrameStyle.h"

#include "colors/ThemeColors.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

constexpr int outlineWidth = 2;

// The rows of an item view are drawn on the view or its viewport; a control
// standing on the viewport (a bar pinned over the rows) is no row, and the
// ring goes round it.
bool drawsRows(const QWidget *widget) {
    if (!widget)
        return false;
    if (qobject_cast<const QAbstractItemView *>(widget))
        return true;
    const auto *view = qobject_cast<const QAbstractItemView *>(widget->parentWidget());
    return view && view->viewport() == widget;
}

} // namespace

FocusFrameStyle::FocusFrameStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
    setObjectName(QStringLiteral("focus-frame-style"));
}

void FocusFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                    QPainter *painter, const QWidget *widget) const {
    if (element != PE_FrameFocusRect) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Only while the person works with the keyboard, as Fusion does.
    if (!(option->state & State_KeyboardFocusChange) ||
        !(qobject_cast<const QLabel *>(widget) || drawsRows(widget)))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(ThemeColors::current().focusRingColor(), outlineWidth));
    painter->setBrush(Qt::NoBrush);
    const qreal half = outlineWidth / 2.0;
    painter->drawRoundedRect(QRectF(option->rect).adjusted(half, half, -half, -half), 2, 2);
    painter->restore();
}
