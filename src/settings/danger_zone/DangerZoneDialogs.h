#pragma once

#include <QCoro/QCoroTask>

class AppModel;
class DangerZoneDialog;
class FileDialogs;
class User;

// The four account-wide changes, each in a full-screen dialog on the main
// navigator, built inside its user guard: nothing while signed out. Each
// answers once its dialog has closed; the change itself may still run then.
QCoro::Task<void> openChangePasswordDialog();
QCoro::Task<void> openUpdateCipherDialog();
QCoro::Task<void> openCompactAccountDialog();
QCoro::Task<void> openDeleteAccountDialog();

// The dialogs themselves, for the openers and for hosts that place them.
// fileDialogs: the backup offer's save dialog, the platform's when null.
namespace DangerZoneDialogs {
DangerZoneDialog *changePassword(User &user, AppModel &model, FileDialogs *fileDialogs = nullptr);
DangerZoneDialog *updateCipher(User &user, AppModel &model, FileDialogs *fileDialogs = nullptr);
DangerZoneDialog *compactAccount(User &user, AppModel &model, FileDialogs *fileDialogs = nullptr);
DangerZoneDialog *deleteAccount(User &user, AppModel &model, FileDialogs *fileDialogs = nullptr);
} // namespace DangerZoneDialogs
