#pragma once

// Camera frames made from pictures, for the scanner's tests and benchmark.

#include <QImage>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <algorithm>
#include <cstring>

namespace tvmtest {

inline QVideoFrame videoFrameOf(const QImage &image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QVideoFrame frame(QVideoFrameFormat(
        argb.size(), QVideoFrameFormat::pixelFormatFromImageFormat(argb.format())));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    const qsizetype row = std::min<qsizetype>(argb.bytesPerLine(), frame.bytesPerLine(0));
    for (int y = 0; y < argb.height(); ++y)
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), argb.constScanLine(y), size_t(row));
    frame.unmap();
    return frame;
}

// The code centred on a light 1280×720 picture, as a camera held in front
// of it would see it: side `side`, turned by `degrees`.
inline QImage cameraView(const QImage &code, int side = 320, qreal degrees = 0) {
    QImage view(1280, 720, QImage::Format_RGB32);
    view.fill(QColor(0xe8, 0xe6, 0xe0));
    if (code.isNull())
        return view;
    QPainter painter(&view);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.translate(view.width() / 2.0, view.height() / 2.0);
    painter.rotate(degrees);
    painter.drawImage(QRectF(-side / 2.0, -side / 2.0, side, side), code);
    return view;
}

} // namespace tvmtest
