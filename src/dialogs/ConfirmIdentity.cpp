/*
 * Has the user prove who they are by password or by the device's own authentication, and reports
 * success through onConfirmed. The first show runs start(), which picks the way: the device only
 * when a user is found, a password is not forced and the stored setting allows it. The password
 * way passes the entered password on, the device way an empty string. Both coroutines keep a
 * QPointer to the widget, because it may be destroyed while they wait.
 */
#include "dialogs/ConfirmIdentity.h"

#include "app/DeviceAuth.h"
#include "controls/ControlCatalogue.h"
#include "forms/FormKeys.h"
#include "forms/PassphraseForm.h"
#include "forms/VerifyPassphraseForm.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "model/Detached.h"
#include "model/UserScope.h"
#include "model/preferences/AuthPreferences.h"
#include "model/user/User.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

ConfirmIdentity::ConfirmIdentity(Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options)) {
    setObjectName(QStringLiteral("confirm-identity"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignTop);
}

void ConfirmIdentity::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (_started)
        return;
    // Set before start() runs, so hiding and showing the widget again does not ask a second time.
    _started = true;
    detached(start(), QStringLiteral("confirm identity"));
}

QCoro::Task<void> ConfirmIdentity::start() {
    QPointer<ConfirmIdentity> self(this);
    User *user = _options.user ? _options.user : UserScope::of(this);
    bool preferDevice = false;
    if (!_options.forcePassword && user) {
        AuthPreferences *auth = _options.authPreferences;
        // Preferences come from the options first, then from the model found through this widget,
        // then from the shared instance.
        if (!auth) {
            AppModel *model = AppModelScope::of(this);
            auth = model ? &model->authPreferences() : &AuthPreferences::instance();
        }
        const bool stored =
            co_await auth->authentication().getDeviceVerificationEnabled(user->address());
        preferDevice = stored;
    }
    // After the wait, members are reached only through `self`, which is null if the widget has
    // been destroyed meanwhile.
    if (!self)
        co_return;
    self->_loading = false;
    if (!preferDevice) {
        self->showPasswordForm();
        co_return;
    }
    self->_device = true;
    co_await self->authenticateDevice();
}

void ConfirmIdentity::showPasswordForm() {
    VerifyPassphraseForm::Options v;
    v.user = _options.user;
    v.banner = _options.banner;
    QPointer<ConfirmIdentity> self(this);
    v.onVerified = [self](const QString &password) {
        if (self && self->_options.onConfirmed)
            self->_options.onConfirmed(password);
    };
    _form = new VerifyPassphraseForm(std::move(v), this);
    layout()->addWidget(_form);
    _form->show();
}

// Prompts once; a refusal does not bring up the password form instead.
QCoro::Task<void> ConfirmIdentity::authenticateDevice() {
    QPointer<ConfirmIdentity> self(this);
    _deviceNote = new QLabel(controlCatalogue(this).verifyPassphraseTitle(), this);
    _deviceNote->setObjectName(QStringLiteral("device-authentication"));
    _deviceNote->setTextFormat(Qt::PlainText);
    layout()->addWidget(_deviceNote);
    DeviceAuth &device = _options.device ? *_options.device : DeviceAuth::instance();
    const bool confirmed = co_await device.authenticate();
    // A failed or refused prompt confirms nothing.
    if (self && confirmed && self->_options.onConfirmed)
        self->_options.onConfirmed(QString());
}

// Does nothing in the device way, where no form is created.
void ConfirmIdentity::submit() {
    if (_form)
        detached(_form->form()->submit(), QStringLiteral("verify password"));
}
