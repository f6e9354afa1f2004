#include "dispatch/Dispatcher.h"

#include "app/AppLog.h"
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

namespace tvmcore {
namespace {

using tvm::calls::CallKind;

const QString kTarget = QStringLiteral("core::dispatch");

QString callName(const tvm::calls::CallInfo &spec) {
    return QStringLiteral("Call %1 (%2)").arg(spec.id).arg(QLatin1StringView(spec.operation));
}

QString notBuilt(const tvm::calls::CallInfo &spec) {
    return callName(spec) + QStringLiteral(" is not built into the core library yet.");
}

QString unreadable(const tvm::calls::CallInfo &spec) {
    return QStringLiteral("The arguments of call %1 (%2) could not be read.")
        .arg(spec.id)
        .arg(QLatin1StringView(spec.operation));
}

QString shuttingDown() {
    return QStringLiteral("The core library is shutting down.");
}

} // namespace

Dispatcher::Dispatcher(CoreRuntime &runtime, const CallRegistry &calls)
    : _runtime(runtime), _calls(calls) {}

void Dispatcher::post(int64_t port, const QByteArray &frame) {
    if (!_runtime.host().post(port, frame))
        _runtime.log().write(LogLevel::Warn, kTarget, QStringLiteral("reply not delivered"));
}

QByteArray Dispatcher::failure(const tvm::calls::CallInfo &spec, const QString &message) const {
    return spec.hasErrorDecoder ? ReplyFrame::error(message) : ReplyFrame::panic(message);
}

Dispatcher::Prepared Dispatcher::prepare(const tvm::calls::CallInfo &spec,
                                         const QByteArray &arguments) {
    Prepared prepared;
    WireReader reader(arguments);
    try {
        if (const HandleType receiver = receiverOf(spec); receiver != HandleType::None) {
            const auto *pointer =
                reinterpret_cast<const void *>(uintptr_t(tvm::calls::readHandleArg(reader)));
            prepared.receiver = _runtime.handles().find(pointer, receiver);
            if (!prepared.receiver) {
                _runtime.log().write(LogLevel::Error, kTarget, QStringLiteral("unknown handle"),
                                     {{QStringLiteral("call"), spec.id}});
                prepared.refusal = ReplyFrame::panic(
                    callName(spec) + QStringLiteral(" received a handle that is not a live %1.")
                                         .arg(QLatin1StringView(handleTypeName(receiver))));
                return prepared;
            }
            prepared.lease = std::make_shared<ReceiverLease>(_runtime.handles(), pointer, receiver);
        }
        if (spec.kind == CallKind::stream) {
            try {
                prepared.sinkPort = tvm::calls::readSinkPort(reader);
            } catch (const WireError &e) {
                // Text that names no port; bytes that are no text are unreadable.
                if (e.kind() != WireError::Kind::InvalidNumber)
                    throw;
                prepared.refusal = ReplyFrame::error(
                    callName(spec) + QStringLiteral(" named no valid stream sink."));
                return prepared;
            }
        }
    } catch (const WireError &) {
        prepared.refusal = failure(spec, unreadable(spec));
        return prepared;
    }
    prepared.argumentsStart = reader.position();
    return prepared;
}

QByteArray Dispatcher::run(const tvm::calls::CallInfo &spec, const CallHandler &handler,
                           CallContext &ctx) {
    try {
        WireWriter result;
        handler(ctx, result);
        return ReplyFrame::success(result.bytes());
    } catch (const CallFailure &e) {
        _runtime.log().write(LogLevel::Warn, kTarget, QStringLiteral("call failed"),
                             {{QStringLiteral("call"), spec.id}});
        return failure(spec, e.message());
    } catch (const WireError &) {
        _runtime.log().write(LogLevel::Warn, kTarget, QStringLiteral("arguments not readable"),
                             {{QStringLiteral("call"), spec.id}});
        return failure(spec, unreadable(spec));
    } catch (const std::exception &e) {
        _runtime.log().write(LogLevel::Error, kTarget, QStringLiteral("internal fault"),
                             {{QStringLiteral("call"), spec.id},
                              {QStringLiteral("reason"), QString::fromUtf8(e.what())}});
    } catch (...) {
        _runtime.log().write(LogLevel::Error, kTarget, QStringLiteral("internal fault"),
                             {{QStringLiteral("call"), spec.id}});
    }
    return ReplyFrame::panic(callName(spec) + QStringLiteral(" stopped on an internal fault."));
}

void Dispatcher::dispatchAsync(int32_t callId, int64_t port, uint8_t *buffer, int32_t length) {
    std::optional<QByteArray> arguments = _runtime.buffers().take(buffer, length);
    const tvm::calls::CallInfo *spec = tvm::calls::findCall(callId);
    if (!arguments) {
        _runtime.log().write(LogLevel::Error, kTarget, QStringLiteral("foreign argument buffer"),
                             {{QStringLiteral("call"), callId}});
        post(port, ReplyFrame::panic(QStringLiteral("Call %1 received an argument buffer that the "
                                                    "core library did not hand out.")
                                         .arg(callId)));
        return;
    }
    if (!spec) {
        post(port,
             ReplyFrame::error(QStringLiteral("The core library has no call %1.").arg(callId)));
        return;
    }
    if (spec->kind == CallKind::sync) {
        post(port, ReplyFrame::error(callName(*spec) + QStringLiteral(" is synchronous; it cannot "
                                                                      "be dispatched "
                                                                      "asynchronously.")));
        return;
    }
    Prepared prepared = prepare(*spec, *arguments);
    if (!prepared.refusal.isEmpty()) {
        post(port, prepared.refusal);
        return;
    }
    if (spec->kind == CallKind::stream) {
        startStream(*spec, port, std::move(*arguments), std::move(prepared));
        return;
    }

    auto reply = std::make_shared<PendingReply>(_runtime.host(), port, *spec);
    const CallHandler *handler = _calls.handler(spec->id);
    if (!handler) {
        prepared.lease.reset();
        reply->answer(failure(*spec, notBuilt(*spec)));
        return;
    }
    const std::shared_ptr<Strand> strand =
        prepared.receiver ? prepared.receiver->strand() : nullptr;
    auto task = [this, spec, handler, reply, prepared = std::move(prepared),
                 arguments = std::move(*arguments)]() mutable {
        QByteArray frame;
        {
            CallContext ctx(*spec, _runtime, std::move(prepared.receiver), std::move(arguments),
                            prepared.argumentsStart);
            frame = run(*spec, *handler, ctx);
        }
        // The call's reference goes before the answer, so that a caller who
        // counts references after the reply sees the call's one dropped.
        prepared.lease.reset();
        reply->answer(frame);
    };
    const bool queued =
        strand ? strand->post(std::move(task)) : _runtime.pool().post(std::move(task));
    if (!queued)
        reply->answer(ReplyFrame::panic(shuttingDown()));
}

void Dispatcher::startStream(const tvm::calls::CallInfo &spec, int64_t port, QByteArray arguments,
                             Prepared prepared) {
    auto sink = std::make_shared<StreamSink>(_runtime.host(), prepared.sinkPort, spec.id);
    // The start call is answered at once; everything later goes to the sink.
    post(port, ReplyFrame::success());

    const StreamHandler *handler = _calls.streamHandler(spec.id);
    if (!handler) {
        prepared.lease.reset();
        sink->fail(notBuilt(spec));
        return;
    }
    const std::shared_ptr<HandleObject> receiver = prepared.receiver;
    if (receiver)
        receiver->streams().add(sink);
    auto body = [this, &spec, handler, sink, prepared = std::move(prepared),
                 arguments = std::move(arguments)]() mutable {
        QByteArray last;
        {
            CallContext ctx(spec, _runtime, prepared.receiver, std::move(arguments),
                            prepared.argumentsStart, sink.get());
            last = runStream(spec, *handler, ctx);
        }
        if (prepared.receiver)
            prepared.receiver->streams().remove(sink.get());
        prepared.receiver.reset();
        prepared.lease.reset();
        sink->finish(last);
    };
    if (!_runtime.streams().start(sink, std::move(body))) {
        if (receiver)
            receiver->streams().remove(sink.get());
        sink->finish(ReplyFrame::panic(shuttingDown()));
    }
}

QByteArray Dispatcher::runStream(const tvm::calls::CallInfo &spec, const StreamHandler &handler,
                                 CallContext &ctx) {
    try {
        handler(ctx);
        return ReplyFrame::streamEnd();
    } catch (const CallFailure &e) {
        _runtime.log().write(LogLevel::Warn, kTarget, QStringLiteral("stream failed"),
                             {{QStringLiteral("call"), spec.id}});
        return ReplyFrame::error(e.message());
    } catch (const WireError &) {
        _runtime.log().write(LogLevel::Warn, kTarget, QStringLiteral("arguments not readable"),
                             {{QStringLiteral("call"), spec.id}});
        return ReplyFrame::error(unreadable(spec));
    } catch (const std::exception &e) {
        _runtime.log().write(LogLevel::Error, kTarget, QStringLiteral("internal fault"),
                             {{QStringLiteral("call"), spec.id},
                              {QStringLiteral("reason"), QString::fromUtf8(e.what())}});
    } catch (...) {
        _runtime.log().write(LogLevel::Error, kTarget, QStringLiteral("internal fault"),
                             {{QStringLiteral("call"), spec.id}});
    }
    return ReplyFrame::panic(callName(spec) + QStringLiteral(" stopped on an internal fault."));
}

QByteArray Dispatcher::dispatchSync(int32_t callId, uint8_t *buffer, int32_t length) {
    std::optional<QByteArray> arguments = _runtime.buffers().take(buffer, length);
    const tvm::calls::CallInfo *spec = tvm::calls::findCall(callId);
    if (!arguments) {
        _runtime.log().write(LogLevel::Error, kTarget, QStringLiteral("foreign argument buffer"),
                             {{QStringLiteral("call"), callId}});
        return ReplyFrame::panic(QStringLiteral("Call %1 received an argument buffer that the core "
                                                "library did not hand out.")
                                     .arg(callId));
    }
    if (!spec)
        return ReplyFrame::error(QStringLiteral("The core library has no call %1.").arg(callId));
    if (spec->kind != CallKind::sync)
        return ReplyFrame::error(callName(*spec) + QStringLiteral(" is not synchronous; it cannot "
                                                                  "be dispatched synchronously."));
    Prepared prepared = prepare(*spec, *arguments);
    if (!prepared.refusal.isEmpty())
        return prepared.refusal;
    const CallHandler *handler = _calls.handler(spec->id);
    if (!handler)
        return failure(*spec, notBuilt(*spec));
    CallContext ctx(*spec, _runtime, prepared.receiver, std::move(*arguments),
                    prepared.argumentsStart);
    return run(*spec, *handler, ctx);
}

} // namespace tvmcore
