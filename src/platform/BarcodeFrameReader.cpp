#include "platform/BarcodeFrameReader.h"

#include <QtConcurrent/QtConcurrentRun>

BarcodeFrameReader::BarcodeFrameReader(QObject *parent) : QObject(parent) {
    connect(&_watcher, &QFutureWatcherBase::finished, this, [this] {
        _busy = false;
        std::vector<DecodedBarcode> codes = _watcher.result();
        if (!codes.empty())
            emit decoded(std::move(codes));
        emit idle();
    });
}

// The worker holds only its own copy of the frame and reports through the
// watcher, which goes with this reader: a decode still running then ends
// unheard, without anyone waiting for it.
BarcodeFrameReader::~BarcodeFrameReader() = default;

bool BarcodeFrameReader::offer(const QVideoFrame &frame) {
    if (_busy || !frame.isValid())
        return false;
    _busy = true;
    _watcher.setFuture(QtConcurrent::run([frame] { return decodeBarcodes(frame); }));
    return true;
}
