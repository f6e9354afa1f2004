#pragma once

#include "ffi/CoreStream.h"
#include "ffi/api/types/AcceptEvent.h"
#include "ffi/api/types/PairUrl.h"

#include <QFuture>

// The accepting side of one device pairing: started once with where the
// pairing runs, stopped when the screen that accepts it goes.
class PairingAccept {
public:
    virtual ~PairingAccept() = default;

    virtual CoreStream<AcceptEvent> startPairingAccept(const PairUrl &url) = 0;
    // Stops the core library's side; cancel the stream's subscription first.
    virtual QFuture<void> stopPairingAccept() = 0;
};
