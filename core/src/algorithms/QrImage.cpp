#include "QrImage.h"

#include "CoreAlgorithmError.h"
#include "PngWriter.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <algorithm>
#include <exception>

QByteArray QrImage::png(const QString &text) {
    if (text.isEmpty())
        throw CoreAlgorithmError(QStringLiteral("There is no text to show as a QR code."));
    ZXing::BitMatrix matrix;
    try {
        ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
        writer.setEncoding(ZXing::CharacterSet::UTF8).setMargin(0);
        matrix = writer.encode(text.toStdString(), 0, 0);
    } catch (const std::exception &) {
        throw CoreAlgorithmError(QStringLiteral("The text is too long for a QR code."));
    }

    const int modules = matrix.width() + 2 * kQuietZone;
    const int size = modules * kModulePixels;
    QByteArray pixels(qsizetype(size) * size, char(0xFF));
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x) {
            if (!matrix.get(x, y))
                continue;
            const int left = (x + kQuietZone) * kModulePixels;
            const int top = (y + kQuietZone) * kModulePixels;
            for (int dy = 0; dy < kModulePixels; ++dy)
                std::fill_n(pixels.data() + qsizetype(top + dy) * size + left, kModulePixels,
                            char(0));
        }
    return PngWriter::greyscale(pixels, size, size);
}
