// QR images: the PNG decodes, and ZXing's reader reads the text back.
#define ZX_USE_UTF8
#include "CoreAlgorithmError.h"
#include "QrImage.h"

#include "AlgorithmTestSupport.h"

#include <QImage>

#include <ZXing/ReadBarcode.h>

namespace {

// Renders texts as QR images and reads them back with an independent decoder, so an image that
// merely looks right does not pass. The error test covers texts that cannot be encoded.
class QrRoundTrip : public testing::TestWithParam<const char *> {};

TEST_P(QrRoundTrip, DecodesBackToTheText) {
    const QString text = QString::fromUtf8(GetParam());
    const QByteArray png = QrImage::png(text);
    ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
    QImage image;
    ASSERT_TRUE(image.loadFromData(png, "PNG"));
    // One byte per pixel is what the Lum format of the view below expects.
    image = image.convertToFormat(QImage::Format_Grayscale8);
    EXPECT_EQ(image.width(), image.height());
    EXPECT_EQ(image.width() % QrImage::kModulePixels, 0);

    // The view does not copy the pixels, so the image must stay alive and unchanged until decoding
    // is done. The row stride is passed because QImage pads rows to 4 bytes: a width of 290 takes
    // 292.
    const ZXing::ImageView view(image.constBits(), image.width(), image.height(),
                                ZXing::ImageFormat::Lum, int(image.bytesPerLine()));
    const ZXing::Result result =
        ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    ASSERT_TRUE(result.isValid());
    EXPECT_EQ(QString::fromStdString(result.text()), text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, QrRoundTrip,
    testing::Values("https://pairing.example.org/accept?code=4f1e", "x",
                    "otpauth://totp/Zoë%20&%20Çà:zoë@example.com?secret=JBFHX9CSUMMI2IFV",
                    "Ünïcödé texts and emoji 🔐 survive the round trip"));

TEST(QrErrors, EmptyAndOversizedTextsFailClearly) {
    EXPECT_FALSE(algotest::errorOf<CoreAlgorithmError>([] { QrImage::png({}); }).isEmpty());
    // Lower-case letters need byte mode, where the largest QR code holds 2953 bytes.
    const QString tooLong(5000, QLatin1Char('x'));
    EXPECT_TRUE(algotest::errorOf<CoreAlgorithmError>([&] {
                    QrImage::png(tooLong);
                }).contains(QStringLiteral("too long")));
}

} // namespace
