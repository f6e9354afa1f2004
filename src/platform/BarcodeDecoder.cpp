/*
 * Turns a picture into a list of format names and texts by way of ZXing. A video frame is first
 * converted to an image and then takes the same path. The picture is reduced to grayscale, wrapped
 * in a view without copying, and each valid result is translated into a DecodedBarcode. No state
 * is kept between calls.
 */
#include "platform/BarcodeDecoder.h"

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

namespace {

QString barcodeFormatName(ZXing::BarcodeFormat format) {
    using F = ZXing::BarcodeFormat;
    switch (format) {
    case F::QRCode:
        return QStringLiteral("qrCode");
    case F::MicroQRCode:
        return QStringLiteral("microQrCode");
    case F::Aztec:
        return QStringLiteral("aztec");
    case F::Codabar:
        return QStringLiteral("codabar");
    case F::Code39:
        return QStringLiteral("code39");
    case F::Code93:
        return QStringLiteral("code93");
    case F::Code128:
        return QStringLiteral("code128");
    case F::DataBar:
        return QStringLiteral("dataBar");
    case F::DataBarExpanded:
        return QStringLiteral("dataBarExpanded");
    case F::DataMatrix:
        return QStringLiteral("dataMatrix");
    case F::EAN8:
        return QStringLiteral("ean8");
    case F::EAN13:
        return QStringLiteral("ean13");
    case F::ITF:
        return QStringLiteral("itf");
    case F::MaxiCode:
        return QStringLiteral("maxiCode");
    case F::PDF417:
        return QStringLiteral("pdf417");
    case F::UPCA:
        return QStringLiteral("upcA");
    case F::UPCE:
        return QStringLiteral("upcE");
    // A format without a name of its own is still reported with its text, as "unknown".
    default:
        return QStringLiteral("unknown");
    }
}

} // namespace

std::vector<DecodedBarcode> decodeBarcodes(const QImage &image) {
    std::vector<DecodedBarcode> codes;
    if (image.isNull())
        return codes;
    // One byte of luminance per pixel is what the reader works on anyway.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // The view only points into gray's pixels, so gray must live until the reading is done. The
    // row stride is passed because QImage pads rows to four bytes: a picture 101 pixels wide has
    // rows of 104 bytes.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(),
                                ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Any);
    // These two hints trade speed for finding more codes, including turned ones.
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    for (const ZXing::Result &result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid())
            continue;
        codes.push_back(
            {barcodeFormatName(result.format()), QString::fromStdString(result.text())});
    }
    return codes;
}

std::vector<DecodedBarcode> decodeBarcodes(const QVideoFrame &frame) {
    // toImage() maps a copy of the frame; the caller's frame stays untouched.
    QVideoFrame copy = frame;
    return decodeBarcodes(copy.toImage());
}
