/*
 * Turns a plain text label into a link that works by mouse and by keyboard. The constructor fixes
 * the look, enter and leave events switch the underline through one setter, and a left click or an
 * activating key emits the same signal. What the link opens is left to whoever connects to it.
 */
#include "controls/HyperLink.h"

#include "controls/PlainToolTip.h"

#include <QKeyEvent>
#include <QMouseEvent>

HyperLink::HyperLink(const QString &text, const QString &tooltip, std::optional<QFont> style,
                     QWidget *parent)
    : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setLayoutDirection(Qt::LeftToRight);
    setToolTip(plainToolTip(tooltip));
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the link, but a click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    if (style)
        setFont(*style);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor::fromRgba(linkColor));
    setPalette(p);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void HyperLink::setHovered(bool hovered) {
    _hovered = hovered;
    // Works on a copy of the current font, so a style given at construction keeps its family and
    // size while the underline changes.
    QFont f = font();
    f.setUnderline(hovered);
    setFont(f);
}

void HyperLink::enterEvent(QEnterEvent *event) {
    QLabel::enterEvent(event);
    setHovered(true);
}

void HyperLink::leaveEvent(QEvent *event) {
    QLabel::leaveEvent(event);
    setHovered(false);
}

void HyperLink::mouseReleaseEvent(QMouseEvent *event) {
    // The widget that took the press also gets the release, even outside its bounds, so a drag off
    // the link cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void HyperLink::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}
