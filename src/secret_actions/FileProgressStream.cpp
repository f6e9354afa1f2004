#include "secret_actions/FileProgressStream.h"

#include "l10n/AppLocalizations.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"

#include <QCoro/QCoroFuture>
#include <QPromise>

#include <stdexcept>

namespace {

// The outcome of one reading; the first of done, error or end decides.
struct Reading {
    QPromise<SecretMutation> promise;
    bool over = false;

    void succeed(SecretMutation mutation) {
        if (over)
            return;
        over = true;
        promise.addResult(std::move(mutation));
        promise.finish();
    }
    void fail(std::exception_ptr error) {
        if (over)
            return;
        over = true;
        promise.setException(error);
        promise.finish();
    }
};

void reportStep(const ProgressCallback &step, const QString &text) {
    if (step)
        step(ProgressStep{text, std::nullopt, std::nullopt});
}

} // namespace

QCoro::Task<SecretMutation> listenFileProgressStream(QPointer<User> user,
                                                     CoreStream<FileProgressEvent> stream,
                                                     ProgressCallback step, SecretMeta meta,
                                                     QUuid assumedFolderId) {
    auto reading = std::make_shared<Reading>();
    reading->promise.start();
    QFuture<SecretMutation> ended = reading->promise.future();

    Subscription subscription = stream.listen(
        [reading, user, step, meta, assumedFolderId](const FileProgressEvent &event) {
            if (reading->over)
                return;
            if (const auto *write = event.as<FileProgressEvent_Write>()) {
                reportStep(step, AppContext::intl().encrypting(write->name));
            } else if (const auto *move = event.as<FileProgressEvent_Move>()) {
                reportStep(step, AppContext::intl().moving(move->name));
            } else if (const auto *removal = event.as<FileProgressEvent_Delete>()) {
                reportStep(step, AppContext::intl().deleting(removal->name));
            } else if (const auto *done = event.as<FileProgressEvent_Done>()) {
                if (user)
                    user->reportSyncFailures(done->syncResult);
                reading->succeed(SecretMutation{done->folderId.value_or(assumedFolderId),
                                                done->secretId.value_or(QUuid()), meta});
            }
        },
        [reading](std::exception_ptr error) { reading->fail(error); },
        [reading] {
            reading->fail(std::make_exception_ptr(
                std::runtime_error(fileProgressNeverCompleted.toStdString())));
        });
    // A failure throws out of the wait; the subscription then goes and
    // cancels whatever the stream still had, as it does after the done event.
    SecretMutation mutation = co_await ended;
    subscription.cancel();
    co_return mutation;
}
