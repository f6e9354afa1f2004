// Decoding camera frames without a camera: frames made from the QR pictures
// of the core library's encoder, read by the frame reader on its worker
// thread, one frame at a time.
#include "Settled.h"
#include "VideoFrames.h"

#include "ffi/CoreLib.h"
#include "ffi/api/application/ApplicationImpl.h"
#include "model/CoreCalls.h"
#include "platform/BarcodeDecoder.h"
#include "platform/BarcodeFrameReader.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "TestEntries.h"

namespace tst_barcode_decoding {

// The tests share the application that initTestCase starts, because qrPicture asks the core
// library for its pictures. The reader is not shared: each test builds its own, so signals and the
// busy state do not carry over.
class BarcodeDecodingTest : public QObject {
    Q_OBJECT

    QTemporaryDir _documents;
    // Declared after _documents and so destroyed before it: this reference to the application goes
    // before the temporary directory is deleted.
    std::shared_ptr<ApplicationImpl> _application;

    // The encoder answers with encoded image bytes, and QImage finds their format from the header.
    // Bytes it cannot read give a null image, which framesOfQrCodes checks before it builds a
    // frame.
    QImage qrPicture(const QString &text) {
        const QByteArray png = tvmtest::settled(CoreCalls::instance().qrImage(text));
        return QImage::fromData(png);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(_documents.isValid());
        tvmtest::settled(CoreLib::init());
        _application = ApplicationImpl::create(_documents.path());
        tvmtest::settled(_application->bootup(QStringLiteral("{}")));
    }

    void framesOfQrCodes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("side");
        QTest::addColumn<qreal>("degrees");
        const QString otp = QStringLiteral(
            "otpauth://totp/Example:alice@example.com?secret=JBFHX9CSUMMI2IFV&issuer=Example");
        QTest::newRow("upright") << otp << 320 << 0.0;
        QTest::newRow("quarter turn") << otp << 320 << 90.0;
        QTest::newRow("upside down") << otp << 320 << 180.0;
        QTest::newRow("tilted") << otp << 300 << 25.0;
        QTest::newRow("small in the picture") << otp << 180 << 0.0;
        QTest::newRow("not ascii") << QStringLiteral("Grüße, 東京 ✓") << 320 << 0.0;
    }
    void framesOfQrCodes() {
        QFETCH(QString, text);
        QFETCH(int, side);
        QFETCH(qreal, degrees);
        const QImage code = qrPicture(text);
        QVERIFY(!code.isNull());

        BarcodeFrameReader reader;
        // Both spies are connected before the frame is offered, so no signal for it can be missed.
        QSignalSpy decoded(&reader, &BarcodeFrameReader::decoded);
        QSignalSpy idle(&reader, &BarcodeFrameReader::idle);
        QVERIFY(reader.offer(tvmtest::videoFrameOf(tvmtest::cameraView(code, side, degrees))));
        // Idle marks the end of the work on a frame. The count of decoded is read right after it
        // without more waiting, so the reader has to emit decoded before idle. Ten seconds is a
        // limit, not a delay.
        QVERIFY(idle.wait(10000));
        QCOMPARE(decoded.size(), 1);
        const auto codes = decoded.first().first().value<std::vector<DecodedBarcode>>();
        QCOMPARE(codes.size(), size_t(1));
        QCOMPARE(codes.front().formatName, QStringLiteral("qrCode"));
        QCOMPARE(codes.front().text, text);
    }

    void framesWithoutCodes_data() {
        QTest::addColumn<QImage>("picture");
        QTest::newRow("blank") << tvmtest::cameraView(QImage());
        // The pattern is computed, not random, so it is the same on each run. Modulo 13 the two
        // factors are 2 and 1, so a pixel is black when (2x + y) % 13 is below 6: in row 0, x = 0,
        // 1, 2 give 0, 2, 4 and are black, x = 3 gives 6 and is white.
        QImage noise(1280, 720, QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, ((x * 7919 + y * 104729) % 13) < 6 ? 0xff000000 : 0xffffffff);
        QTest::newRow("noise") << noise;
    }
    void framesWithoutCodes() {
        QFETCH(QImage, picture);
        BarcodeFrameReader reader;
        QSignalSpy decoded(&reader, &BarcodeFrameReader::decoded);
        QSignalSpy idle(&reader, &BarcodeFrameReader::idle);
        QVERIFY(reader.offer(tvmtest::videoFrameOf(picture)));
        QVERIFY(idle.wait(10000));
        // A frame without a code gives no decoded signal at all, not one with an empty list; idle
        // still comes.
        QCOMPARE(decoded.size(), 0);
        QVERIFY(decodeBarcodes(QVideoFrame()).empty());
    }

    // A frame that comes while another is decoded is dropped, not queued;
    // the next one after it is taken again.
    void oneFrameInFlight() {
        const QVideoFrame frame =
            tvmtest::videoFrameOf(tvmtest::cameraView(qrPicture(QStringLiteral("first"))));
        BarcodeFrameReader reader;
        QSignalSpy decoded(&reader, &BarcodeFrameReader::decoded);
        QSignalSpy idle(&reader, &BarcodeFrameReader::idle);
        QVERIFY(reader.offer(frame));
        // No event loop turn separates the first offer from these checks, so the reader must count
        // as busy from the moment offer returns.
        QVERIFY(reader.isBusy());
        QVERIFY(!reader.offer(frame));
        QVERIFY(!reader.offer(frame));
        QVERIFY(idle.wait(10000));
        QCOMPARE(decoded.size(), 1);
        QVERIFY(!reader.isBusy());
        QVERIFY(reader.offer(frame));
        // wait() needs a new emission, so the idle recorded for the first frame does not satisfy
        // it.
        QVERIFY(idle.wait(10000));
        // The spy adds up: one result from the first offer, one from the fourth, none from the two
        // refused.
        QCOMPARE(decoded.size(), 2);
    }
};

TVM_TEST_MAIN(BarcodeDecodingTest)

} // namespace tst_barcode_decoding
#include "tst_barcode_decoding.moc"
