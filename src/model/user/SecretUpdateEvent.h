#pragma once

#include "ffi/api/types/SecretData.h"

#include <QUuid>

#include <optional>

// A secret of a folder was changed. A change that arrived through a sync
// carries neither the old nor the new secret.
struct SecretUpdateEvent {
    QUuid folderId;
    QUuid secretId;
    std::optional<SecretData> oldData;
    std::optional<SecretData> newData;

    // True when either secret is absent, else when the labels differ.
    bool labelWasChanged() const {
        return !oldData || !newData || oldData->meta.label != newData->meta.label;
    }
};
