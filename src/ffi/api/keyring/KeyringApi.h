#pragma once

#include <QString>

namespace tvm::keyring {

// Replaces the platform keyring's password of the account, only where an
// entry exists; blocks until the core library answers.
void updateKeyringPasswordIfExists(const QString &address, const QString &password);

} // namespace tvm::keyring
