#include "onboarding/DeviceAuthenticationSignin.h"

#include "controls/AppBanner.h"
#include "controls/DeviceAuthenticationAction.h"
#include "model/Detached.h"
#include "model/device/DeviceAuth.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

DeviceAuthenticationSignin::DeviceAuthenticationSignin(DeviceAuth &device, Options options,
                                                       QWidget *parent)
    : QWidget(parent), _device(device), _options(std::move(options)) {
    setObjectName(QStringLiteral("device-authentication-signin"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _action = new DeviceAuthenticationAction(
        _options.securityType, [this] { authenticate(); }, _options.actions, this);
    column->addWidget(_action);
    if (_options.autoStart)
        QTimer::singleShot(autoStartDelayMs, this, &DeviceAuthenticationSignin::authenticate);
}

void DeviceAuthenticationSignin::authenticate() {
    if (_prompting)
        return;
    detached(readPassword(), QStringLiteral("device sign-in"));
}

QCoro::Task<void> DeviceAuthenticationSignin::readPassword() {
    QPointer<DeviceAuthenticationSignin> self(this);
    _prompting = true;
    std::optional<QString> password;
    std::exception_ptr failure;
    try {
        password = co_await _device.readAccountPassword(_options.accountId);
    } catch (...) {
        failure = std::current_exception();
    }
    // A result that arrives after the view went is dropped.
    if (!self)
        co_return;
    self->_prompting = false;
    if (failure) {
        // A keyring that cannot be used: its message; the page stays, with
        // the password road open.
        AppBanner::showErrorMessage(failure, self);
        co_return;
    }
    // Refused or nothing kept: the button stays for another try.
    if (password && self->_options.onPassword)
        self->_options.onPassword(*password);
}
