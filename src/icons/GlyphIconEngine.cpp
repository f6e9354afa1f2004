/*
 * Lets an icon-font glyph serve as a QIcon that is drawn anew for the size asked. Pixmap requests
 * go through scaledPixmap, which prepares a transparent pixmap and has paint draw on it. The
 * colour is fixed at creation and does not follow the palette.
 */
#include "icons/GlyphIconEngine.h"

#include "icons/IconFont.h"

#include <QPainter>
#include <QPixmap>

GlyphIconEngine::GlyphIconEngine(char32_t codePoint, const QColor &color)
    : _codePoint(codePoint), _color(color) {}

QIcon GlyphIconEngine::icon(char32_t codePoint, const QColor &color) {
    // The QIcon takes ownership of the engine.
    return QIcon(new GlyphIconEngine(codePoint, color));
}

void GlyphIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) {
    QColor pen = _color;
    if (mode == QIcon::Disabled)
        pen.setAlphaF(pen.alphaF() * 0.38);
    // The painter is the caller's, so its font, pen and hints are restored afterwards.
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing);
    // The shorter side sets the glyph's size: a 24 by 16 area gives 16 pixels.
    painter->setFont(IconFont::font(qMin(rect.width(), rect.height())));
    painter->setPen(pen);
    painter->drawText(rect, Qt::AlignCenter, QString::fromUcs4(&_codePoint, 1));
    painter->restore();
}

QPixmap GlyphIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) {
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap GlyphIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                                      qreal scale) {
    QPixmap pixmap(size * scale);
    pixmap.setDevicePixelRatio(scale);
    // A new pixmap starts with undefined contents, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
}

QIconEngine *GlyphIconEngine::clone() const {
    // QIcon clones its engine when a shared icon is about to change; the two values are the whole
    // state.
    return new GlyphIconEngine(_codePoint, _color);
}

QString GlyphIconEngine::key() const {
    return QStringLiteral("GlyphIconEngine");
}
