#include "model/BuildNumber.h"

#include "model/build/PackageData.h"

BuildNumber::BuildNumber(const PackageData &package) : _package(package) {}

QString BuildNumber::current() const {
    return _package.packageInfo().buildNumber;
}
