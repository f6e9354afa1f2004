/*
 * Recolours small pictures and draws them centred in an area. paint asks tinted for a pixmap at
 * the painter's own ratio; tinted keeps its results in an unguarded static map, so both belong on
 * the GUI thread.
 */
#include "icons/AssetImage.h"

#include <QHash>
#include <QIcon>
#include <QPaintDevice>
#include <QPainter>

QPixmap AssetImage::tinted(const QString &path, const QColor &color, int size, qreal ratio) {
    // A handful of images in a few colours: the rows of a long list share them.
    static QHash<QString, QPixmap> made;
    // The key holds each input that changes the pixels, so a new colour adds an entry and the old
    // one stays.
    const QString key = path + u'|' + color.name(QColor::HexArgb) + u'|' + QString::number(size) +
                        u'|' + QString::number(ratio);
    const auto known = made.constFind(key);
    if (known != made.cend())
        return *known;
    // The icon picks the @2x picture where the ratio asks for it.
    QPixmap shape = QIcon(path).pixmap(QSize(size, size), ratio);
    // A failed load is not kept, so the next call tries the path again.
    if (shape.isNull())
        return {};
    QImage image = shape.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        // SourceIn keeps the picture's alpha and replaces its colour. The block ends the painter
        // before the image is moved from.
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    QPixmap result = QPixmap::fromImage(std::move(image));
    result.setDevicePixelRatio(shape.devicePixelRatio());
    made.insert(key, result);
    return result;
}

void AssetImage::paint(QPainter *painter, const QRect &area, const QString &path,
                       const QColor &color, int size) {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap image = tinted(path, color, size, ratio);
    if (image.isNull())
        return;
    // Centring uses the real logical size: 32 pixels at ratio 2 count as 16.
    const QSize shown = image.deviceIndependentSize().toSize();
    QRect at(QPoint(0, 0), shown);
    at.moveCenter(area.center());
    painter->drawPixmap(at, image);
}
