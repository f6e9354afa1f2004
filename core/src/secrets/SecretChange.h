#pragma once

#include "ffi/api/types/Secret.h"
#include "ffi/api/types/SecretMeta.h"

#include <QUuid>

#include <optional>

namespace tvmcore {

// One committed change of a secret, for whatever keeps a view of the
// secrets (the search index): where the secret was and what it was before,
// where it is and what it is after. A creation has no `before`, a deletion
// no `after`; a move has both, in different folders.
struct SecretChange {
    struct Place {
        QUuid folderId;
        SecretMeta meta;
        Secret secret;
    };
    QUuid secretId;
    std::optional<Place> before;
    std::optional<Place> after;
};

} // namespace tvmcore
