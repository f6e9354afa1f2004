#include "secrets/SecretChangeStream.h"

#include "account/AccountSession.h"
#include "account/CoreAccount.h"
#include "dispatch/CallFailure.h"
#include "dispatch/StreamSink.h"
#include "exec/Strand.h"
#include "ffi/codec/ValueCodec.h"
#include "secrets/SecretFiles.h"
#include "sync/SyncEngine.h"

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

SecretChangeStream::SecretChangeStream(CoreAccount &account, StreamSink &sink)
    : _account(account), _sink(sink), _intake(FileStore(_account.session()->directory())) {}

bool SecretChangeStream::send(const FileProgressEvent &event) {
    WireWriter writer;
    tvm::wire::write(writer, event);
    return _sink.event(writer.bytes());
}

void SecretChangeStream::takeFiles(Secret &secret) {
    _intake.take(
        secret,
        [&](const QString &name) {
            if (!send(FileProgressEvent_Write{.name = name}))
                throw cancelled();
        },
        [&] { return !_sink.cancelled(); });
}

void SecretChangeStream::commit(const Change &change) {
    using Done = std::pair<SecretEditor::Outcome, SyncResult>;
    auto promise = std::make_shared<std::promise<Done>>();
    std::future<Done> result = promise->get_future();
    // This thread waits for the task, so the task may use its references.
    const bool queued = _account.strand()->post([this, &change, promise] {
        try {
            const std::shared_ptr<AccountSession> session = _account.session();
            if (_sink.cancelled())
                throw cancelled();
            SecretFiles::tidyOnce(*session);
            SecretEditor editor(*session);
            SecretEditor::Outcome outcome = change(editor);
            // The change is kept whatever the servers answer; a sync that
            // cannot even start leaves the next one to push it.
            SyncResult synced;
            try {
                synced = SyncEngine(*session).syncAll(false);
            } catch (const std::exception &) {
            }
            promise->set_value(Done(std::move(outcome), std::move(synced)));
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    if (!queued)
        throw shuttingDown();
    SecretEditor::Outcome outcome;
    SyncResult synced;
    try {
        const CoreAccount::StrandWait waiting(_account);
        std::tie(outcome, synced) = result.get();
    } catch (const std::future_error &) {
        throw shuttingDown(); // the pool stopped before the task ran
    }
    for (const FileProgressEvent &event : outcome.events)
        if (!send(event))
            return;
    send(FileProgressEvent_Done{.folderId = outcome.folderId,
                                .secretId = outcome.secretId,
                                .syncResult = std::move(synced)});
}

} // namespace tvmcore
