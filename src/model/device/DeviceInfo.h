#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// What the operating system tells about this device, as named values in the
// order the platform layer reads them. Values may be of any type; the device
// description keeps only those with a JSON form.
class DeviceInfo {
public:
    using Entry = QPair<QString, QVariant>;

    DeviceInfo() = default;
    explicit DeviceInfo(QList<Entry> entries) : _entries(std::move(entries)) {}

    const QList<Entry> &entries() const { return _entries; }
    QVariant value(const QString &key) const;

    // "windows", "macos" or "linux": the platform this build runs on.
    static QString platform();

    // Reads the running device: on Linux the os-release file and QSysInfo.
    static DeviceInfo read();

    // The os-release members (freedesktop.org format) under their camel-case
    // names, followed by what QSysInfo adds about the machine.
    static DeviceInfo fromOsRelease(const QString &osReleaseText);

private:
    QList<Entry> _entries;
};
