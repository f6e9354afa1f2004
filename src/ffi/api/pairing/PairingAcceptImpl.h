#pragma once

#include "ffi/CoreLibHandle.h"
#include "ffi/CoreStream.h"
#include "ffi/api/types/AcceptEvent.h"
#include "ffi/api/types/PairUrl.h"

#include <QFuture>

#include <memory>

class WireReader;

// The accepting side of a device pairing, alive as long as the screen that
// accepts it.
class PairingAcceptImpl final : public CoreLibHandle {
public:
    // Decodes a returned handle (the pointer and its size hint).
    explicit PairingAcceptImpl(WireReader &reader);

    // A new pairing acceptor; blocks until the core library answers.
    static std::shared_ptr<PairingAcceptImpl> create();

    CoreStream<AcceptEvent> startPairingAccept(const PairUrl &url);
    // Stops the core library's side; cancel the stream's subscription first.
    QFuture<void> stopPairingAccept();
};
