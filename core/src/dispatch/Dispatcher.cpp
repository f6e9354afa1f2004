/*
 * Takes a call's argument buffer, looks the call up by id and lets prepare() read the receiver
 * handle and, for streams, the sink port. An ordinary asynchronous call then runs as a task on the
 * receiver's strand or the worker pool and answers through a PendingReply. A stream is answered at
 * once and sends the rest to its StreamSink; a synchronous call runs on the caller's thread and
 * returns its frame. Handlers run inside guardedReply, which turns their exceptions into frames. A
 * task that ran drops the receiver's lease before it posts its last frame.
 */
#include "dispatch/Dispatcher.h"

#include "app/AppLog.h"
#include "crypto/WipedBytes.h"
#include "dispatch/CallContext.h"
#include "dispatch/CallFailure.h"
#include "dispatch/PendingReply.h"
#include "dispatch/ReceiverLease.h"
#include "dispatch/ReceiverType.h"
#include "dispatch/StreamSink.h"
#include "exec/Strand.h"
#include "exec/StreamRunner.h"
#include "exec/WorkerPool.h"
#include "ffi/calls/MarkerWire.h"
#include "ffi/codec/WireError.h"
#include "ffi/codec/WireWriter.h"
#include "handles/BufferRegistry.h"
#include "handles/HandleRegistry.h"
#include "runtime/CoreRuntime.h"
#include "runtime/HostLink.h"
#include "runtime/ReplyFrame.h"

#include <QJsonObject>


#include <new>

namespace tvmcore {
namespace {

using tvm::calls::CallKind;

const QString kDispatchTarget = QStringLiteral("core::dispatch");

// With id 7 and operation load this reads "Call 7 (load)"; notBuilt and several refusals below put
// their sentence behind it.
QString callName(const tvm::calls::CallInfo &call) {
    return QStringLiteral("Call %1 (%2)").arg(call.id).arg(QLatin1StringView(call.operation));
}

QString notBuilt(const tvm::calls::CallInfo &call) {
    return callName(call) + QStringLiteral(" is not built into the core library yet.");
}

QString unreadable(const tvm::calls::CallInfo &call) {
    return QStringLiteral("The arguments of call %1 (%2) could not be read.")
        .arg(call.id)
        .arg(QLatin1StringView(call.operation));
}

QString shuttingDown() {
    return QStringLiteral("The core library is shutting down.");
}

// Runs a handler and turns every way it can fail into the frame that
// answers it, so no exception leaves the dispatcher. This is the one place
// where failures become answers: a sentence meant for the person (every
// MessageError: the account's, the files', a server's, a handler's own
// CallFailure), unreadable arguments and a lack of memory are framed by
// `failed`; anything else is an internal fault, answered as a panic.
template <typename Body, typename Failed>
QByteArray guardedReply(AppLog &log, const tvm::calls::CallInfo &call, const QString &failedLine,
                        Body &&body, Failed &&failed) {
    // The log lines of the three expected failures carry only the call id; the sentence goes to
    // the caller and not to the log.
    const QJsonObject ids{{QStringLiteral("call"), call.id}};
    try {
        return body();
    } catch (const MessageError &e) {
        log.write(LogLevel::Warn, kDispatchTarget, failedLine, ids);
        return failed(e.message());
    } catch (const WireError &) {
        log.write(LogLevel::Warn, kDispatchTarget, QStringLiteral("arguments not readable"), ids);
        return failed(unreadable(call));
    } catch (const std::bad_alloc &) {
        // This clause must stand before the one for std::exception: bad_alloc derives from it and
        // clauses are tried in order, so the other way round a lack of memory would be answered as
        // an internal fault.
        log.write(LogLevel::Warn, kDispatchTarget, QStringLiteral("out of memory"), ids);
        return failed(QStringLiteral("There is not enough memory for this operation."));
    } catch (const std::exception &e) {
        // Both internal faults fall through to the panic after the try block, which does not
        // contain what().
        log.write(LogLevel::Error, kDispatchTarget, QStringLiteral("internal fault"),
                  {{QStringLiteral("call"), call.id},
                   {QStringLiteral("operation"), QLatin1StringView(call.operation).toString()},
                   {QStringLiteral("reason"), QString::fromUtf8(e.what())}});
    } catch (...) {
        log.write(LogLevel::Error, kDispatchTarget, QStringLiteral("internal fault"),
                  {{QStringLiteral("call"), call.id},
                   {QStringLiteral("operation"), QLatin1StringView(call.operation).toString()}});
    }
    // The details stay in the log; the application shows a sentence of its own.
    return ReplyFrame::panic(QStringLiteral(CORELIB_INTERNAL_FAULT));
}

} // namespace

// Keeps references only, and queued tasks capture this, so the runtime, the registry and the
// dispatcher must outlive the tasks and streams started here.
Dispatcher::Dispatcher(CoreRuntime &runtime, const CallRegistry &calls)
    : _runtime(runtime), _calls(calls) {}

// A refused post is logged and not repeated.
void Dispatcher::post(int64_t port, const QByteArray &frame) {
    if (!_runtime.host().post(port, frame))
        _runtime.log().write(LogLevel::Warn, kDispatchTarget, QStringLiteral("reply not delivered"));
}

// The call's table entry picks the frame: without an error decoder the same sentence travels as a
// panic.
QByteArray Dispatcher::failure(const tvm::calls::CallInfo &call, const QString &message) const {
    return call.hasErrorDecoder ? ReplyFrame::error(message) : ReplyFrame::panic(message);
}

// Reads the front of the arguments in wire order, the receiver handle first and the sink port
// second. A refusal that is not empty means the handler must not run and that frame is the answer.
Dispatcher::Prepared Dispatcher::prepare(const tvm::calls::CallInfo &call,
                                         const QByteArray &arguments) {
    Prepared prepared;
    WireReader reader(arguments);
    try {
        if (const HandleType receiver = receiverOf(call); receiver != HandleType::None) {
            // The number from the wire serves as a lookup key: the registry must know this address
            // under the expected type, and nothing is read through the pointer here.
            const auto *pointer =
                reinterpret_cast<const void *>(uintptr_t(tvm::calls::readHandleArg(reader)));
            prepared.receiver = _runtime.handles().find(pointer, receiver);
            if (!prepared.receiver) {
                _runtime.log().write(LogLevel::Error, kDispatchTarget, QStringLiteral("unknown handle"),
                                     {{QStringLiteral("call"), call.id}});
                prepared.refusal = ReplyFrame::panic(
                    callName(call) + QStringLiteral(" received a handle that is not a live %1.")
                                         .arg(QLatin1StringView(handleTypeName(receiver))));
                return prepared;
            }
            // Made only once the handle was found, so an unknown handle releases nothing. From
            // here on, dropping the Prepared gives the reference back, on the refusals below too.
            prepared.lease = std::make_shared<ReceiverLease>(_runtime.handles(), pointer, receiver);
        }
        if (call.kind == CallKind::stream) {
            try {
                prepared.sinkPort = tvm::calls::readSinkPort(reader);
            } catch (const WireError &e) {
                // Text that names no port; bytes that are no text are unreadable.
                if (e.kind() != WireError::Kind::InvalidNumber)
                    throw;
                prepared.refusal = ReplyFrame::error(
                    callName(call) + QStringLiteral(" named no valid stream sink."));
                return prepared;
            }
        }
    } catch (const WireError &) {
        // Reached by an unreadable handle and by the sink port error rethrown above.
        prepared.refusal = failure(call, unreadable(call));
        return prepared;
    }
    // The handler's own arguments begin here. CallContext gets this offset with the whole array,
    // so the prefix need not be cut off.
    prepared.argumentsStart = reader.position();
    return prepared;
}

// Returns a complete frame either way: when the handler throws halfway, its partly written result
// goes with the writer and a failure frame takes its place.
QByteArray Dispatcher::run(const tvm::calls::CallInfo &call, const CallHandler &handler,
                           CallContext &ctx) {
    return guardedReply(
        _runtime.log(), call, QStringLiteral("call failed"),
        [&] {
            // Written behind the success frame's action byte, so that the
            // writer's array becomes the frame without another copy of a
            // long answer. The result may be a decrypted secret; the frame
            // is its one copy.
            WireWriter result;
            ReplyFrame::beginSuccess(result);
            handler(ctx, result);
            return result.takeOwned();
        },
        [&](const QString &message) { return failure(call, message); });
}

// The buffer is claimed before anything can refuse the call, so the bytes of an unknown call are
// taken and wiped too. The kind is checked before prepare(), which reads a sink port for streams
// only.
void Dispatcher::dispatchAsync(int32_t callId, int64_t port, uint8_t *buffer, int32_t length) {
    std::optional<QByteArray> taken = _runtime.buffers().take(buffer, length);
    const tvm::calls::CallInfo *call = tvm::calls::findCall(callId);
    if (!taken) {
        // Uses callId and not the table entry, because call may be null here as well.
        _runtime.log().write(LogLevel::Error, kDispatchTarget, QStringLiteral("foreign argument buffer"),
                             {{QStringLiteral("call"), callId}});
        post(port, ReplyFrame::panic(QStringLiteral("Call %1 received an argument buffer that the "
                                                    "core library did not hand out.")
                                         .arg(callId)));
        return;
    }
    // Wiped on every way out, a refused call's included.
    WipedBytes arguments(std::move(*taken));
    if (!call) {
        post(port,
             ReplyFrame::error(QStringLiteral("The core library has no call %1.").arg(callId)));
        return;
    }
    if (call->kind == CallKind::sync) {
        post(port, ReplyFrame::error(callName(*call) + QStringLiteral(" is synchronous; it cannot "
                                                                      "be dispatched "
                                                                      "asynchronously.")));
        return;
    }
    Prepared prepared = prepare(*call, arguments.bytes());
    if (!prepared.refusal.isEmpty()) {
        post(port, prepared.refusal);
        return;
    }
    if (call->kind == CallKind::stream) {
        startStream(*call, port, std::move(arguments), std::move(prepared));
        return;
    }

    // Shared by this function and the task. If a queued task is destroyed without running, the
    // last reference to go posts the panic of PendingReply's destructor.
    auto reply = std::make_shared<PendingReply>(_runtime.host(), port, *call);
    const CallHandler *handler = _calls.handler(call->id);
    if (!handler) {
        // Dropped before the answer, in the same order as in the task below.
        prepared.lease.reset();
        reply->answer(failure(*call, notBuilt(*call)));
        return;
    }
    // Fetched before prepared moves into the task, which leaves its receiver empty here. Without a
    // receiver, or with one that has no strand, the pool takes the task.
    const std::shared_ptr<Strand> strand =
        prepared.receiver ? prepared.receiver->strand() : nullptr;
    // The call and the handler are captured as plain pointers, so both tables must stay alive
    // until the task has run. The body moves its captures out, so it can run only once.
    auto task = [this, call, handler, reply, prepared = std::move(prepared),
                 arguments = std::move(arguments)]() mutable {
        QByteArray frame;
        {
            // The inner block ends the context, and what it holds of the receiver and the
            // arguments, before the lease is released.
            CallContext ctx(*call, _runtime, std::move(prepared.receiver), arguments.take(),
                            prepared.argumentsStart);
            frame = run(*call, *handler, ctx);
        }
        // The call's reference goes before the answer, so that a caller who
        // counts references after the reply sees the call's one dropped.
        prepared.lease.reset();
        reply->answer(frame);
        WipedBytes::wipe(frame); // the host has its copy
    };
    const bool queued =
        strand ? strand->post(std::move(task)) : _runtime.pool().post(std::move(task));
    // The reply is still held here, so a refused task gets this sentence and not the destructor's.
    if (!queued)
        reply->answer(ReplyFrame::panic(shuttingDown()));
}

// The sink joins the receiver's set before the stream is started, so a cancellation also reaches a
// stream that has not begun to run.
void Dispatcher::startStream(const tvm::calls::CallInfo &call, int64_t port, WipedBytes arguments,
                             Prepared prepared) {
    auto sink = std::make_shared<StreamSink>(_runtime.host(), prepared.sinkPort, call.id);
    // The start call is answered at once; everything later goes to the sink.
    post(port, ReplyFrame::success());

    const StreamHandler *handler = _calls.streamHandler(call.id);
    // The start was already answered with success, so this failure can only be told through the
    // sink.
    if (!handler) {
        prepared.lease.reset();
        sink->fail(notBuilt(call));
        return;
    }
    // A second reference, since prepared moves into the body and a refused start must still take
    // the sink out of the set.
    const std::shared_ptr<HandleObject> receiver = prepared.receiver;
    if (receiver)
        receiver->streams().add(sink);
    auto body = [this, &call, handler, sink, prepared = std::move(prepared),
                 arguments = std::move(arguments)]() mutable {
        QByteArray last;
        {
            // The receiver is copied here, not moved as in dispatchAsync, because its stream set
            // is needed again after the handler has returned.
            CallContext ctx(call, _runtime, prepared.receiver, arguments.take(),
                            prepared.argumentsStart, sink.get());
            last = runStream(call, *handler, ctx);
        }
        // The sink leaves the set and the lease is released before the last message goes out, so
        // whoever sees the stream end finds both already done.
        if (prepared.receiver)
            prepared.receiver->streams().remove(sink.get());
        prepared.receiver.reset();
        prepared.lease.reset();
        // Does nothing when the handler has already ended the sink itself.
        sink->finish(last);
    };
    // A refused start undoes the registration and closes the sink, the one channel still open to
    // the caller.
    if (!_runtime.streams().start(sink, std::move(body))) {
        if (receiver)
            receiver->streams().remove(sink.get());
        sink->finish(ReplyFrame::panic(shuttingDown()));
    }
}

// Gives the end frame when the handler returns, an error frame for an expected failure and a panic
// for an internal fault. Unlike run(), it does not ask whether the call has an error decoder.
QByteArray Dispatcher::runStream(const tvm::calls::CallInfo &call, const StreamHandler &handler,
                                 CallContext &ctx) {
    return guardedReply(
        _runtime.log(), call, QStringLiteral("stream failed"),
        [&] {
            handler(ctx);
            return ReplyFrame::streamEnd();
        },
        [](const QString &message) { return ReplyFrame::error(message); });
}

// Works wholly on the calling thread, which waits for the handler; nothing here queues the call
// behind tasks on the receiver's strand.
QByteArray Dispatcher::dispatchSync(int32_t callId, uint8_t *buffer, int32_t length) {
    std::optional<QByteArray> taken = _runtime.buffers().take(buffer, length);
    const tvm::calls::CallInfo *call = tvm::calls::findCall(callId);
    if (!taken) {
        _runtime.log().write(LogLevel::Error, kDispatchTarget, QStringLiteral("foreign argument buffer"),
                             {{QStringLiteral("call"), callId}});
        return ReplyFrame::panic(QStringLiteral("Call %1 received an argument buffer that the core "
                                                "library did not hand out.")
                                     .arg(callId));
    }
    WipedBytes arguments(std::move(*taken));
    if (!call)
        return ReplyFrame::error(QStringLiteral("The core library has no call %1.").arg(callId));
    // Refuses streams as well as asynchronous calls: there is no port here to answer them on.
    if (call->kind != CallKind::sync)
        return ReplyFrame::error(callName(*call) + QStringLiteral(" is not synchronous; it cannot "
                                                                  "be dispatched synchronously."));
    Prepared prepared = prepare(*call, arguments.bytes());
    // Returning drops prepared, and with it a lease already taken.
    if (!prepared.refusal.isEmpty())
        return prepared.refusal;
    const CallHandler *handler = _calls.handler(call->id);
    if (!handler)
        return failure(*call, notBuilt(*call));
    // Declared after prepared and so destroyed before it: the lease is released once the frame is
    // built and the context is gone.
    CallContext ctx(*call, _runtime, prepared.receiver, arguments.take(), prepared.argumentsStart);
    return run(*call, *handler, ctx);
}

} // namespace tvmcore
