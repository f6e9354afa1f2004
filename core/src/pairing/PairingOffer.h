#pragma once

#include "ffi/api/types/PairUrl.h"

namespace tvmcore {

class AppLog;
class CoreAccount;
class StreamSink;

// The side of a pairing that holds the account. With a server address it
// opens the rendezvous there and shows its link; with a link from the new
// device it joins that device's rendezvous. Then it takes the new device's
// record and shows the pairing's code with it (`confirm`), waits until the
// person confirms that code (PairingConfirmations), brings the server up to
// date with the account, hands over the account's key material sealed for
// that device alone with the device's countersigned introduction, and once the device
// has confirmed, trusts it and tells the servers. Every problem is an
// `error` event with a sentence; a stop ends the stream quietly. The
// rendezvous is removed whichever way it ends.
class PairingOffer {
public:
    static void run(StreamSink &sink, CoreAccount &account, const PairUrl &url, AppLog &log);
};

} // namespace tvmcore
