#include "model/device/FullDeviceInfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QStringList>

#include <stdexcept>

namespace {

// A member's text; numbers and booleans read as their JSON text.
QString textOf(const QJsonValue &value) {
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return {};
}

bool present(const QJsonObject &data, const QString &key) {
    const QJsonValue value = data.value(key);
    return !value.isUndefined() && !value.isNull();
}

} // namespace

FullDeviceInfo FullDeviceInfo::fromJson(const QString &text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw std::invalid_argument("the device description is not a JSON object");
    return FullDeviceInfo(document.object());
}

QString FullDeviceInfo::platform() const {
    const QJsonValue value = _data.value(QStringLiteral("platform"));
    if (!value.isString())
        throw std::invalid_argument("the device description has no platform");
    return value.toString();
}

QString FullDeviceInfo::machine() const {
    const auto member = [this](const char *key) { return textOf(_data.value(QLatin1String(key))); };
    if ((isMacOS() || isIOS()) && present(_data, QStringLiteral("model")))
        return member("model");
    if (isAndroid() && present(_data, QStringLiteral("manufacturer")) &&
        present(_data, QStringLiteral("model")))
        return member("manufacturer") + QLatin1Char(' ') + member("model");
    if (isLinux())
        return present(_data, QStringLiteral("prettyName")) ? member("prettyName") : member("name");
    if (isWindows())
        return member("productName");
    return platform();
}

std::optional<QString> FullDeviceInfo::computerName() const {
    if ((isMacOS() || isWindows()) && present(_data, QStringLiteral("computerName")))
        return textOf(_data.value(QStringLiteral("computerName")));
    if (isIOS() && present(_data, QStringLiteral("utsname"))) {
        const QJsonValue nodename =
            _data.value(QStringLiteral("utsname")).toObject().value(QStringLiteral("nodename"));
        if (nodename.isUndefined() || nodename.isNull())
            return std::nullopt;
        return textOf(nodename);
    }
    if (isAndroid() && present(_data, QStringLiteral("host")))
        return textOf(_data.value(QStringLiteral("host")));
    return std::nullopt;
}

std::optional<QString> FullDeviceInfo::operatingSystem() const {
    if (isMacOS())
        return QStringLiteral("MacOS ") + textOf(_data.value(QStringLiteral("osRelease")));
    if (isIOS() && present(_data, QStringLiteral("systemName")))
        return textOf(_data.value(QStringLiteral("systemName"))) + QLatin1Char(' ') +
               textOf(_data.value(QStringLiteral("systemVersion")));
    if (isAndroid() && present(_data, QStringLiteral("version"))) {
        const QJsonValue release =
            _data.value(QStringLiteral("version")).toObject().value(QStringLiteral("release"));
        if (release.isUndefined() || release.isNull())
            return std::nullopt;
        return QStringLiteral("Android ") + textOf(release);
    }
    if (isLinux() && _data.value(QStringLiteral("idLike")).isArray()) {
        QStringList names;
        for (const QJsonValue &name : _data.value(QStringLiteral("idLike")).toArray())
            names.append(textOf(name));
        return names.join(QLatin1Char(' '));
    }
    return std::nullopt;
}
