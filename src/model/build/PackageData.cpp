/*
 * Fills a process-wide, set-once record from the build settings and the Qt application object.
 */
#include "model/build/PackageData.h"

#include "model/build/BuildSettings.h"

#include <QCoreApplication>

PackageData &PackageData::instance() {
    static PackageData data;
    return data;
}

void PackageData::initialize() {
    initialize(readFromPlatform());
}

void PackageData::initialize(PackageInfo info) {
    _packageInfo.set(std::move(info));
}

PackageInfo PackageData::readFromPlatform() {
    PackageInfo info;
    // Comes from the running application object, so the name has to be set there before
    // initialize() is called.
    info.appName = QCoreApplication::applicationName();
    info.packageName = BuildSettings::packageName();
    info.version = BuildSettings::version();
    info.buildNumber = BuildSettings::buildNumber();
    return info;
}
