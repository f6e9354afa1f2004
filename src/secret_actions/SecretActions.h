#pragma once

#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/Summary.h"
#include "secret_actions/NewSecret.h"
#include "secret_actions/SavedSecret.h"
#include "secret_actions/UpdateSecretRequest.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

class QWidget;
class User;

// The operations that change one secret, shared by every screen of the
// vault. Each runs the core library's call in the progress overlay; a
// failure shows in the red error banner and the operation answers nothing,
// with no list change, navigation or toast. On success the document counts
// are reloaded (not awaited), the list shown hears of the change, and the
// operation navigates and confirms where it says so. An operation whose user
// signs out meanwhile stops without touching anything.

// Creates the secrets in one overlay, one step each, in order; the overlay
// stops at the first failure. Every created secret is announced to the list
// shown. With navigate, the dialog that hosts the form (formDialog, when
// given) is closed and the first secret is opened under the list with the
// "Secret created" toast. Answers the first secret's id, or nothing when
// the overlay failed. The person needs no further verification to see the
// new secrets.
QCoro::Task<std::optional<QUuid>> createSecret(User &user, QString location, Summary folder,
                                               std::vector<NewSecret> secrets, bool navigate = true,
                                               QPointer<QWidget> formDialog = {});

// Saves an edit, moving the secret when the destination differs, and shows
// "Secret updated". Answers the folder it now lives in and the saved secret.
QCoro::Task<std::optional<SavedSecret>> updateSecret(UpdateSecretRequest request);
// The same without the toast (rotations, the favourite toggle).
QCoro::Task<std::optional<SavedSecret>> updateSecretQuiet(UpdateSecretRequest request);

// Confirms the name and the identity in the delete-secret dialog, then
// deletes. True when deleted, false when the dialog was dismissed, nothing
// when the deletion failed (banner). Neither navigates nor confirms.
QCoro::Task<std::optional<bool>> deleteSecret(User &user, QString location, Summary folder,
                                              SecretData secret);

// Moves the secret into the archive folder and opens it there ("Moved to
// archive"). True on success.
QCoro::Task<bool> archiveSecret(User &user, QString location, Summary folder, SecretData secret);
// Restores the secret from the archive (folder) to where the core library
// puts it and opens it there ("Restored from archive"). True on success.
QCoro::Task<bool> unarchiveSecret(User &user, QString location, Summary folder, SecretData secret);
// Moves the secret and opens it in the destination ("Secret moved to ...").
// True on success.
QCoro::Task<bool> moveSecret(User &user, QString location, Summary source, Summary destination,
                             SecretData secret);

// Creates one file secret per dropped path, favourites when dropped on the
// favourites list, without navigating. Paths that are not regular files are
// skipped silently. The drop zone shows failures after it has refreshed the
// page, so this fails instead of showing a banner: with the overlay's
// failure, or, after the rest were created, with one sentence naming the
// paths that vanished or could not be read.
QCoro::Task<void> uploadFiles(User *user, QString location, Summary folder, QStringList paths);
