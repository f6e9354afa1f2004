/*
 * Turns compile definitions into Qt values, so that callers depend on functions and not on macros.
 * The text macros must expand to string literals, because QStringLiteral accepts nothing else, and
 * the release flag must work in an integer comparison.
 */
#include "model/build/BuildSettings.h"

// The definitions come from src/CMakeLists.txt, for this file only, so that a
// changed setting rebuilds one unit.
#ifndef TVM_APP_VERSION
#error "TVM_APP_VERSION is set by the build"
#endif

QString BuildSettings::appTitle() {
    return QStringLiteral("Tolven Marrisca");
}

QString BuildSettings::version() {
    return QStringLiteral(TVM_APP_VERSION);
}

QString BuildSettings::buildNumber() {
    return QStringLiteral(TVM_APP_BUILD_NUMBER);
}

QString BuildSettings::packageName() {
    return QStringLiteral(TVM_APP_PACKAGE_NAME);
}

QUrl BuildSettings::errorReportEndpoint() {
    // Trimming comes before the test so that a definition of blanks alone also gives an empty
    // QUrl.
    const QString text = QStringLiteral(TVM_ERROR_REPORT_URL).trimmed();
    return text.isEmpty() ? QUrl() : QUrl(text);
}

QUrl BuildSettings::websiteUrl() {
    return QUrl(QStringLiteral(TVM_WEBSITE_URL));
}

QString BuildSettings::contactGeneral() {
    return QStringLiteral(TVM_CONTACT_GENERAL);
}

QString BuildSettings::contactSupport() {
    return QStringLiteral(TVM_CONTACT_SUPPORT);
}

QString BuildSettings::contactSecurity() {
    return QStringLiteral(TVM_CONTACT_SECURITY);
}

bool BuildSettings::isReleaseBuild() {
    return TVM_RELEASE_BUILD != 0;
}

bool BuildSettings::isTestBuild() {
    return !isReleaseBuild();
}
