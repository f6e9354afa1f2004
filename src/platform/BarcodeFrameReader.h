#pragma once

#include "platform/BarcodeDecoder.h"

#include <QFutureWatcher>
#include <QObject>
#include <QVideoFrame>

#include <vector>

// Decodes camera frames on a worker thread, one at a time: a frame that
// arrives while another is being decoded is dropped, so a slow decoder
// never queues up stale pictures.
class BarcodeFrameReader : public QObject {
    Q_OBJECT
public:
    explicit BarcodeFrameReader(QObject *parent = nullptr);
    ~BarcodeFrameReader() override;

    // False when the frame was dropped because one is still in flight.
    bool offer(const QVideoFrame &frame);
    bool isBusy() const { return _busy; }

signals:
    // Every code of one frame; a frame without any reports nothing.
    void decoded(std::vector<DecodedBarcode> codes);
    // The frame in flight is done, whether it held a code or not.
    void idle();

private:
    QFutureWatcher<std::vector<DecodedBarcode>> _watcher;
    bool _busy = false;
};
