#pragma once

#include "icons/GlyphIcon.h"
#include "model/device/DeviceSecurityType.h"

// The glyph of the way this device verifies its owner, 48 pixels high.
class DeviceSecurityIcon : public GlyphIcon {
    Q_OBJECT
public:
    static constexpr int pixelSize = 48;

    DeviceSecurityIcon(DeviceSecurityType type, const QColor &color, QWidget *parent = nullptr);

    static char32_t glyphFor(DeviceSecurityType type);
};
