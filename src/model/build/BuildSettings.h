#pragma once

#include <QString>
#include <QUrl>

// Values fixed when the application is built (CMake cache variables).
class BuildSettings {
public:
    // The application's name as people see it: window title, logo, the
    // organisation its settings are stored under.
    static QString appTitle();
    static QString version();
    static QString buildNumber();
    static QString packageName();
    // The error-report service's base URL; empty when the build has none.
    static QUrl errorReportEndpoint();
    // The maker's web site, where the legal pages and the documentation
    // live; always an https address.
    static QUrl websiteUrl();
    // The maker's e-mail addresses for general enquiries, support and
    // vulnerability reports; plain addresses, checked when configuring.
    static QString contactGeneral();
    static QString contactSupport();
    static QString contactSecurity();
    // From the build type: Release, RelWithDebInfo and MinSizeRel are release
    // builds; every other build type is a test build.
    static bool isReleaseBuild();
    static bool isTestBuild();
};
