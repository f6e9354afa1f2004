#pragma once

#include "ffi/api/types/Secret.h"
#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/SecretMeta.h"
#include "ffi/api/types/Summary.h"
#include "model/user/User.h"

#include <QPointer>
#include <QString>

// Everything one save of an existing secret sends.
struct UpdateSecretRequest {
    // The signed-in account's user model; a save stops when it goes.
    QPointer<User> user;
    // The current location; it names the list shown.
    QString location;
    // The folder the secret lives in now.
    Summary folder;
    // The secret as loaded; its id must be present.
    SecretData secretData;
    // The new metadata and content.
    SecretMeta meta;
    Secret secret;
    // Where the secret shall live; the same folder unless the save moves it.
    Summary destination;
};
