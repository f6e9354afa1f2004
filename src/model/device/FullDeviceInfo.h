#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A reader over one device description, as the core library gives it for
// each trusted device of an account; the device screens show its texts.
class FullDeviceInfo {
public:
    explicit FullDeviceInfo(QJsonObject data) : _data(std::move(data)) {}

    // Throws std::invalid_argument for a text that is not a JSON object.
    static FullDeviceInfo fromJson(const QString &text);

    const QJsonObject &data() const { return _data; }

    // The "platform" member; throws std::invalid_argument when it is not a text.
    QString platform() const;
    bool isWindows() const { return platform() == QStringLiteral("windows"); }
    bool isMacOS() const { return platform() == QStringLiteral("macos"); }
    bool isLinux() const { return platform() == QStringLiteral("linux"); }
    bool isIOS() const { return platform() == QStringLiteral("ios"); }
    bool isAndroid() const { return platform() == QStringLiteral("android"); }
    bool isDesktop() const { return isMacOS() || isLinux() || isWindows(); }
    bool isIpad() const { return _data.value(QStringLiteral("isIpad")) == QJsonValue(true); }

    QString machine() const;
    std::optional<QString> computerName() const;
    std::optional<QString> operatingSystem() const;

private:
    QJsonObject _data;
};
