#pragma once

#include "crypto/WipedBytes.h"
#include "dispatch/CallRegistry.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace tvmcore {

class CallContext;
class CoreRuntime;
class HandleObject;
class ReceiverLease;

// Routes every numbered call: takes the argument bytes, checks the receiver,
// and runs the handler on the right executor (the receiver's strand, the
// worker pool, or a stream thread). Every asynchronous call is answered
// exactly once; no exception leaves it.
class Dispatcher {
public:
    Dispatcher(CoreRuntime &runtime, const CallRegistry &calls);

    void dispatchAsync(int32_t callId, int64_t port, uint8_t *buffer, int32_t length);
    // Answers the framed reply.
    QByteArray dispatchSync(int32_t callId, uint8_t *buffer, int32_t length);

private:
    struct Prepared {
        std::shared_ptr<HandleObject> receiver;
        std::shared_ptr<ReceiverLease> lease;
        qsizetype argumentsStart = 0;
        int64_t sinkPort = 0;
        QByteArray refusal; // the frame to answer instead, when not empty
    };
    Prepared prepare(const tvm::calls::CallInfo &call, const QByteArray &arguments);
    void startStream(const tvm::calls::CallInfo &call, int64_t port, WipedBytes arguments,
                     Prepared prepared);
    QByteArray run(const tvm::calls::CallInfo &call, const CallHandler &handler, CallContext &ctx);
    // Answers the stream's last message.
    QByteArray runStream(const tvm::calls::CallInfo &call, const StreamHandler &handler,
                         CallContext &ctx);
    QByteArray failure(const tvm::calls::CallInfo &call, const QString &message) const;
    void post(int64_t port, const QByteArray &frame);

    CoreRuntime &_runtime;
    const CallRegistry &_calls;
};

} // namespace tvmcore
