/*
 * Derives a JSON description from the device information and keeps three set-once values: the raw
 * information, the JSON object and its indented text. All are filled together by initialize(), and
 * error reports get a reduced copy.
 */
#include "model/device/DeviceData.h"

// Keys are compared whole and case-sensitively: "id" is left out, while "idLike" and "versionId"
// stay in.
const QStringList DeviceData::identifyingKeys = {
    QStringLiteral("systemGUID"),
    QStringLiteral("identifierForVendor"),
    QStringLiteral("machineId"),
    QStringLiteral("userName"),
    QStringLiteral("deviceId"),
    QStringLiteral("registeredOwner"),
    QStringLiteral("productId"),
    QStringLiteral("digitalProductId"),
    QStringLiteral("id"),
    QStringLiteral("fingerprint"),
    QStringLiteral("display"),
    QStringLiteral("serialNumber"),
    QStringLiteral("systemFeatures"),
};

DeviceData &DeviceData::instance() {
    static DeviceData data;
    return data;
}

void DeviceData::initialize() {
    initialize(DeviceInfo::read());
}

void DeviceData::initialize(DeviceInfo info) {
    // The order matters: the description is built before info is moved away, and its text is made
    // before the description itself is moved.
    OrderedJson description = describe(info, DeviceInfo::platform());
    _deviceInfo.set(std::move(info));
    _deviceInfoJson.set(QString::fromUtf8(description.toJson(OrderedJson::Format::Indented)));
    _device.set(std::move(description));
}

OrderedJson DeviceData::reportDevice() const {
    OrderedJson copy = device();
    copy.remove(QStringLiteral("computerName"));
    return copy;
}

OrderedJson DeviceData::describe(const DeviceInfo &info, const QString &platform) {
    OrderedJson description = OrderedJson::object();
    description.insert(QStringLiteral("platform"), platform);
    for (const DeviceInfo::Entry &entry : info.entries()) {
        // An entry named "platform" is skipped so that it cannot compete with the value inserted
        // first.
        if (entry.first == QStringLiteral("platform") || identifyingKeys.contains(entry.first))
            continue;
        bool convertible = false;
        OrderedJson value = OrderedJson::fromVariant(entry.second, &convertible);
        if (convertible) // date-times have no JSON form and stay out
            description.insert(entry.first, std::move(value));
    }
    return description;
}
