#pragma once

#include "icons/GlyphIcon.h"

#include <QJsonObject>

// The icon of a device, chosen from its parsed device description (the
// members "platform" and "isIpad").
class DeviceIcon : public GlyphIcon {
    Q_OBJECT
public:
    explicit DeviceIcon(const QJsonObject &description, QWidget *parent = nullptr);

    void setDevice(const QJsonObject &description);

    static char32_t codePointFor(const QJsonObject &description);
};
