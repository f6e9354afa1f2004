#pragma once

#include "model/device/DeviceSecurityType.h"

#include <QPushButton>

#include <functional>

// The "Unlock account" panel: the device's security icon over the text, on
// the surface 1 colour with round corners. A tap runs the action.
class DeviceAuthButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr QRgb lightColor = 0xFFC5C6D0;

    DeviceAuthButton(DeviceSecurityType type, std::function<void()> onPressed,
                     QWidget *parent = nullptr);

    // The panel is as large as its icon and text.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
};
