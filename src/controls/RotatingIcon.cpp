/*
 * Spins a glyph by letting an endless animation drive repaints: each value change calls update(),
 * and paintEvent() turns the painter by angle() at that moment.
 */
#include "controls/RotatingIcon.h"

#include "controls/AnimationSwitch.h"
#include "icons/IconFont.h"

#include <QPainter>
#include <QVariantAnimation>

RotatingIcon::RotatingIcon(char32_t codePoint, double speed, QWidget *parent)
    : GlyphIcon(codePoint, parent), _speed(speed), _cycle(new QVariantAnimation(this)) {
    _cycle->setStartValue(0.0);
    _cycle->setEndValue(1.0);
    _cycle->setDuration(int(AnimationSwitch::duration(cycle).count()));
    _cycle->setLoopCount(-1);
    connect(_cycle, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // With a duration of 0 the animation is not started and the icon stands still.
    if (_cycle->duration() > 0)
        _cycle->start();
}

// At speed 2, half a cycle gives 0.5 × 2 × 180 = 180 degrees. Even whole speeds end a cycle on
// full turns, so the restart at 0 does not show.
double RotatingIcon::angle() const {
    // value × speed × π radians.
    return _cycle->currentValue().toDouble() * _speed * 180.0;
}

void RotatingIcon::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = QRectF(rect()).center();
    // Rotation is about the painter's origin, hence the move to the centre and back.
    painter.translate(centre);
    painter.rotate(angle());
    painter.translate(-centre);
    painter.setFont(IconFont::font(pixelSize()));
    painter.setPen(color());
    const char32_t glyph = codePoint();
    painter.drawText(rect(), Qt::AlignCenter, IconFont::text(glyph));
}
