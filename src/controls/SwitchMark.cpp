/*
 * Paints a track and a thumb from the current theme colours and the value held. A click emits the
 * opposite value and leaves _on alone, so the mark moves only when its owner answers with setOn.
 */
#include "controls/SwitchMark.h"

#include "colors/Theme.h"
#include "colors/ThemeColors.h"

#include <QPainter>

SwitchMark::SwitchMark(QWidget *parent) : QAbstractButton(parent) {
    // A checkable button would flip a checked state of its own on each click, beside _on.
    setCheckable(false);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] { emit requested(!_on); });
}

void SwitchMark::setOn(bool on) {
    if (_on == on)
        return;
    _on = on;
    update();
}

void SwitchMark::paintEvent(QPaintEvent *) {
    const ThemeColors colors = ThemeColors::current();
    const ColorScheme &scheme = colors.theme().scheme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of 1 keeps the outer half of the 2-wide outline inside the widget. At 52 by 32 the
    // track is 50 by 30, with a radius of 15.
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = track.height() / 2;
    if (_on) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(scheme.primary);
    } else {
        painter.setPen(QPen(scheme.outline, 2));
        painter.setBrush(scheme.surfaceContainerHighest);
    }
    painter.drawRoundedRect(track, radius, radius);
    // The thumb is at the right when exactly one of "on" and "right-to-left" holds, so the switch
    // is mirrored with the layout.
    const bool atEnd = _on != (layoutDirection() == Qt::RightToLeft);
    // With a track 30 high the thumb is 22 across when on and 14 when off.
    const qreal thumb = _on ? track.height() - 8 : track.height() - 16;
    const qreal cx = atEnd ? track.right() - radius : track.left() + radius;
    painter.setPen(Qt::NoPen);
    painter.setBrush(_on ? scheme.onPrimary : scheme.outline);
    painter.drawEllipse(QPointF(cx, track.center().y()), thumb / 2, thumb / 2);
}
