/*
 * Checks the account owner's identity in a widget that stays empty until it is first shown. That
 * first show starts a coroutine which reads the stored preference, asks the device whether it can
 * verify, and then builds either the password form or the device gate. Both end in the same
 * onConfirmed callback. The widget may be destroyed during any of the awaits, so the coroutine
 * checks a QPointer before touching members again.
 */
#include "forms/dialogs/ConfirmIdentity.h"

#include "controls/ControlCatalogue.h"
#include "controls/LocalDeviceAuthentication.h"
#include "forms/FormKeys.h"
#include "forms/PassphraseForm.h"
#include "forms/VerifyPassphraseForm.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "model/CoreLog.h"
#include "model/Detached.h"
#include "model/UserScope.h"
#include "model/device/DeviceAuth.h"
#include "model/preferences/AuthPreferences.h"
#include "model/user/User.h"

#include <QPointer>
#include <QVBoxLayout>

ConfirmIdentity::ConfirmIdentity(Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options)) {
    setObjectName(QStringLiteral("confirm-identity"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignTop);
}

// Qt sends a show event each time the widget reappears, so _started keeps a second one from
// building a second form. Starting here rather than in the constructor also lets the scope lookups
// in start() run after the widget has been placed under its parents.
void ConfirmIdentity::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (_started)
        return;
    _started = true;
    detached(start(), QStringLiteral("confirm identity"));
}

QCoro::Task<void> ConfirmIdentity::start() {
    QPointer<ConfirmIdentity> self(this);
    User *user = _options.user ? _options.user : UserScope::of(this);
    bool preferDevice = false;
    // A forced password or a missing user skips the preference altogether, which leaves
    // preferDevice false and leads to the password form.
    if (!_options.forcePassword && user) {
        AuthPreferences *auth = _options.authPreferences;
        if (!auth) {
            AppModel *model = AppModelScope::of(this);
            auth = model ? &model->authPreferences() : &AuthPreferences::instance();
        }
        try {
            const bool stored =
                co_await auth->authentication().getDeviceVerificationEnabled(user->address());
            // Reached only when the read succeeded; a throw leaves preferDevice false, so a failed
            // read also ends at the password.
            preferDevice = stored;
        } catch (...) {
            CoreLog::warn(QStringLiteral(
                "The identity check could not read the device verification preference"));
        }
    }
    // A device that cannot verify its owner would block the check for good.
    if (preferDevice && self) {
        const bool able = co_await self->deviceCanVerify();
        preferDevice = able;
    }
    // Covers both awaits above: the widget may have gone during either one.
    if (!self)
        co_return;
    self->_loading = false;
    if (!preferDevice) {
        self->showPasswordForm();
        co_return;
    }
    self->_device = true;
    self->showDeviceGate();
}

// Answers false on every doubt: no ability to authenticate, an unsupported security type, or a
// throw from either call. The device reference is taken before the first await, so no member is
// read after a suspension.
QCoro::Task<bool> ConfirmIdentity::deviceCanVerify() {
    DeviceAuth &device = _options.device ? *_options.device : DeviceAuth::instance();
    try {
        const bool can = co_await device.canAuthenticate();
        if (!can)
            co_return false;
        const DeviceSecurityType type = co_await device.getDeviceSecurityType();
        co_return type != DeviceSecurityType::unsupported;
    } catch (...) {
        co_return false;
    }
}

void ConfirmIdentity::showPasswordForm() {
    VerifyPassphraseForm::Options v;
    v.user = _options.user;
    v.banner = _options.banner;
    if (_options.header)
        v.children = {_options.header};
    QPointer<ConfirmIdentity> self(this);
    v.onVerified = [self](const QString &password) {
        if (self && self->_options.onConfirmed)
            self->_options.onConfirmed(password);
    };
    _form = new VerifyPassphraseForm(std::move(v), this);
    layout()->addWidget(_form);
    _form->show();
}

void ConfirmIdentity::showDeviceGate() {
    QPointer<ConfirmIdentity> self(this);
    LocalDeviceAuthentication::Options gate;
    // Without a header the gate gets an empty widget as its child.
    gate.child = _options.header ? _options.header : new QWidget;
    gate.autoStart = true;
    // Called at most once: the gate stays open after a success.
    gate.onAuthenticated = [self] {
        if (self && self->_options.onConfirmed)
            self->_options.onConfirmed(QString());
    };
    DeviceAuth &device = _options.device ? *_options.device : DeviceAuth::instance();
    _deviceGate = new LocalDeviceAuthentication(device, std::move(gate), this);
    layout()->addWidget(_deviceGate);
}

// While loading and on the device road _form is null, so the call does nothing.
void ConfirmIdentity::submit() {
    if (_form)
        detached(_form->form()->submit(), QStringLiteral("verify password"));
}
