#pragma once

#include "ffi/api/types/PairUrl.h"

namespace tvmcore {

class AppLog;
class CoreApplication;
class StreamSink;

// The side of a pairing that joins the account: a new device, no account
// signed in. With a link it joins the rendezvous the link names; with a
// server address it opens one there and shows its own link. It sends this
// device's record, takes the account's key material, stores the account
// on this device and syncs it down, then confirms. Every problem is an
// `error` event with a sentence; a stop before the end stores nothing.
class PairingAcceptance {
public:
    static void run(StreamSink &sink, const CoreApplication &application, const PairUrl &url,
                    AppLog &log);
};

} // namespace tvmcore
