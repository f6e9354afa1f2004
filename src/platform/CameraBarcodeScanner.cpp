#include "platform/CameraBarcodeScanner.h"

#include "l10n/AppLocalizations.h"

#include <QCameraDevice>
#include <QMediaDevices>

namespace {

QCameraDevice scanningCamera() {
    for (const QCameraDevice &device : QMediaDevices::videoInputs()) {
        if (device.position() == QCameraDevice::BackFace)
            return device;
    }
    return QMediaDevices::defaultVideoInput();
}

} // namespace

CameraBarcodeScanner::CameraBarcodeScanner(QObject *parent) : BarcodeScanner(parent) {
    _startTimer.setSingleShot(true);
    _startTimer.setInterval(startTimeoutMs);
    connect(&_startTimer, &QTimer::timeout, this, [this] { fail(false); });
    _session.setVideoSink(&_sink);
    connect(&_sink, &QVideoSink::videoFrameChanged, this, &CameraBarcodeScanner::onFrame);
    connect(&_reader, &BarcodeFrameReader::decoded, this, &CameraBarcodeScanner::onDecoded);
}

CameraBarcodeScanner::~CameraBarcodeScanner() {
    stop();
}

void CameraBarcodeScanner::start() {
    if (_running)
        return;
    _running = true;
    _sawFrame = false;
    const QCameraDevice device = scanningCamera();
    if (device.isNull()) {
        // Reported from the event loop, so that a caller that starts the
        // scanner before it listens still hears the failure.
        QTimer::singleShot(0, this, [this] {
            if (_running)
                fail(false);
        });
        return;
    }
    _camera = std::make_unique<QCamera>(device);
    connect(_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error error) {
        if (error != QCamera::NoError)
            fail(_sawFrame);
    });
    connect(_camera.get(), &QCamera::activeChanged, this, [this](bool active) {
        if (!active && _running)
            fail(_sawFrame);
    });
    _session.setCamera(_camera.get());
    _startTimer.start();
    _camera->start();
}

void CameraBarcodeScanner::stop() {
    _running = false;
    _startTimer.stop();
    if (!_camera)
        return;
    // Take the camera out of the session before it goes, and hear nothing
    // more from it: stopping is not a failure.
    std::unique_ptr<QCamera> camera = std::move(_camera);
    camera->disconnect(this);
    camera->stop();
    _session.setCamera(nullptr);
}

void CameraBarcodeScanner::onFrame(const QVideoFrame &frame) {
    if (!_running || !frame.isValid())
        return;
    _sawFrame = true;
    _startTimer.stop();
    emit frameArrived(frame);
    _reader.offer(frame);
}

void CameraBarcodeScanner::onDecoded(const std::vector<DecodedBarcode> &codes) {
    // A frame decoded after stop() belongs to a session that is over.
    for (const DecodedBarcode &code : codes) {
        if (!_running)
            return;
        emit detected(code.formatName, code.text);
    }
}

void CameraBarcodeScanner::fail(bool transient) {
    if (!_running)
        return;
    const bool noCamera = !_camera;
    stop();
    const AppLocalizations &messages = AppLocalizations::current();
    emit failed(noCamera ? messages.scanNoCamera() : messages.scanCameraFailed(), transient);
}
