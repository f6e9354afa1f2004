#pragma once

#include "ffi/CoreLibCallTask.h"
#include "ffi/CoreLibPorts.h"
#include "ffi/CoreLibReply.h"
#include "ffi/CoreLibStreamTask.h"
#include "ffi/CoreStream.h"

#include <QByteArray>
#include <QFuture>
#include <QPromise>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class CoreLibExports;

// Carries numbered calls to the core library: writes the arguments into a
// buffer of the core library, dispatches it, and turns the reply into a
// result or an exception (CoreLibError, CoreLibPanic, WireError, or a
// std::runtime_error for replies no call can take). Argument writing runs in
// the caller, so its failures (CoreLibHandleDisposed among them) are thrown
// at the call, before anything is sent.
class CoreLibExecutor {
public:
    using ArgumentWriter = std::function<void(WireWriter &writer)>;

    explicit CoreLibExecutor(std::shared_ptr<const CoreLibExports> exports);

    // The future completes on the GUI thread when the reply arrives; a reply
    // of plain values (task.decodeOffLoop) is decoded before that, on the
    // core library's thread that answers. There is no time-out: a call the
    // core library never answers never completes.
    template <typename T> QFuture<T> executeAsync(CoreLibCallTask<T> task);

    // Blocks the event loop until the core library answers. A failure while
    // writing or dispatching that is not a bridge exception becomes a
    // CoreLibInternalFault "EXECUTE_SYNC_ABORT <text> <stack trace>".
    template <typename T> T executeSync(const CoreLibCallTask<T> &task);

    // Returns the stream at once; it buffers until listened to. An error
    // reply to the start call goes to CoreLibUncaught.
    template <typename E> CoreStream<E> executeStream(CoreLibStreamTask<E> task);

    // The sink travels as the decimal text of its port.
    static void writeSink(WireWriter &writer, int64_t sinkPort);

    // The untyped steps the templates above are built on.
    void dispatchAsync(int32_t callId, const ArgumentWriter &writeArguments,
                       CoreLibPorts::Handler onReply);
    // The same through a reading port (CoreLibPorts::openReading).
    void dispatchReading(int32_t callId, const ArgumentWriter &writeArguments,
                         CoreLibPorts::Reader readReply);
    void dispatchSync(int32_t callId, const ArgumentWriter &writeArguments, bool hasErrorDecoder,
                      const CoreLibReply::Decoder &onSuccess);
    void startStream(int32_t callId, const ArgumentWriter &writeArguments,
                     bool hasErrorDecoder = true);

private:
    // Sends the call to an open port, and closes the port when sending fails.
    void dispatchTo(int64_t port, int32_t callId, const ArgumentWriter &writeArguments);

    std::shared_ptr<const CoreLibExports> _exports;
};

namespace tvm::bridge::detail {
// What reading an async reply came to: the value, or the failure to throw.
template <typename T> struct ReplyOutcome {
    std::optional<T> value;
    std::exception_ptr failure;
};
template <> struct ReplyOutcome<void> {
    std::exception_ptr failure;
};
} // namespace tvm::bridge::detail

template <typename T> QFuture<T> CoreLibExecutor::executeAsync(CoreLibCallTask<T> task) {
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    // Reads the reply, then answers the step that completes the promise.
    auto read = [promise, decode = std::move(task.decodeResult),
                 hasErrorDecoder = task.hasErrorDecoder](const QByteArray &reply) {
        auto outcome = std::make_shared<tvm::bridge::detail::ReplyOutcome<T>>();
        try {
            CoreLibReply::decodeSingle(reply, hasErrorDecoder, [&](WireReader &reader) {
                if constexpr (std::is_void_v<T>) {
                    if (decode)
                        decode(reader);
                } else {
                    outcome->value.emplace(decode(reader));
                }
            });
        } catch (...) {
            outcome->failure = std::current_exception();
        }
        return std::function<void()>([promise, outcome] {
            if (outcome->failure) {
                promise->setException(outcome->failure);
            } else if constexpr (!std::is_void_v<T>) {
                promise->addResult(std::move(*outcome->value));
            }
            promise->finish();
        });
    };
    if (task.decodeOffLoop)
        dispatchReading(task.callId, task.writeArguments, std::move(read));
    else
        dispatchAsync(task.callId, task.writeArguments,
                      [read = std::move(read)](const QByteArray &reply) { read(reply)(); });
    return future;
}

template <typename T> T CoreLibExecutor::executeSync(const CoreLibCallTask<T> &task) {
    if constexpr (std::is_void_v<T>) {
        dispatchSync(task.callId, task.writeArguments, task.hasErrorDecoder,
                     [&](WireReader &reader) {
                         if (task.decodeResult)
                             task.decodeResult(reader);
                     });
    } else {
        std::optional<T> result;
        dispatchSync(task.callId, task.writeArguments, task.hasErrorDecoder,
                     [&](WireReader &reader) { result.emplace(task.decodeResult(reader)); });
        return std::move(*result);
    }
}

template <typename E> CoreStream<E> CoreLibExecutor::executeStream(CoreLibStreamTask<E> task) {
    auto state = std::make_shared<CoreStreamState<E>>(std::move(task.decodeEvent));
    CoreLibPorts &ports = CoreLibPorts::instance();
    const int64_t sink =
        ports.open([state](const QByteArray &message) { state->receive(message); }, false);
    state->setPort(sink);
    CoreStream<E> stream(state);
    // On failure the stream is dropped unlistened, which closes the sink.
    startStream(
        task.callId, [&](WireWriter &writer) { task.writeArguments(writer, sink); },
        task.startHasErrorDecoder);
    return stream;
}
