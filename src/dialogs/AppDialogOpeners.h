#pragma once

#include "model/ports/DialogOpeners.h"

// The model's way to the dialogs, over the main navigator.
class AppDialogOpeners : public DialogOpeners {
public:
    QCoro::Task<ProgressRun> openProgressOverlayDialog(std::vector<ProgressTask> tasks,
                                                       QString title) override;
    QCoro::Task<bool> openAppLinkNavigateDialog(QUrl incoming) override;
    QCoro::Task<void> openAccountLockedDialog() override;
    QCoro::Task<void> openFileMissingDialog(QString path, QString name) override;
    // The include-logs choice the dialog closed with; nothing when it was
    // closed by a tap beside it.
    QCoro::Task<std::optional<bool>> openErrorReportDialog(bool includeLogs,
                                                           OrderedJson report) override;
    QCoro::Task<void> openReleaseNotesDialog(QUrl releaseNotes, QString version) override;
};
