/*
 * Implements the accepting side of a pairing as calls on a core library handle. The object from
 * create() is the one that both start and stop pass along as `*this`, so both must be called on
 * the same instance.
 */
#include "ffi/api/pairing/PairingAcceptImpl.h"

#include "ffi/CoreLibApi.h"

// The base class takes the reader and the type name; this class adds no state of its own.
PairingAcceptImpl::PairingAcceptImpl(WireReader &reader)
    : CoreLibHandle(reader, QStringLiteral("PairingAccept")) {}

std::shared_ptr<PairingAcceptImpl> PairingAcceptImpl::create() {
    return CoreLibApi::apiPairingPairingAcceptNew();
}

CoreStream<AcceptEvent> PairingAcceptImpl::startPairingAccept(const PairUrl &url) {
    return CoreLibApi::apiPairingPairingAcceptStartPairingAccept(*this, url);
}

QFuture<void> PairingAcceptImpl::stopPairingAccept() {
    return CoreLibApi::apiPairingPairingAcceptStopPairingAccept(*this);
}
