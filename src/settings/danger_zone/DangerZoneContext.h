#pragma once

#include "model/user/User.h"

#include <QPointer>

class AppModel;
class FileDialogs;

// What every step of an account-wide change works with: the signed-in
// account, the application model (sign-in state, account list, preferences,
// device sign-in) and the save dialog of the backup offer.
struct DangerZoneContext {
    QPointer<User> user;
    AppModel *model = nullptr;
    // The platform's own dialogs when null.
    FileDialogs *fileDialogs = nullptr;
};
