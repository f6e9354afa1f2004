/*
 * Lays out an icon beside wrapping text and paints a rounded, tinted box behind them. The box
 * needs no widget of its own, since a parent paints before its children.
 */
#include "onboarding/AcceptBullet.h"

#include "icons/GlyphIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

AcceptBullet::AcceptBullet(char32_t icon, const QString &text, QWidget *parent) : QWidget(parent) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(16);
    auto *number = new GlyphIcon(icon, this);
    number->setColor(QColor::fromRgba(brandBlue));
    row->addWidget(number, 0, Qt::AlignTop);
    auto *label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    row->addWidget(label, 1);
}

void AcceptBullet::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = QColor::fromRgba(brandBlue);
    // An alpha of 20 out of 255 leaves about 8 % of the blue, so what lies behind shows through;
    // the icon keeps the same colour opaque.
    tint.setAlpha(tintAlpha);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(box, tint);
}
