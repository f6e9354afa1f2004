#pragma once

#include "ffi/calls/CallTable.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>

namespace tvmcore {

class HostLink;

// The one reply of an asynchronous call. Only the first answer is posted;
// a reply dropped without an answer (a task lost at shutdown) still answers,
// with a panic, so no caller waits for ever.
class PendingReply {
public:
    PendingReply(const HostLink &host, int64_t port, const tvm::calls::CallInfo &call);
    ~PendingReply();
    PendingReply(const PendingReply &) = delete;
    PendingReply &operator=(const PendingReply &) = delete;

    // Posts a framed reply; false when an answer was already given.
    bool answer(const QByteArray &frame);
    bool answered() const { return _answered.load(); }

private:
    const HostLink &_host;
    const int64_t _port;
    const tvm::calls::CallInfo &_call;
    std::atomic<bool> _answered{false};
};

} // namespace tvmcore
