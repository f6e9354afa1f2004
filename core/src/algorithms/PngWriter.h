#pragma once

#include <QByteArray>

// Writes 8-bit greyscale PNG images. The core library links QtCore only, so
// it carries this small encoder rather than QtGui's image writers.
class PngWriter {
public:
    // `pixels` holds width * height grey levels, row by row.
    static QByteArray greyscale(const QByteArray &pixels, int width, int height);
};
