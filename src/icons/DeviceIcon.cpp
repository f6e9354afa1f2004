/*
 * Picks a glyph from two members of a JSON description, for the constructor and setDevice alike.
 */
#include "icons/DeviceIcon.h"

DeviceIcon::DeviceIcon(const QJsonObject &description, QWidget *parent)
    : GlyphIcon(codePointFor(description), parent) {}

void DeviceIcon::setDevice(const QJsonObject &description) {
    setCodePoint(codePointFor(description));
}

char32_t DeviceIcon::codePointFor(const QJsonObject &description) {
    // A missing or non-string member matches none of the names below.
    const QString platform = description.value(QLatin1String("platform")).toString();
    if (platform == QLatin1String("windows") || platform == QLatin1String("macos") ||
        platform == QLatin1String("linux"))
        return 0xE31E;
    // Tested before "ios", so an iPad that reports "ios" gets 0xE32F and not 0xE325.
    if (description.value(QLatin1String("isIpad")).toBool(false))
        return 0xE32F;
    if (platform == QLatin1String("android"))
        return 0xE324;
    if (platform == QLatin1String("ios"))
        return 0xE325;
    return 0xE32C;
}
