#pragma once

#include <QString>

class PackageData;

// The build number of the running package, as the update check sends it.
class BuildNumber {
public:
    explicit BuildNumber(const PackageData &package);

    // Throws SetOnceError while the package information is not read.
    QString current() const;

private:
    const PackageData &_package;
};
