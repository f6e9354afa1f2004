#include "secrets/SecretChangeStream.h"

#include "account/AccountSession.h"
#include "account/CoreAccount.h"
#include "dispatch/CallContext.h"
#include "dispatch/CallFailure.h"
#include "dispatch/StreamSink.h"
#include "exec/Strand.h"
#include "ffi/codec/ValueCodec.h"
#include "secrets/SecretFiles.h"

#include <future>

namespace tvmcore {
namespace {

CallFailure shuttingDown() {
    return CallFailure(QStringLiteral("The core library is shutting down."));
}

CallFailure cancelled() {
    return CallFailure(QStringLiteral("The change was cancelled."));
}

} // namespace

SecretChangeStream::SecretChangeStream(CallContext &ctx)
    : _ctx(ctx), _account(ctx.receiver<CoreAccount>()),
      _intake(FileStore(_account.session()->directory())) {}

bool SecretChangeStream::send(const FileProgressEvent &event) {
    WireWriter writer;
    tvm::wire::write(writer, event);
    return _ctx.sink().event(writer.bytes());
}

void SecretChangeStream::takeFiles(Secret &secret) {
    StreamSink &sink = _ctx.sink();
    _intake.take(
        secret,
        [&](const QString &name) {
            if (!send(FileProgressEvent_Write{.name = name}))
                throw cancelled();
        },
        [&] { return !sink.cancelled(); });
}

void SecretChangeStream::commit(const Change &change) {
    auto promise = std::make_shared<std::promise<SecretEditor::Outcome>>();
    std::future<SecretEditor::Outcome> result = promise->get_future();
    // This thread waits for the task, so the task may use its references.
    const bool queued = _account.strand()->post([this, &change, promise] {
        try {
            const std::shared_ptr<AccountSession> session = _account.session();
            if (_ctx.sink().cancelled())
                throw cancelled();
            SecretFiles::tidyOnce(*session);
            SecretEditor editor(*session);
            promise->set_value(change(editor));
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    if (!queued)
        throw shuttingDown();
    SecretEditor::Outcome outcome;
    try {
        outcome = result.get();
    } catch (const std::future_error &) {
        throw shuttingDown(); // the pool stopped before the task ran
    }
    for (const FileProgressEvent &event : outcome.events)
        if (!send(event))
            return;
    send(FileProgressEvent_Done{
        .folderId = outcome.folderId, .secretId = outcome.secretId, .syncResult = SyncResult{}});
}

} // namespace tvmcore
