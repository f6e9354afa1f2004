#pragma once

#include <QDBusArgument>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

// The structures of polkit's Authority.CheckAuthorization call on D-Bus.

// The subject whose authorisation is checked: (sa{sv}).
struct PolkitSubject {
    QString kind;
    QVariantMap details;
};

// The answer: (bba{ss}).
struct PolkitAuthorizationResult {
    bool isAuthorized = false;
    bool isChallenge = false;
    QMap<QString, QString> details;
};

using PolkitDetails = QMap<QString, QString>;

QDBusArgument &operator<<(QDBusArgument &argument, const PolkitSubject &subject);
const QDBusArgument &operator>>(const QDBusArgument &argument, PolkitSubject &subject);
QDBusArgument &operator<<(QDBusArgument &argument, const PolkitAuthorizationResult &result);
const QDBusArgument &operator>>(const QDBusArgument &argument, PolkitAuthorizationResult &result);

// Registers the types with QtDBus; safe to call more than once.
void registerPolkitTypes();

Q_DECLARE_METATYPE(PolkitSubject)
Q_DECLARE_METATYPE(PolkitAuthorizationResult)
