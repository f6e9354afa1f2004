/*
 * Carries the model's dialog requests to the free functions of the same names and hands back their
 * results once the dialogs finish. The leading `::` is essential: without it each method would
 * call itself. Parameters taken by value live in the coroutine frame, so they last while a dialog
 * is open.
 */
#include "dialogs/AppDialogOpeners.h"

#include "dialogs/ErrorReportDialog.h"
#include "dialogs/OpenDialogs.h"
#include "dialogs/messages/MessageDialogs.h"
#include "model/OrderedJson.h"

#include <stdexcept>

QCoro::Task<ProgressRun>
AppDialogOpeners::openProgressOverlayDialog(std::vector<ProgressTask> tasks, QString title) {
    // An empty title becomes an absent one, so the dialog function receives no text rather than an
    // empty string.
    std::optional<QString> text;
    if (!title.isEmpty())
        text = title;
    ProgressRun run = co_await ::openProgressOverlayDialog(std::move(tasks), std::move(text));
    co_return run;
}

QCoro::Task<bool> AppDialogOpeners::openAppLinkNavigateDialog(QUrl incoming) {
    const bool confirmed = co_await ::openAppLinkNavigateDialog(incoming);
    co_return confirmed;
}

QCoro::Task<void> AppDialogOpeners::openAccountLockedDialog() {
    co_await ::openAccountLockedDialog();
}

QCoro::Task<void> AppDialogOpeners::openFileMissingDialog(QString path, QString name) {
    co_await ::openFileMissingDialog(path, name);
}

QCoro::Task<std::optional<bool>> AppDialogOpeners::openErrorReportDialog(bool includeLogs,
                                                                         OrderedJson report) {
    // Passed on unchanged, which keeps a missing choice distinct from false.
    const std::optional<bool> choice =
        co_await ::openErrorReportDialog(includeLogs, std::move(report));
    co_return choice;
}

QCoro::Task<void> AppDialogOpeners::openReleaseNotesDialog(QUrl releaseNotes, QString version) {
    QCoro::Task<void> opening =
        ::openReleaseNotesDialog(std::move(releaseNotes), std::move(version));
    co_await opening;
}
