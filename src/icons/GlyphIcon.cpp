/*
 * Draws one icon-font character in a widget of fixed square size. The setters store the new state
 * and schedule a repaint, and paintEvent reads that state afresh each time.
 */
#include "icons/GlyphIcon.h"

#include "icons/IconFont.h"

#include <QPainter>

GlyphIcon::GlyphIcon(char32_t codePoint, QWidget *parent) : QWidget(parent), _codePoint(codePoint) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(_pixelSize, _pixelSize);
}

void GlyphIcon::setCodePoint(char32_t codePoint) {
    if (codePoint == _codePoint)
        return;
    _codePoint = codePoint;
    update();
}

void GlyphIcon::setColor(const QColor &color) {
    _color = color;
    update();
}

QColor GlyphIcon::color() const {
    // Looked up at each call and not stored, so a changed palette shows at the next paint.
    return _color.isValid() ? _color : palette().color(QPalette::PlaceholderText);
}

void GlyphIcon::setPixelSize(int pixelSize) {
    _pixelSize = pixelSize;
    setFixedSize(pixelSize, pixelSize);
    updateGeometry();
    update();
}

QSize GlyphIcon::sizeHint() const {
    return {_pixelSize, _pixelSize};
}

void GlyphIcon::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(IconFont::font(_pixelSize));
    QColor pen = color();
    // Scales the colour's own alpha: 1.0 becomes 0.38 and 0.5 becomes 0.19.
    if (!isEnabled())
        pen.setAlphaF(pen.alphaF() * 0.38);
    painter.setPen(pen);
    // Converted from UCS-4 because a code point above 0xFFFF takes two QChars.
    painter.drawText(rect(), Qt::AlignCenter, QString::fromUcs4(&_codePoint, 1));
}
