#pragma once

#include "model/device/FullDeviceInfo.h"

#include <QString>

#include <optional>

class AppLocalizations;
class QWidget;

// What the device screens show of a description: the title (the computer
// name, else the machine), the machine under it only when there is a
// computer name, and the operating system when known. A description
// without a platform has no machine; its title is then `fallback`.
struct DeviceTexts {
    QString title;
    std::optional<QString> subtitle;
    std::optional<QString> operatingSystem;

    static DeviceTexts of(const FullDeviceInfo &info, const QString &fallback);
};

// The chip "Current device" that marks the device the application runs on,
// in the device list and on the device's own page.
QWidget *currentDeviceChip(const AppLocalizations &texts);
