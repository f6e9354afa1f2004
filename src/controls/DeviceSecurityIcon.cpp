/*
 * Picks a glyph by security type and fixes its size and colour at construction.
 */
#include "controls/DeviceSecurityIcon.h"

DeviceSecurityIcon::DeviceSecurityIcon(DeviceSecurityType type, const QColor &color,
                                       QWidget *parent)
    : GlyphIcon(glyphFor(type), parent) {
    setObjectName(QStringLiteral("device-security-icon"));
    setPixelSize(pixelSize);
    setColor(color);
}

// Static because it runs for the base constructor's argument. Unsupported and unlisted values
// share the last return.
char32_t DeviceSecurityIcon::glyphFor(DeviceSecurityType type) {
    switch (type) {
    case DeviceSecurityType::biometric:
        return 0xF0D3;
    case DeviceSecurityType::pin:
        return 0xE0BC; // dial pad
    case DeviceSecurityType::unsupported:
        break;
    }
    return 0xF014;
}
