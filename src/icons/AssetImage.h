#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

class QPainter;

// The small images of the application's assets (":/images/..."), drawn in
// the colour of the text they stand beside: the image gives the shape, the
// colour follows the theme and the state (a link, a disabled row).
class AssetImage {
public:
    static inline const QString clock = QStringLiteral(":/images/clock_16px.png");
    static inline const QString folder = QStringLiteral(":/images/folder_16px.png");

    // The image at `size` logical pixels for the device pixel ratio, every
    // drawn pixel in `color`; kept once made. Null when the image is missing.
    static QPixmap tinted(const QString &path, const QColor &color, int size, qreal ratio);
    // Draws it centred in `area`, at the painter's device pixel ratio.
    static void paint(QPainter *painter, const QRect &area, const QString &path,
                      const QColor &color, int size);
};
