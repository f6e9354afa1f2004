/*
 * Switches device sign-in on and off, keeping the stored account password in step with it. Before
 * a change, check() stores the verified password or deletes it; only then is store() meant to
 * write the preference. Each preference change also starts reload(), which reads the state afresh
 * and lets applyOverride() fade and block the row, or bring it back. A generation counter makes
 * the latest read the one that counts.
 */
#include "settings/security/DeviceSigninSetting.h"

#include "controls/AppBanner.h"
#include "forms/dialogs/VerifyPasswordDialog.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/device/DeviceAuth.h"
#include "model/preferences/AuthenticationPreference.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

namespace {

constexpr qreal overriddenOpacity = 0.2;
constexpr int fadeMilliseconds = 300;

} // namespace

// The base class is built first, so options() receives the row's address before its members exist;
// it may only capture the pointer, not use it.
DeviceSigninSetting::DeviceSigninSetting(User &user, AuthenticationState state,
                                         AuthenticationPreference &auth, DeviceAuth &device,
                                         QWidget *parent)
    : SwitchSetting(options(this, AppContext::intlOf(parent), state.deviceSignin, &auth,
                            user.address()),
                    parent),
      _address(user.address()), _user(&user), _auth(&auth), _device(&device), _authState(state),
      _opacity(new QGraphicsOpacityEffect(this)),
      _fade(new QPropertyAnimation(_opacity, "opacity", this)) {
    setObjectName(QStringLiteral("settings:security:device-signin"));
    _fade->setDuration(fadeMilliseconds);
    _opacity->setOpacity(1.0);
    setGraphicsEffect(_opacity);
    // The first state is applied at once, without a fade.
    applyOverride(false);
    connect(&auth, &Notifier::changed, this, [this] {
        // The counter goes up before the read starts, so each read carries its own number.
        inBackground(this, reload(QPointer<DeviceSigninSetting>(this), ++_generation),
                     QStringLiteral("device sign-in state"));
    });
}

SwitchSetting::Options DeviceSigninSetting::options(DeviceSigninSetting *row,
                                                    const AppLocalizations &texts, bool value,
                                                    QPointer<AuthenticationPreference> auth,
                                                    QString address) {
    return SwitchSetting::Options{
        .value = value,
        .title = texts.settingSigninDevice(),
        .subTitle = texts.settingSigninDeviceSubTitle(),
        // Called only once the row is made: it holds this function.
        .onBeforeChange = [row](bool current) { return check(row, current); },
        .onChanged = [auth, address](bool on) { return store(auth, address, on); },
        .help = {texts.deviceAuthHelp1(), texts.deviceAuthHelp2(), texts.deviceAuthHelp3()},
        .helpNotice = texts.deviceAuthHelpNotice(),
    };
}

QCoro::Task<void> DeviceSigninSetting::store(QPointer<AuthenticationPreference> auth,
                                             QString address, bool value) {
    if (auth)
        co_await auth->setDeviceSigninEnabled(address, value);
}

// Gets the switch's present value: true means it is being turned off, so the password is deleted;
// false means it is being turned on, so a password is asked for and stored. The result says
// whether the change may go on.
QCoro::Task<bool> DeviceSigninSetting::check(QPointer<DeviceSigninSetting> self, bool current) {
    if (!self || !self->_device || !self->_user)
        co_return false;
    // Copied out of the row, which may be destroyed while the calls below are awaited.
    QPointer<DeviceAuth> device = self->_device;
    const QString address = self->_address;
    if (current) {
        // The owner must agree before the password leaves the storage.
        const bool deleted = co_await device->deleteAccountPassword(address);
        co_return deleted;
    }
    // The password itself, never the device in its place: it is what is stored.
    const std::optional<AccountVerification> verification =
        co_await openVerifyPassword(self, true, self->_user);
    // Covers a dialog closed without an answer and a failed verification, as well as a row or
    // device that went away meanwhile.
    if (!self || !device || !verification || !verification->verified)
        co_return false;
    bool stored = false;
    bool failed = false;
    try {
        const bool written = co_await device->upsertAccountPassword(address, verification->password);
        stored = written;
    } catch (const TaskCancelled &) {
        // Cancellation passes on, so that it brings up no error banner.
        throw;
    } catch (...) {
        failed = true;
    }
    // Only an exception shows the banner; a write that answers false just refuses the change.
    if (failed && self)
        AppBanner::showErrorMessage(AppContext::intlOf(self).unableToStoreAccountPassword(), self);
    co_return stored;
}

QCoro::Task<void> DeviceSigninSetting::reload(QPointer<DeviceSigninSetting> self, int generation) {
    if (!self || !self->_auth || !self->_device)
        co_return;
    const AuthenticationState state =
        co_await AuthenticationState::load(self->_address, *self->_auth, *self->_device);
    // A later change has started a later read.
    if (!self || generation != self->_generation)
        co_return;
    self->_authState = state;
    self->applyOverride(true);
    emit self->stateReloaded();
}

// Overridden, the row ignores the mouse, takes no focus and is dimmed to 0.2; otherwise all three
// are restored.
void DeviceSigninSetting::applyOverride(bool animate) {
    const bool overridden = isOverridden();
    setAttribute(Qt::WA_TransparentForMouseEvents, overridden);
    // The policy is saved only while it is a real one: a second overridden call finds NoFocus
    // already set and must not save that as the value to restore.
    if (overridden && focusPolicy() != Qt::NoFocus)
        _focusPolicy = focusPolicy();
    setFocusPolicy(overridden ? Qt::NoFocus : _focusPolicy);
    if (overridden && hasFocus())
        clearFocus();
    const qreal target = overridden ? overriddenOpacity : 1.0;
    // A running fade is stopped first, or it would go on changing the opacity set below.
    _fade->stop();
    if (!animate || qFuzzyCompare(_opacity->opacity(), target)) {
        _opacity->setOpacity(target);
        return;
    }
    // Starts from the present opacity, so a fade reversed at 0.6 goes from 0.6 back to 1.0 without
    // a jump.
    _fade->setStartValue(_opacity->opacity());
    _fade->setEndValue(target);
    _fade->start();
}
