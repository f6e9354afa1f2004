#include "messages/AccountStreams.h"

#include "account/AccountError.h"
#include "crypto/CryptoError.h"
#include "dispatch/CallFailure.h"
#include "dispatch/StreamSink.h"

#include <chrono>

namespace tvmcore {

StreamHandler accountStream(StreamHandler handler) {
    return [handler = std::move(handler)](CallContext &ctx) {
        try {
            handler(ctx);
        } catch (const AccountError &e) {
            throw CallFailure(e.message());
        } catch (const CryptoError &e) {
            throw CallFailure(e.message());
        }
    };
}

void holdOpen(StreamSink &sink) {
    // The wait wakes at once on a cancellation; the period only bounds it.
    while (!sink.waitCancelled(std::chrono::minutes(10))) {
    }
}

} // namespace tvmcore
