/*
 * Builds the devices location and its parameter map from one optional id, so both agree on whether
 * a device is chosen.
 */
#include "navigation/AccountDevicesRoute.h"

AccountDevicesRoute::AccountDevicesRoute(std::optional<QString> publicId)
    : _publicId(std::move(publicId)) {}

Location AccountDevicesRoute::uri() const {
    QStringList segments{QStringLiteral("settings"), QStringLiteral("account"),
                         QStringLiteral("devices")};
    // An id "a1" gives the segments settings, account, devices, a1.
    if (_publicId)
        segments.append(*_publicId);
    return Location(std::move(segments));
}

QHash<QString, QString> AccountDevicesRoute::parameters() const {
    if (!_publicId)
        return {};
    return {{deviceParameter, *_publicId}};
}
