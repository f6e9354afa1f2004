#pragma once

#include "platform/BarcodeScanner.h"

#include <QPointer>

// A scanner the test drives: it reports what the test emits through the
// port's own signals and counts starts and stops.
class FakeBarcodeScanner : public BarcodeScanner {
public:
    using BarcodeScanner::BarcodeScanner;

    int starts = 0;
    int stops = 0;
    bool running = false;
    // Counts every start here as well, past the scanner's own end.
    int *startCounter = nullptr;

    void start() override {
        ++starts;
        if (startCounter)
            ++*startCounter;
        running = true;
    }
    void stop() override {
        ++stops;
        running = false;
    }
};

// Puts fake scanners in the camera's place for its lifetime; `camera` is what
// the source answers when asked whether there is one.
struct FakeBarcodeScannerSource {
    bool camera = true;
    int created = 0;
    int starts = 0;
    QPointer<FakeBarcodeScanner> last;
    BarcodeScannerSource previous;

    FakeBarcodeScannerSource() {
        previous = setBarcodeScannerSource({[this] { return camera; },
                                            [this](QObject *parent) -> BarcodeScanner * {
                                                auto *scanner = new FakeBarcodeScanner(parent);
                                                scanner->startCounter = &starts;
                                                last = scanner;
                                                ++created;
                                                return scanner;
                                            }});
    }
    ~FakeBarcodeScannerSource() { setBarcodeScannerSource(std::move(previous)); }
    FakeBarcodeScannerSource(const FakeBarcodeScannerSource &) = delete;
    FakeBarcodeScannerSource &operator=(const FakeBarcodeScannerSource &) = delete;
};
