#pragma once

#include "ffi/api/types/Cipher.h"
#include "ffi/api/types/KeyDerivation.h"
#include "settings/danger_zone/DangerZoneChange.h"

#include "model/user/User.h"

#include <QPointer>

#include <optional>

class AppModel;
class DialogRoute;

// The changes themselves, each a task of its own values, so that it runs to
// its end whatever happens to the dialog that started it.
namespace DangerZoneTasks {

// The account password, then its copies: the one in the secure storage (when
// the account signs in by device) and the one in the core library's
// keyring. A copy that cannot be updated is a warning, never a failure: the
// password has changed by then. A stored copy that could not be replaced
// turns device sign-in off, so that sign-in asks for the new password.
// unableToStore is the warning when the stored copy could not be replaced.
DangerZoneTask changePassword(QPointer<User> user, AppModel *model, QString newPassword,
                              QString unableToStore);
// The copies alone, once the account's password is `password` (changed here
// or taken from a change made on another device), as changePassword updates
// them.
QCoro::Task<DangerZoneOutcome> keepPasswordCopies(AppModel *model, QString address,
                                                  QString password, QString unableToStore);

// The cipher always, the key derivation only when it changes; then the
// folders are read again.
DangerZoneTask updateCipher(QPointer<User> user, QString accountPassword, Cipher cipher,
                            std::optional<KeyDerivation> kdf);

DangerZoneTask compactAccount(QPointer<User> user);

// Deletes the account, then forgets it: out of the account list, signed out,
// the dialog closed, the first screen chosen again, and the stored password
// removed. When the deletion fails, the list is read again: an account that
// is gone all the same is forgotten as above, with the failure as a warning.
// deletedText confirms the deletion in the success toast.
DangerZoneTask deleteAccount(QPointer<User> user, AppModel *model, QPointer<DialogRoute> dialog,
                             QString deletedText);

} // namespace DangerZoneTasks
