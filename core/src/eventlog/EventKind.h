#pragma once

#include "ffi/api/types/EventLogType.h"

#include <QUuid>

#include <cstdint>
#include <optional>

namespace tvmcore {

// What one event of a folder's log did, as stored (the numbers are on disk
// and in the commit hashes: never renumber). A move is two events: out of
// the first folder and into the second, which the application sees as a
// deletion and a creation.
enum class EventKind : int32_t {
    CreateFolder = 0,
    RenameFolder = 1,
    SetFolderFlags = 2,
    CreateSecret = 4,
    UpdateSecret = 5,
    DeleteSecret = 6,
    MoveSecretIn = 7,
    MoveSecretOut = 8,
};

// Nothing for a number that names no kind (a damaged row).
std::optional<EventKind> eventKindFromNumber(int64_t number);
bool isFolderEvent(EventKind kind);
// The kinds whose snapshot is the secret as it stands after the event.
bool carriesSecret(EventKind kind);
// The kinds after which the secret is no longer in the folder.
bool removesSecret(EventKind kind);
// The event as the application sees it; `secretId` is ignored for folder events.
EventLogType wireType(EventKind kind, const QUuid &secretId);

} // namespace tvmcore
