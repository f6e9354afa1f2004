#pragma once

#include "model/SetOnce.h"
#include "model/build/PackageInfo.h"

// The package information of this process, read once at start-up; error
// reports carry it and the software update compares its build number.
class PackageData {
public:
    static PackageData &instance();

    // Reads the package information; a second call throws SetOnceError.
    void initialize();
    void initialize(PackageInfo info);

    // Throws SetOnceError before initialize().
    const PackageInfo &packageInfo() const { return _packageInfo.get(); }
    bool isInitialized() const { return _packageInfo.isSet(); }

    // The information of the running build.
    static PackageInfo readFromPlatform();

private:
    SetOnce<PackageInfo> _packageInfo{"packageInfo"};
};
