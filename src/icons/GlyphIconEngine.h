#pragma once

#include <QColor>
#include <QIcon>
#include <QIconEngine>

// A QIcon drawn from one glyph of the icon font, for buttons and menu items;
// sharp at every size and device pixel ratio.
class GlyphIconEngine : public QIconEngine {
public:
    GlyphIconEngine(char32_t codePoint, const QColor &color);

    static QIcon icon(char32_t codePoint, const QColor &color);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QIconEngine *clone() const override;
    QString key() const override;

private:
    char32_t _codePoint;
    QColor _color;
};
