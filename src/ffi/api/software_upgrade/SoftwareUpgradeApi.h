#pragma once

#include "ffi/api/types/UpdateStatus.h"

#include <QFuture>
#include <QString>

// Software updates: the check, the installer's signature and the restart.
namespace tvm::software_upgrade {

// The name of the platform this build runs on, as the update feed knows it:
// "windows", "linux" or "macos".
QString currentPlatform();

// Restarts the application after an installed update where the platform
// needs it (Windows); elsewhere the core library has nothing to do.
QFuture<void> restartWindows();
// The newest update for this build on `channel` (its wire name).
QFuture<UpdateStatus> updateCheck(const QString &buildNumber, const QString &channel,
                                  const QString &platform = currentPlatform());
// Whether the installer at `path` carries a valid signature for `downloadUrl`.
QFuture<bool> verifySignature(const QString &path, const QString &downloadUrl);

} // namespace tvm::software_upgrade
