#pragma once

#include <QString>

// What the platform knows about the installed application.
struct PackageInfo {
    QString appName;
    QString packageName;
    QString version;
    QString buildNumber;
};
