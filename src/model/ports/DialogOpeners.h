#pragma once

#include "model/ports/ProgressTask.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

class OrderedJson;

// The modal dialogs that model code opens. The dialog framework implements
// it; each dialog is parented inside the application's scope.
class DialogOpeners {
public:
    virtual ~DialogOpeners() = default;

    // The progress overlay (not dismissible): runs the tasks in order and
    // answers their results, or the first failure.
    virtual QCoro::Task<ProgressRun> openProgressOverlayDialog(std::vector<ProgressTask> tasks,
                                                               QString title) = 0;

    // Asks to follow an app link that needs a sign-out; true when confirmed.
    virtual QCoro::Task<bool> openAppLinkNavigateDialog(QUrl incoming) = 0;

    // Tells that the account is open in another window of this device.
    virtual QCoro::Task<void> openAccountLockedDialog() = 0;

    // Tells that a secret's file is missing from the file storage.
    virtual QCoro::Task<void> openFileMissingDialog(QString path, QString name) = 0;

    // Shows the error report with its switch for the log lines; answers the
    // switch's value, or nothing when dismissed.
    virtual QCoro::Task<std::optional<bool>> openErrorReportDialog(bool includeLogs,
                                                                   OrderedJson report) = 0;

    // Fetches and shows the release notes of an update.
    virtual QCoro::Task<void> openReleaseNotesDialog(QUrl releaseNotes, QString version) = 0;
};
