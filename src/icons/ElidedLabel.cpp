/*
 * Draws one line of text and shortens it only while painting, so the full text is kept and comes
 * back when the widget widens. The size hint asks for the whole text, while the minimum lets a
 * layout squeeze it.
 */
#include "icons/ElidedLabel.h"

#include <QEvent>
#include <QPainter>

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QWidget(parent), _text(text) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString &text) {
    if (text == _text)
        return;
    _text = text;
    // The hints depend on the text, so the layout must measure again; a repaint alone would keep
    // the old width.
    updateGeometry();
    update();
}

void ElidedLabel::setOwnDirection(bool own) {
    _ownDirection = own;
    update();
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode) {
    _elideMode = mode;
    update();
}

QString ElidedLabel::displayedText() const {
    if (_elideMode == Qt::ElideNone)
        return _text;
    return fontMetrics().elidedText(_text, _elideMode, width());
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    // One spare pixel against rounding: an advance of 80 asks for 81.
    return {fm.horizontalAdvance(_text) + 1, fm.height()};
}

QSize ElidedLabel::minimumSizeHint() const {
    const QFontMetrics fm = fontMetrics();
    // Room for the ellipsis alone: the layout may shrink the text that far.
    const int least = _elideMode == Qt::ElideNone ? 0 : fm.horizontalAdvance(QChar(0x2026)) + 1;
    // A text narrower than the ellipsis asks for no more than its own width.
    return {qMin(least, sizeHint().width()), fm.height()};
}

void ElidedLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // The active group is used even in an inactive window, so the text does not change colour when
    // the window loses focus.
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    if (_ownDirection) {
        // At the page's leading edge, read in the value's own direction.
        const Qt::Alignment edge =
            layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
        // Forcing the text direction would also mirror the alignment, so the edge is made
        // absolute. A Latin value on a right-to-left page stands at the right and reads left to
        // right.
        flags = int(Qt::AlignAbsolute | edge | Qt::AlignVCenter) | Qt::TextSingleLine |
                (_text.isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
    }
    painter.drawText(rect(), flags, displayedText());
}

void ElidedLabel::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}
