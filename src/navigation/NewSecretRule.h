#pragma once

#include "ffi/api/types/SecretType.h"
#include "ffi/api/types/Summary.h"

#include <optional>

class UserFolders;

// What the add button of a list page does before it opens the new-secret
// page: the type it already knows, and which chooser it asks first.
struct NewSecretRule {
    std::optional<SecretType> type;
    bool askContactKind = false;
    bool askSecretType = false;

    // The page shows the folder `summary` or the type `typeId`, or neither.
    static NewSecretRule forPage(const std::optional<Summary> &summary, std::optional<int> typeId,
                                 const UserFolders &folders);
};
