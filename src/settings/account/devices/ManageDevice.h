#pragma once

#include "ffi/api/types/TrustedDevice.h"
#include "model/OrderedJson.h"
#include "model/device/FullDeviceInfo.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class User;

// A device description read once: its members in the order written, and the
// reader over them. A description that is not a JSON object has neither.
struct ParsedDevice {
    std::optional<OrderedJson> json;
    FullDeviceInfo info{QJsonObject()};

    static ParsedDevice parse(const QString &description);
};

// The description in full, behind "Show details": indented by two spaces per
// level with its members in their order (the raw text when it is not JSON),
// and the time the device was added.
class DeviceDetails : public QWidget {
    Q_OBJECT
public:
    DeviceDetails(TrustedDevice device, const ParsedDevice &parsed, QWidget *parent = nullptr);

    const QString &detailsText() const { return _details; }
    bool detailsVisible() const { return _visible; }

private:
    void toggle();

    TrustedDevice _device;
    QString _details;
    bool _visible = false;
    QPushButton *_toggle;
    QWidget *_panel;
};

// One trusted device: its names, "Current device" for the device this runs
// on, a revoke button for any other, and its details. Empty when the account
// trusts no device of that public id.
class ManageDevice : public QWidget {
    Q_OBJECT
public:
    ManageDevice(User &user, const QString &publicId, QWidget *parent = nullptr);

private:
    static QCoro::Task<void> revoke(QPointer<ManageDevice> self, QPointer<User> user,
                                    TrustedDevice device);
};
