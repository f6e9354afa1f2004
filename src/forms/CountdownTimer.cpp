/*
 * Draws a ring that fills over the starting number of seconds, driven by a one-second timer that
 * lowers the count and asks for a repaint.
 */
#include "forms/CountdownTimer.h"

#include "colors/ThemeColors.h"

#include <QPainter>

CountdownTimer::CountdownTimer(int remaining, QWidget *parent)
    : QWidget(parent), _start(std::max(remaining, 0)), _remaining(_start) {
    setObjectName(QStringLiteral("totp-countdown"));
    setFixedSize(28, 28);
    _timer.setInterval(1000);
    connect(&_timer, &QTimer::timeout, this, &CountdownTimer::tick);
    _timer.start();
}

void CountdownTimer::tick() {
    // The tick that reaches 0 still repaints; the one after it stops the timer.
    if (_remaining < 1) {
        _timer.stop();
        return;
    }
    --_remaining;
    update();
}

void CountdownTimer::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(2, 2, -2, -2);
    painter.setPen(QPen(ThemeColors::current().focusColor(), 3));
    painter.drawEllipse(circle);
    const qreal done = _start > 0 ? qreal(_start - _remaining) / _start : 1.0;
    painter.setPen(QPen(QColor::fromRgba(fillColor), 3));
    // Qt counts sixteenths of a degree, counter-clockwise from three o'clock: 90 * 16 is the top,
    // and a negative span runs clockwise. With 15 of 30 seconds left the span is -2880, half the
    // ring.
    painter.drawArc(circle, 90 * 16, -int(done * 360 * 16));
    QFont small = font();
    small.setFamilies({QStringLiteral("Consolas"), QStringLiteral("monospace")});
    small.setPointSizeF(small.pointSizeF() * 0.8);
    painter.setFont(small);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, QString::number(_remaining));
}
