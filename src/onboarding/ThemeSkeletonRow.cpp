#include "onboarding/ThemeSkeletonRow.h"

#include <QPainter>
#include <QPainterPath>

ThemeSkeletonRow::ThemeSkeletonRow(QColor color, std::optional<int> maxWidth, bool isShort,
                                   QWidget *parent)
    : QWidget(parent), _color(std::move(color)) {
    setObjectName(QStringLiteral("theme-preview:bar"));
    setFixedHeight(isShort ? 8 : 16);
    if (maxWidth)
        setMaximumWidth(*maxWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ThemeSkeletonRow::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath bar;
    const qreal corner = std::min<qreal>(radius, height() / 2.0);
    bar.addRoundedRect(QRectF(rect()), corner, corner);
    painter.fillPath(bar, _color);
}
