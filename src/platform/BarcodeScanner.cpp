/*
 * Holds the process-wide scanner source, which starts out as the camera and can be swapped at run
 * time.
 */
#include "platform/BarcodeScanner.h"

#include "platform/CameraBarcodeScanner.h"

#include <QMediaDevices>

namespace {

BarcodeScannerSource cameraSource() {
    // Asked anew on each call, so a camera plugged in later counts.
    return {[] { return !QMediaDevices::videoInputs().isEmpty(); },
            [](QObject *parent) -> BarcodeScanner * { return new CameraBarcodeScanner(parent); }};
}

BarcodeScannerSource &currentScannerSource() {
    static BarcodeScannerSource source = cameraSource();
    return source;
}

} // namespace

const BarcodeScannerSource &barcodeScannerSource() {
    return currentScannerSource();
}

BarcodeScannerSource setBarcodeScannerSource(BarcodeScannerSource source) {
    // Moved out first, so the caller can put it back later.
    BarcodeScannerSource previous = std::move(currentScannerSource());
    currentScannerSource() = std::move(source);
    return previous;
}
