/*
 * Sends numbered calls to the core library and routes their replies. An async call opens a port
 * for the reply, writes its arguments into a fresh buffer, hands that over and dispatches it. A
 * sync call needs no port: it decodes the returned reply in place before it returns. Starting a
 * stream is an async call whose reply is only checked for failure.
 */
#include "ffi/CoreLibExecutor.h"

#include "ffi/CoreLibArgumentBuffer.h"
#include "ffi/CoreLibError.h"
#include "ffi/CoreLibExports.h"
#include "ffi/CoreLibHandleDisposed.h"
#include "ffi/CoreLibInternalFault.h"
#include "ffi/CoreLibPanic.h"
#include "ffi/CoreLibUncaught.h"
#include "ffi/StackTrace.h"
#include "ffi/codec/WireError.h"
#include "ffi/codec/WireReader.h"
#include "ffi/codec/WireWriter.h"

namespace {

// A failure text of "no memory" gives "EXECUTE_SYNC_ABORT no memory " followed by the current
// stack trace.
CoreLibInternalFault syncAbort(const QString &failure) {
    return CoreLibInternalFault(
        (QStringLiteral("EXECUTE_SYNC_ABORT ") + failure + QLatin1Char(' ') + StackTrace::current())
            .toStdString());
}

// Hands the sync reply back to the core library however decoding ends.
class SyncReplyGuard {
public:
    SyncReplyGuard(CoreLibExports::FreeSyncReplyFn free, CoreLibSyncReply reply)
        : _free(free), _reply(reply) {}
    ~SyncReplyGuard() { _free(_reply); }
    // A copy would free the same reply a second time.
    SyncReplyGuard(const SyncReplyGuard &) = delete;
    SyncReplyGuard &operator=(const SyncReplyGuard &) = delete;

private:
    CoreLibExports::FreeSyncReplyFn _free;
    CoreLibSyncReply _reply;
};

} // namespace

CoreLibExecutor::CoreLibExecutor(std::shared_ptr<const CoreLibExports> exports)
    : _exports(std::move(exports)) {}

void CoreLibExecutor::writeSink(WireWriter &writer, int64_t sinkPort) {
    // Port 42 is written as the text "42", not as an integer.
    writer.writeText(QString::number(sinkPort));
}

void CoreLibExecutor::dispatchAsync(int32_t callId, const ArgumentWriter &writeArguments,
                                    CoreLibPorts::Handler onReply) {
    dispatchTo(CoreLibPorts::instance().open(std::move(onReply), true), callId, writeArguments);
}

void CoreLibExecutor::dispatchReading(int32_t callId, const ArgumentWriter &writeArguments,
                                      CoreLibPorts::Reader readReply) {
    dispatchTo(CoreLibPorts::instance().openReading(std::move(readReply)), callId,
               writeArguments);
}

// The port is already open on entry, so any failure here must close it, or its handler would wait
// for a reply that cannot come.
void CoreLibExecutor::dispatchTo(int64_t port, int32_t callId,
                                 const ArgumentWriter &writeArguments) {
    CoreLibPorts &ports = CoreLibPorts::instance();
    try {
        // Resolved before the buffer exists, so a missing export cannot strand it.
        const auto dispatch = _exports->dispatchAsync();
        CoreLibArgumentBuffer buffer(*_exports);
        buffer.write(writeArguments);
        // From here the buffer's destructor leaves the bytes alone, so the dispatch follows
        // directly with nothing in between that could fail.
        const auto taken = buffer.handOver();
        dispatch(callId, port, taken.data, taken.capacity, taken.length);
    } catch (...) {
        ports.close(port);
        throw;
    }
}

// Errors are treated in two stages. Until the reply is in hand, exceptions other than the three
// bridge types below become an internal fault; after that, decoding errors such as WireError reach
// the caller unchanged.
void CoreLibExecutor::dispatchSync(int32_t callId, const ArgumentWriter &writeArguments,
                                   bool hasErrorDecoder, const CoreLibReply::Decoder &onSuccess) {
    CoreLibExports::FreeSyncReplyFn freeReply = nullptr;
    CoreLibSyncReply reply{};
    try {
        const auto dispatch = _exports->dispatchSync();
        // Resolved before the dispatch, so that a missing export stops the call early instead of
        // leaving a reply nobody can free.
        freeReply = _exports->freeSyncReply();
        CoreLibArgumentBuffer buffer(*_exports);
        buffer.write(writeArguments);
        const auto taken = buffer.handOver();
        reply = dispatch(callId, taken.data, taken.capacity, taken.length);
    } catch (const CoreLibError &) {
        throw;
    } catch (const CoreLibPanic &) {
        throw;
    } catch (const CoreLibHandleDisposed &) {
        throw; // a guard of the caller's own, raised before anything was sent
    } catch (const std::exception &e) {
        throw syncAbort(QString::fromUtf8(e.what()));
    } catch (...) {
        throw syncAbort(QStringLiteral("unknown failure"));
    }
    // Stands before the length checks so that a malformed reply is given back too.
    const SyncReplyGuard guard(freeReply, reply);
    if (reply.len < 0)
        throw WireError(WireError::Kind::NegativeCount, "reply length is negative");
    // A length of 0 with null data passes both checks and reaches the decoder as an empty reply.
    if (reply.len > 0 && !reply.data)
        throw WireError(WireError::Kind::Truncated, "reply has a length but no bytes");
    // Read in place: every value the decoders take out is a copy.
    CoreLibReply::decodeSingle(reply.data, reply.len, hasErrorDecoder, onSuccess);
}

// Only a failure found in the reply is reported there; one while writing or dispatching still
// throws to the caller of this method.
void CoreLibExecutor::startStream(int32_t callId, const ArgumentWriter &writeArguments,
                                  bool hasErrorDecoder) {
    // Nobody waits for the start call; its failure can only go to the
    // application's handler of uncaught errors.
    dispatchAsync(callId, writeArguments, [hasErrorDecoder](const QByteArray &reply) {
        try {
            CoreLibReply::decodeSingle(reply, hasErrorDecoder, {});
        } catch (...) {
            CoreLibUncaught::report(std::current_exception());
        }
    });
}
