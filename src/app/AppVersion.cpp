#include "app/AppVersion.h"

#include "app/PackageData.h"
#include "model/ports/MessageCatalogue.h"

QString appVersion(const MessageCatalogue &messages) {
    const PackageInfo &info = PackageData::instance().packageInfo();
    return messages.message(QStringLiteral("applicationVersion"), {info.version, info.buildNumber});
}

QString appNameVersion(const std::optional<QString> &name) {
    if (name)
        return *name;
    return PackageData::instance().packageInfo().appName;
}
