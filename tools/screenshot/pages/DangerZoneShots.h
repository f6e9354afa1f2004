#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// The four account-wide changes of the application page, over its signed-in
// account (the first --signup), each behind a flag of its own:
//   --change-password-dialog STEP   --update-cipher-dialog STEP
//   --compact-account-dialog STEP   --delete-account-dialog STEP
// STEP "password" shows the password step; "next" types the account's
// password and shows the step after it.
QCoro::Task<void> openDangerZoneDialog(QString which, QString step);
