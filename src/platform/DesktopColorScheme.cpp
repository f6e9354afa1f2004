#include "platform/DesktopColorScheme.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QPalette>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// The portal answers a short local read at once; a stuck one must not
// leave the fallback in doubt for long.
constexpr int readTimeoutMs = 3000;

// Read wraps the value in one more variant than ReadOne does.
QVariant unwrap(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

DesktopColorScheme::DesktopColorScheme(QDBusConnection bus, QObject *parent)
    : QObject(parent), _bus(std::move(bus)) {
    _paletteDark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    if (!_bus.isConnected()) {
        settle();
        return;
    }
    // QDBusConnection::connect takes the receiving slot by name only, and
    // finds its parameter types by name: QDBusVariant must be known by then.
    qRegisterMetaType<QDBusVariant>();
    _bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                 this, SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    read(QStringLiteral("ReadOne"));
}

DesktopColorScheme &DesktopColorScheme::instance() {
    // Lives until the process ends, past the application object.
    static auto *scheme = new DesktopColorScheme();
    return *scheme;
}

bool DesktopColorScheme::prefersDark() const {
    return _portalDark.value_or(_paletteDark);
}

void DesktopColorScheme::takePortalValue(uint value) {
    const bool before = prefersDark();
    if (value == 1)
        _portalDark = true;
    else if (value == 2)
        _portalDark = false;
    else
        _portalDark.reset();
    if (prefersDark() != before)
        emit changed();
}

void DesktopColorScheme::onSettingChanged(const QString &group, const QString &key,
                                          const QDBusVariant &value) {
    if (group != appearance || key != colorSchemeKey)
        return;
    const QVariant scheme = unwrap(value.variant());
    takePortalValue(scheme.canConvert<uint>() ? scheme.toUInt() : 0);
}

void DesktopColorScheme::read(const QString &method) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    call << appearance << colorSchemeKey;
    auto *watcher = new QDBusPendingCallWatcher(_bus.asyncCall(call, readTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusMessage reply = finished->reply();
                if (reply.type() == QDBusMessage::ErrorMessage) {
                    // Portals before version 2 only have Read.
                    if (method == QLatin1String("ReadOne") &&
                        reply.errorName() ==
                            QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) {
                        read(QStringLiteral("Read"));
                        return;
                    }
                    settle();
                    return;
                }
                const QVariant scheme =
                    reply.arguments().isEmpty() ? QVariant() : unwrap(reply.arguments().first());
                takePortalValue(scheme.canConvert<uint>() ? scheme.toUInt() : 0);
                settle();
            });
}

void DesktopColorScheme::settle() {
    _settled = true;
}
