#pragma once

#include "platform/BarcodeFrameReader.h"
#include "platform/BarcodeScanner.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QTimer>
#include <QVideoSink>

#include <memory>

// The scanner on the system's camera (the back one when the system tells
// which that is). No camera, or one that delivers no picture within
// startTimeoutMs, fails for good; a camera that stops after it has
// delivered pictures fails transiently. The camera is released on stop()
// and when the scanner goes.
class CameraBarcodeScanner : public BarcodeScanner {
    Q_OBJECT
public:
    static constexpr int startTimeoutMs = 10000;

    explicit CameraBarcodeScanner(QObject *parent = nullptr);
    ~CameraBarcodeScanner() override;

    void start() override;
    void stop() override;

private:
    void onFrame(const QVideoFrame &frame);
    void onDecoded(const std::vector<DecodedBarcode> &codes);
    void fail(bool transient);

    std::unique_ptr<QCamera> _camera;
    QMediaCaptureSession _session;
    QVideoSink _sink;
    BarcodeFrameReader _reader;
    QTimer _startTimer;
    bool _running = false;
    bool _sawFrame = false;
};
