#pragma once

#include "ffi/api/types/SecretMeta.h"

#include <QUuid>

// What a create or update of a secret hands back to the screen that asked.
struct SecretMutation {
    QUuid folderId;
    QUuid secretId;
    SecretMeta meta;
};
