#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

#include <optional>

// Whether the desktop prefers a dark or a light appearance. Qt 6.4 cannot
// tell, so this asks the XDG desktop portal for the "color-scheme" setting
// of "org.freedesktop.appearance" and follows its SettingChanged signal.
// Until the portal answers, and when there is no portal or it states no
// preference, the lightness of the desktop's window colour decides.
class DesktopColorScheme : public QObject {
    Q_OBJECT
public:
    // The palette fallback is read here, so create this before the
    // application puts a palette of its own in place.
    explicit DesktopColorScheme(QDBusConnection bus = QDBusConnection::sessionBus(),
                                QObject *parent = nullptr);

    // The process-wide instance on the session bus.
    static DesktopColorScheme &instance();

    bool prefersDark() const;
    // The portal's answer has arrived (or there is no portal to ask).
    bool isSettled() const { return _settled; }

    // Takes a color-scheme value as the portal states it: 1 prefers dark, 2
    // prefers light, 0 or anything else no preference.
    void takePortalValue(uint value);

signals:
    // The preference changed between dark and light.
    void changed();

private slots:
    // Receives the portal's SettingChanged signal.
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void read(const QString &method);
    void settle();

    QDBusConnection _bus;
    bool _paletteDark = false;
    std::optional<bool> _portalDark;
    bool _settled = false;
};
