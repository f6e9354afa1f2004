#pragma once

#include "platform/LocalAuthentication.h"

#include <QDBusConnection>

#include <chrono>

// Owner verification on Linux through polkit on the system bus: the owner
// proves presence with their own password (or whatever PAM asks for, a
// fingerprint included) for an action of ours whose policy says "auth_self".
// Without a system bus, polkit or our installed action, the device reports
// itself unsupported and nothing is prompted.
class PolkitLocalAuthentication : public LocalAuthentication {
public:
    static inline const QString defaultActionId = QStringLiteral("org.tolvenmarrisca.verify-owner");

    explicit PolkitLocalAuthentication(QDBusConnection bus = QDBusConnection::systemBus(),
                                       QString actionId = defaultActionId);

    // polkit cannot tell how the owner will be asked.
    QCoro::Task<bool> canCheckBiometrics() override;
    QCoro::Task<bool> isDeviceSupported() override;
    // polkit shows the message of the installed action: it takes a message
    // from privileged callers only, so the reason stays with us.
    QCoro::Task<bool> authenticate(QString reason) override;

    void setPromptTimeout(std::chrono::milliseconds timeout) { _promptTimeout = timeout; }

private:
    QDBusConnection _bus;
    QString _actionId;
    std::chrono::milliseconds _promptTimeout{std::chrono::minutes(5)};
};
