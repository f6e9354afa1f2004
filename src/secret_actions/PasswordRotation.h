#pragma once

#include "ffi/api/types/Secret.h"
#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/Summary.h"
#include "secret_actions/SavedSecret.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class User;

// A rotated password and the save that stored it.
struct RotatedPassword {
    QString password;
    SavedSecret saved;
};

// The custom fields and comment of any secret.
const UserData &getUserData(const Secret &secret);

// Asks for a new password of a login or password secret in the rotation
// dialog and saves it, keeping every other field; the save counts as an
// edit (last update now). "Password rotated" on success; nothing when the
// dialog was cancelled or the save failed.
QCoro::Task<std::optional<RotatedPassword>> rotateLoginPassword(User &user, QString location,
                                                                Summary folder, SecretData secret);

// The same for one custom field, replaced in place by a password field. A
// field id that the secret does not have shows the banner and saves nothing.
QCoro::Task<std::optional<RotatedPassword>> rotateCustomFieldPassword(User &user, QString location,
                                                                      Summary folder,
                                                                      SecretData secret,
                                                                      QString fieldId);
