#include "model/SyncResultExtension.h"

#include <algorithm>

bool SyncResultExtension::hasError(const SyncResult &result) {
    return std::any_of(
        result.remotes.begin(), result.remotes.end(),
        [](const RemoteResult &remote) { return remote.result.is<RemoteResultValue_Err>(); });
}
