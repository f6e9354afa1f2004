#pragma once

#include "navigation/DialogRoute.h"

#include "model/ports/ProgressTask.h"
#include <QCoro/QCoroTask>

#include <QString>
#include <QUrl>

#include <any>
#include <functional>
#include <optional>

class QWidget;

// The dialog value of a route's result: nothing when the dialog closed
// without one.
template <typename T> std::optional<T> dialogValue(const std::any &result) {
    if (!result.has_value())
        return std::nullopt;
    if (const auto *value = std::any_cast<T>(&result))
        return *value;
    if (const auto *value = std::any_cast<std::optional<T>>(&result))
        return *value;
    return std::nullopt;
}

// The body of a guarded dialog: built inside the user guard of the main
// navigator's application model, and nothing at all while signed out.
QWidget *guardedDialog(std::function<QWidget *(QWidget *parent)> build);

// Shows the alert titled title with the column as its body.
QCoro::Task<void> openAlert(QString title, QWidget *content);

// Runs the tasks in the progress overlay and answers every task's result,
// or the first outright failure. The overlay closes without an outcome
// only when the inactivity lock signs out meanwhile; that is answered as a
// failure too.
QCoro::Task<ProgressRun> openProgressOverlayDialog(std::vector<ProgressTask> tasks,
                                                   std::optional<QString> text = std::nullopt);

// Asks before an app link signs the person out; true when confirmed.
QCoro::Task<bool> openAppLinkNavigateDialog(QUrl link);

// Tells that the account is open in another window of this device.
QCoro::Task<void> openAccountLockedDialog();

// Tells that a secret's file is missing. It keeps the banner and menus.
QCoro::Task<void> openFileMissingDialog(QString path, QString name);
