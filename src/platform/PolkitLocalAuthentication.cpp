#include "platform/PolkitLocalAuthentication.h"

#include "platform/PolkitTypes.h"

#include <QCoro/QCoroSignal>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <stdexcept>

namespace {

const QString polkitService = QStringLiteral("org.freedesktop.PolicyKit1");
const QString authorityPath = QStringLiteral("/org/freedesktop/PolicyKit1/Authority");
const QString authorityInterface = QStringLiteral("org.freedesktop.PolicyKit1.Authority");

constexpr uint allowUserInteraction = 0x1;
constexpr std::chrono::milliseconds probeTimeout{5000};

struct CheckOutcome {
    bool failed = false;
    QString failure;
    PolkitAuthorizationResult result;
};

// One CheckAuthorization for ourselves, identified by our unique bus name:
// the subject polkit can tie to this process without races.
QCoro::Task<CheckOutcome> checkAuthorization(QDBusConnection bus, QString actionId, uint flags,
                                             std::chrono::milliseconds timeout) {
    registerPolkitTypes();
    if (!bus.isConnected())
        co_return CheckOutcome{true, QStringLiteral("no system bus"), {}};

    PolkitSubject subject{QStringLiteral("system-bus-name"),
                          {{QStringLiteral("name"), bus.baseService()}}};
    QDBusMessage call = QDBusMessage::createMethodCall(
        polkitService, authorityPath, authorityInterface, QStringLiteral("CheckAuthorization"));
    call << QVariant::fromValue(subject) << actionId << QVariant::fromValue(PolkitDetails{})
         << flags << QString();

    QDBusPendingCallWatcher watcher(bus.asyncCall(call, int(timeout.count())));
    co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);

    const QDBusPendingReply<PolkitAuthorizationResult> reply = watcher;
    if (reply.isError())
        co_return CheckOutcome{true, reply.error().message(), {}};
    co_return CheckOutcome{false, {}, reply.value()};
}

} // namespace

PolkitLocalAuthentication::PolkitLocalAuthentication(QDBusConnection bus, QString actionId)
    : _bus(std::move(bus)), _actionId(std::move(actionId)) {}

QCoro::Task<bool> PolkitLocalAuthentication::canCheckBiometrics() {
    co_return false;
}

QCoro::Task<bool> PolkitLocalAuthentication::isDeviceSupported() {
    // Without interaction polkit answers at once; an error means no polkit
    // or an action that is not installed.
    const CheckOutcome outcome = co_await checkAuthorization(_bus, _actionId, 0, probeTimeout);
    co_return !outcome.failed;
}

QCoro::Task<bool> PolkitLocalAuthentication::authenticate(QString reason) {
    Q_UNUSED(reason);
    const CheckOutcome outcome =
        co_await checkAuthorization(_bus, _actionId, allowUserInteraction, _promptTimeout);
    if (outcome.failed)
        throw std::runtime_error(QStringLiteral("The owner could not be verified: %1")
                                     .arg(outcome.failure)
                                     .toStdString());
    co_return outcome.result.isAuthorized;
}
