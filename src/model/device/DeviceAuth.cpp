/*
 * Runs password operations against the secure storage one after another, with owner verification
 * in front of those that need it. Each such operation first waits for the slot, then holds a Turn
 * until its coroutine ends, and the Turn's destructor frees the slot and wakes the waiting ones.
 * The two capability queries show no prompt and bypass the slot. Failures from storage or
 * verification are mostly held back until the window has been restored, and then rethrown.
 */
#include "model/device/DeviceAuth.h"

#include "model/Detached.h"
#include "platform/KeychainSecureStorage.h"
#include "platform/LocalAuthentication.h"
#include "platform/PolkitLocalAuthentication.h"
#include "platform/SecureStorage.h"
#include "platform/SecureStorageError.h"

#include <QCoro/QCoroSignal>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QWindow>

namespace {
Q_LOGGING_CATEGORY(lcDeviceAuth, "tvm.model.deviceauth")
} // namespace

// Releases the operation slot when an operation ends, however it ends.
class DeviceAuth::Turn {
public:
    explicit Turn(DeviceAuth &auth) : _auth(auth) {}
    // Runs on normal return and on exceptions alike. The flag is cleared at once but the signal
    // comes later, so a new request may take the slot before the waiting ones wake; waitForTurn()
    // allows for that.
    ~Turn() {
        _auth._busy = false;
        // Queued, so that the next operation starts from the event loop and
        // not inside the end of this one.
        QMetaObject::invokeMethod(&_auth, &DeviceAuth::released, Qt::QueuedConnection);
    }
    // A copy would free the slot a second time, possibly while another operation holds it.
    Turn(const Turn &) = delete;
    Turn &operator=(const Turn &) = delete;

private:
    DeviceAuth &_auth;
};

DeviceAuth &DeviceAuth::instance() {
    // The two services are declared before the object that keeps references to them; statics are
    // destroyed in reverse order, so they also outlive it.
    static KeychainSecureStorage storage;
    static PolkitLocalAuthentication localAuthentication;
    static DeviceAuth auth(DeviceSecurityAuth(storage, localAuthentication));
    return auth;
}

DeviceAuth::DeviceAuth(DeviceSecurityAuth security, std::function<void()> restoreWindow,
                       QObject *parent)
    : QObject(parent), _security(security), _restoreWindow(std::move(restoreWindow)) {}

void DeviceAuth::defaultWindowRestore() {
    QWindow *window = QGuiApplication::focusWindow();
    if (!window) {
        // No window of the application may have the focus while a prompt is up. The first visible
        // window of plain Window type is taken then, which passes over dialogs, popups and tool
        // tips.
        const auto windows = QGuiApplication::topLevelWindows();
        for (QWindow *candidate : windows) {
            if (candidate->isVisible() && candidate->type() == Qt::Window) {
                window = candidate;
                break;
            }
        }
    }
    if (!window)
        return;
    // The prompt leaves the window behind others; staying on top for a
    // moment brings it back where window managers allow it.
    window->setFlag(Qt::WindowStaysOnTopHint, true);
    window->setFlag(Qt::WindowStaysOnTopHint, false);
    window->raise();
    window->requestActivate();
}

// One signal can wake several waiting coroutines, so each tests the flag again. With two waiting,
// the first to resume sets _busy and the second finds it set and waits for the next release. There
// is no suspension between the last test and the assignment, so two operations on the event loop
// cannot both take the slot.
QCoro::Task<void> DeviceAuth::waitForTurn() {
    while (_busy)
        co_await qCoro(this, &DeviceAuth::released);
    _busy = true;
}

QCoro::Task<bool> DeviceAuth::canAuthenticate() {
    const TaskGuard guard{this};
    const bool biometrics = co_await _security.localAuthentication().canCheckBiometrics();
    // The check belongs between the resumption and the next use of _security, since this object
    // may have changed state while the coroutine was suspended.
    guard.check();
    if (biometrics)
        co_return true;
    const bool supported = co_await _security.localAuthentication().isDeviceSupported();
    co_return supported;
}

QCoro::Task<DeviceSecurityType> DeviceAuth::getDeviceSecurityType() {
    const TaskGuard guard{this};
    const bool biometrics = co_await _security.localAuthentication().canCheckBiometrics();
    guard.check();
    // Biometrics win over the general device check, so a device that offers both is reported as
    // biometric and not as pin.
    if (biometrics)
        co_return DeviceSecurityType::biometric;
    const bool supported = co_await _security.localAuthentication().isDeviceSupported();
    co_return supported ? DeviceSecurityType::pin : DeviceSecurityType::unsupported;
}

QCoro::Task<bool> DeviceAuth::authenticate() {
    co_await waitForTurn();
    Turn turn(*this);
    bool verified = false;
    try {
        verified = co_await _security.authenticate(QStringLiteral("verify owner presence"));
    } catch (...) {
        co_return false;
    }
    _restoreWindow();
    co_return verified;
}

// The strings are taken by value because a coroutine keeps its parameters across suspensions,
// where a reference could dangle. For a new address nothing is read, allowed stays true and the
// password is written without a prompt. For a known address a refusal leaves the old password in
// place and returns false.
QCoro::Task<bool> DeviceAuth::upsertAccountPassword(QString address, QString password) {
    co_await waitForTurn();
    Turn turn(*this);
    std::exception_ptr failure;
    bool stored = false;
    try {
        const std::optional<QString> existing = co_await _security.secureStorage().read(address);
        bool allowed = true;
        if (existing) {
            const bool verified = co_await _security.authenticate();
            allowed = verified;
        }
        if (allowed) {
            co_await _security.secureStorage().write(address, password);
            stored = true;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached after success, refusal and failure alike; rethrowing inside the handler would skip
    // it.
    _restoreWindow();
    if (failure)
        std::rethrow_exception(failure);
    co_return stored;
}

QCoro::Task<std::optional<QString>> DeviceAuth::readAccountPassword(QString address) {
    co_await waitForTurn();
    Turn turn(*this);
    std::exception_ptr failure;
    std::optional<QString> password;
    try {
        // Verification comes before the read, so a refused request never fetches the password.
        const bool verified = co_await _security.authenticate();
        if (verified) {
            std::optional<QString> stored = co_await _security.secureStorage().read(address);
            password = std::move(stored);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    _restoreWindow();
    if (failure)
        std::rethrow_exception(failure);
    co_return password;
}

QCoro::Task<bool> DeviceAuth::deleteAccountPassword(QString address) {
    co_await waitForTurn();
    Turn turn(*this);
    std::exception_ptr failure;
    bool deleted = false;
    try {
        const bool verified = co_await _security.authenticate();
        if (verified) {
            co_await _security.secureStorage().remove(address);
            deleted = true;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    _restoreWindow();
    if (failure)
        std::rethrow_exception(failure);
    co_return deleted;
}

QCoro::Task<void> DeviceAuth::forgetDeletedAccountPassword(QString address, bool stored) {
    co_await waitForTurn();
    Turn turn(*this);
    // A co_await cannot sit in a handler, so the failure is kept for later.
    std::exception_ptr failure;
    try {
        co_await _security.secureStorage().remove(address);
    } catch (const SecureStorageError &) {
        // Storage errors alone are kept for the decision below; other exceptions leave the
        // coroutine directly, and the Turn still frees the slot.
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    if (stored)
        std::rethrow_exception(failure);
    qCInfo(lcDeviceAuth) << "no stored password to remove: the keyring could not be used";
}
