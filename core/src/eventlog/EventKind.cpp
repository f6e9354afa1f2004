/*
 * Checks stored event numbers and sorts the kinds into folder events, those that carry a secret
 * and those that remove one. It also maps each kind to the type the application sees, where a move
 * looks like a creation or a deletion.
 */
#include "eventlog/EventKind.h"

namespace tvmcore {

std::optional<EventKind> eventKindFromNumber(int64_t number) {
    // Compared at 64 bits, before any narrowing: 4294967296 cast to 32 bits first would pass for
    // 0, CreateFolder. The unused number 3 gives nothing, like any other unknown one.
    switch (number) {
    case int64_t(EventKind::CreateFolder):
    case int64_t(EventKind::RenameFolder):
    case int64_t(EventKind::SetFolderFlags):
    case int64_t(EventKind::CreateSecret):
    case int64_t(EventKind::UpdateSecret):
    case int64_t(EventKind::DeleteSecret):
    case int64_t(EventKind::MoveSecretIn):
    case int64_t(EventKind::MoveSecretOut):
        return EventKind(number);
    default:
        return std::nullopt;
    }
}

bool isFolderEvent(EventKind kind) {
    return kind == EventKind::CreateFolder || kind == EventKind::RenameFolder ||
           kind == EventKind::SetFolderFlags;
}

bool carriesSecret(EventKind kind) {
    return kind == EventKind::CreateSecret || kind == EventKind::UpdateSecret ||
           kind == EventKind::MoveSecretIn;
}

bool removesSecret(EventKind kind) {
    return kind == EventKind::DeleteSecret || kind == EventKind::MoveSecretOut;
}

EventLogType wireType(EventKind kind, const QUuid &secretId) {
    switch (kind) {
    case EventKind::CreateFolder:
        return EventLogType_CreateVault{};
    case EventKind::RenameFolder:
        return EventLogType_SetVaultName{};
    case EventKind::SetFolderFlags:
        return EventLogType_SetVaultFlags{};
    case EventKind::CreateSecret:
    // A secret moved in is new to this folder's log, so it shares the creation's type.
    case EventKind::MoveSecretIn:
        return EventLogType_CreateSecret{.field0 = secretId};
    case EventKind::UpdateSecret:
        return EventLogType_UpdateSecret{.field0 = secretId};
    case EventKind::DeleteSecret:
    case EventKind::MoveSecretOut:
        return EventLogType_DeleteSecret{.field0 = secretId};
    }
    // Reached only by a value that is no enumerator, which eventKindFromNumber does not return.
    return EventLogType_CreateVault{};
}

} // namespace tvmcore
