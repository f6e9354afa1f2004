#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

// The account's system messages, full screen; guarded. Answers when closed.
QCoro::Task<void> openSystemMessagesDialog();
// The update panel, full screen, with the signed-in user if any. Returns at
// once; the dialog stays until closed.
void openSoftwareUpdateDialog();
// The release notes of an update. Returns at once.
QCoro::Task<void> openReleaseNotesDialog(QUrl notes, QString version);
