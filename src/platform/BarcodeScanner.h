#pragma once

#include <QObject>
#include <QString>
#include <QVideoFrame>

#include <functional>

// A source of barcodes: once started it scans continuously and reports each
// code it reads until it is stopped. A failure stops it; a transient one
// (the camera went away after it had delivered pictures) may be retried
// with start(), any other means scanning cannot go on.
class BarcodeScanner : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void start() = 0;
    virtual void stop() = 0;

signals:
    // formatName is "qrCode" for a QR code; the text is the code's content.
    void detected(QString formatName, QString text);
    void failed(QString message, bool transient);
    // The latest picture, for a preview.
    void frameArrived(QVideoFrame frame);
};

// Where scanners come from: the camera, unless a test put a fake in its place.
struct BarcodeScannerSource {
    // True when there is a camera to scan with.
    std::function<bool()> available;
    // A new, stopped scanner owned by the parent.
    std::function<BarcodeScanner *(QObject *parent)> create;
};

const BarcodeScannerSource &barcodeScannerSource();
// Replaces the source and answers the one it replaced.
BarcodeScannerSource setBarcodeScannerSource(BarcodeScannerSource source);
