#pragma once

#include "ffi/api/types/AccountInfo.h"
#include "ffi/api/types/Inventory.h"
#include "ffi/api/types/RestoreOptions.h"
#include "ffi/api/types/Summary.h"
#include "model/RestoreArchiveState.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <exception>
#include <optional>

class QWidget;
class User;

// One folder of an archive's inventory ticked or unticked.
struct SelectedState {
    Summary folder;
    bool selected = false;
};

// The inventory of the archive at `path`: the whole file goes to the core
// library, which needs no signed-in account for it. Failures pass on.
QCoro::Task<Inventory> readArchiveFile(QString path);

// Reads the archive for a dialog: its state, or nothing after the failure
// was shown in the banner of the context's frame.
QCoro::Task<std::optional<RestoreArchiveState>> readArchive(QString path,
                                                            QPointer<QWidget> context);

// Every folder of the inventory, in its order.
RestoreOptions allFolders(const Inventory &inventory);

// The folder choice: a ticked folder absent by id is appended, an unticked
// one present is removed; the rest keep their order.
RestoreOptions chooseFolder(const RestoreOptions &options, const SelectedState &choice);

// Imports the archive as a new account of this device: the account joins
// the device's list, the success toast shows, "/" follows and the context's
// dialog closes. A failure shows in the banner of the context's frame and
// changes nothing; true when imported.
QCoro::Task<bool> importArchive(RestoreArchiveState state, RestoreOptions options,
                                QPointer<QWidget> context);

// Restores the archive into the signed-in account with its (verified)
// password, and the password the archive was made with when the account's
// password has changed since, reloads the folders and counts, confirms with
// the success toast and goes to "/". A failure passes on, so that the
// restore ends with it.
QCoro::Task<void> restoreArchive(QPointer<User> user, RestoreArchiveState state,
                                 RestoreOptions options, QString password,
                                 std::optional<QString> archivePassword = std::nullopt);

// Whether a restore failed only because its password does not open the
// archive (an archive made before a password change).
bool archivePasswordRefused(std::exception_ptr error);
