#include "messages/AccountStreams.h"

#include "account/AccountError.h"
#include "crypto/CryptoError.h"
#include "dispatch/CallFailure.h"
#include "dispatch/StreamSink.h"

#include <chrono>

namespace tvmcore {

void holdOpen(StreamSink &sink) {
    // The wait wakes at once on a cancellation; the period only bounds it.
    while (!sink.waitCancelled(std::chrono::minutes(10))) {
    }
}

} // namespace tvmcore
