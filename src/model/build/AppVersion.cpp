/*
 * Builds display text from the process-wide package information.
 */
#include "model/build/AppVersion.h"

#include "l10n/AppLocalizations.h"
#include "model/build/PackageData.h"

QString appVersion(const AppLocalizations &messages) {
    const PackageInfo &info = PackageData::instance().packageInfo();
    return messages.applicationVersion(info.version, info.buildNumber);
}

// A given name is returned even when it is empty, and the package information is then not touched.
QString appNameVersion(const std::optional<QString> &name) {
    if (name)
        return *name;
    return PackageData::instance().packageInfo().appName;
}
