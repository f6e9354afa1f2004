/*
 * Passes the address and the new password on in one call; nothing comes back, so callers cannot
 * tell whether an entry existed.
 */
#include "ffi/api/keyring/KeyringApi.h"

#include "ffi/CoreLibApi.h"

namespace tvm::keyring {

void updateKeyringPasswordIfExists(const QString &address, const QString &password) {
    CoreLibApi::apiKeyringUpdateKeyringPasswordIfExists(address, password);
}

} // namespace tvm::keyring
