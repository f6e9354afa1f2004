// Decoding one 1280×720 camera frame that shows a QR code of an
// authenticator address, the frame converted and read as the scanner's
// worker does it.
#include "BenchMain.h"
#include "Settled.h"
#include "VideoFrames.h"

#include "ffi/CoreLib.h"
#include "ffi/api/application/ApplicationImpl.h"
#include "model/CoreCalls.h"
#include "platform/BarcodeDecoder.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

QVideoFrame qrFrame(qreal degrees) {
    const QString text = QStringLiteral(
        "otpauth://totp/Example:alice@example.com?secret=JBSWY3DPEHPK3PXP&issuer=Example");
    const QImage code = QImage::fromData(tvmtest::settled(CoreCalls::instance().qrImage(text)));
    return tvmtest::videoFrameOf(tvmtest::cameraView(code, 320, degrees));
}

void decodeFrame(benchmark::State &state, qreal degrees) {
    const QVideoFrame frame = qrFrame(degrees);
    for (auto _ : state) {
        std::vector<DecodedBarcode> codes = decodeBarcodes(frame);
        if (codes.empty())
            state.SkipWithError("the code was not read");
        benchmark::DoNotOptimize(codes);
    }
}
BENCHMARK_CAPTURE(decodeFrame, upright, 0.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeFrame, tilted, 25.0)->Unit(benchmark::kMillisecond);

void decodeEmptyFrame(benchmark::State &state) {
    const QVideoFrame frame = tvmtest::videoFrameOf(tvmtest::cameraView(QImage()));
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeBarcodes(frame));
}
BENCHMARK(decodeEmptyFrame)->Unit(benchmark::kMillisecond);

// The core library started with an application on a documents folder of
// its own, for the whole run: the QR encoder that draws the frames is its.
struct Run {
    QTemporaryDir documents;
    std::shared_ptr<ApplicationImpl> application;

    Run() {
        tvmtest::settled(CoreLib::init());
        application = ApplicationImpl::create(documents.path());
        tvmtest::settled(application->bootup(QStringLiteral("{}")));
    }
};

[[maybe_unused]] const bool hooked = tvmbench::setMainHooks({
    .beforeApplication = [](int, char **) -> std::optional<int> {
        qputenv("CORELIB_NATIVE_LIB_DIR", TVM_CORELIB_DIR);
        return std::nullopt;
    },
    .setUp = [] { return std::make_shared<Run>(); },
});

} // namespace
