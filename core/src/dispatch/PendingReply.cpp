/*
 * Posts a call's single reply: an atomic exchange lets the first answer through, and the
 * destructor uses the same path, so its panic goes out only when nothing was answered before.
 */
#include "dispatch/PendingReply.h"

#include "runtime/HostLink.h"
#include "runtime/ReplyFrame.h"

namespace tvmcore {

PendingReply::PendingReply(const HostLink &host, int64_t port, const tvm::calls::CallInfo &call)
    : _host(host), _port(port), _call(call) {}

PendingReply::~PendingReply() {
    answer(ReplyFrame::panic(QStringLiteral("Call %1 (%2) ended without an answer.")
                                 .arg(_call.id)
                                 .arg(QLatin1StringView(_call.operation))));
}

bool PendingReply::answer(const QByteArray &frame) {
    if (_answered.exchange(true))
        return false;
    // The host's result is not passed on: true means that this answer was the first, not that it
    // was delivered.
    _host.post(_port, frame);
    return true;
}

} // namespace tvmcore
