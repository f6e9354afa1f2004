#pragma once

#include "ffi/CoreLibHandle.h"
#include "ffi/api/pairing/PairingAccept.h"

#include <QFuture>

#include <memory>

class WireReader;

// The accepting side of a device pairing, alive as long as the screen that
// accepts it.
class PairingAcceptImpl final : public CoreLibHandle, public PairingAccept {
public:
    // Decodes a returned handle (the pointer and its size hint).
    explicit PairingAcceptImpl(WireReader &reader);

    // A new pairing acceptor; blocks until the core library answers.
    static std::shared_ptr<PairingAcceptImpl> create();

    CoreStream<AcceptEvent> startPairingAccept(const PairUrl &url) override;
    QFuture<void> stopPairingAccept() override;
};
