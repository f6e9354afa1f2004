/*
 * Names the platform and forwards the update check, the signature check and the restart to the
 * core library. The platform name is the default for the check's last argument, so callers
 * normally leave it out.
 */
#include "ffi/api/software_upgrade/SoftwareUpgradeApi.h"

#include "ffi/CoreLibApi.h"

#include <QSysInfo>

namespace tvm::software_upgrade {

// The preprocessor picks one branch, so on the three named systems the answer is fixed when the
// program is built.
QString currentPlatform() {
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("linux");
#else
    // Other systems are named at run time by Qt's kernel type, for instance "freebsd".
    return QSysInfo::kernelType();
#endif
}

QFuture<void> restartWindows() {
    return CoreLibApi::apiSoftwareUpgradeRestartWindows();
}

QFuture<UpdateStatus> updateCheck(const QString &buildNumber, const QString &channel,
                                  const QString &platform) {
    return CoreLibApi::apiSoftwareUpgradeUpdateCheck(buildNumber, channel, platform);
}

QFuture<bool> verifySignature(const QString &path, const QString &downloadUrl) {
    return CoreLibApi::apiSoftwareUpgradeVerifySignature(path, downloadUrl);
}

} // namespace tvm::software_upgrade
