/*
 * Turns a device description into the lines shown for it, with a given title for descriptions that
 * yield none, and makes the chip for the current device.
 */
#include "settings/account/devices/DeviceTexts.h"

#include "controls/TagChip.h"
#include "l10n/AppLocalizations.h"

#include <stdexcept>

DeviceTexts DeviceTexts::of(const FullDeviceInfo &info, const QString &fallback) {
    DeviceTexts texts;
    try {
        const QString machine = info.machine();
        const std::optional<QString> name = info.computerName();
        texts.title = name ? *name : machine;
        if (name)
            texts.subtitle = machine;
        texts.operatingSystem = info.operatingSystem();
    } catch (const std::invalid_argument &) {
        // Drops a title already set when a later read throws, so the fallback applies.
        texts = DeviceTexts{};
    }
    // An empty computer name also gets the fallback, keeping the machine as subtitle.
    if (texts.title.isEmpty())
        texts.title = fallback;
    return texts;
}

QWidget *currentDeviceChip(const AppLocalizations &texts) {
    auto *chip = new TagChip(texts.currentDevice());
    chip->setObjectName(QStringLiteral("device:current"));
    return chip;
}
