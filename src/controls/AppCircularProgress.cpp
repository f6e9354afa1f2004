/*
 * Draws a three-quarter arc whose start follows one animated angle: each step of the animation
 * asks for a repaint, and paintEvent() reads the angle back.
 */
#include "controls/AppCircularProgress.h"

#include "controls/AnimationSwitch.h"

#include <QPainter>
#include <QVariantAnimation>

AppCircularProgress::AppCircularProgress(QWidget *parent)
    : QWidget(parent), _turn(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("spinner"));
    setFixedSize(size, size);
    _turn->setStartValue(0.0);
    _turn->setEndValue(360.0);
    _turn->setDuration(int(AnimationSwitch::duration(std::chrono::milliseconds(1000)).count()));
    _turn->setLoopCount(-1);
    connect(_turn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // With animations off the duration is zero, so the turn is not started and the arc stands
    // still.
    if (_turn->duration() > 0)
        _turn->start();
}

void AppCircularProgress::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::Highlight), 2);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // An inset of 1, half the stroke width of 2, keeps the stroke inside the widget.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    // Qt counts arcs in sixteenths of a degree, anticlockwise, so the minus sign turns it
    // clockwise: an angle of 90 gives -1440.
    const int start = int(-_turn->currentValue().toDouble() * 16);
    painter.drawArc(box, start, 270 * 16);
}
