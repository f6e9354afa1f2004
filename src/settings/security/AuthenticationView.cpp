/*
 * Builds the sign-in and verification sections once AuthStateLoader has read the authentication
 * state. The loader calls build(), which picks the rows from what the device can do. The switches
 * made here go through ownerCheckedRow(), so a change first awaits the device's confirmation and
 * then writes the preference through writePreference(). Their callbacks hold guarded pointers and
 * a copy of the address, not the view.
 */
#include "settings/security/AuthenticationView.h"

#include "controls/Alert.h"
#include "l10n/AppLocalizations.h"
#include "model/device/DeviceAuth.h"
#include "model/preferences/AuthenticationPreference.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "settings/SettingsPage.h"
#include "settings/SettingsSection.h"
#include "settings/SwitchSetting.h"
#include "settings/security/AuthStateLoader.h"
#include "settings/security/DeviceSigninSetting.h"
#include "settings/security/RequireVerificationSetting.h"

#include <QVBoxLayout>

namespace {

// Answers false when the device object is gone, so a missing device counts as a refusal.
QCoro::Task<bool> ownerConfirms(QPointer<DeviceAuth> device) {
    if (!device)
        co_return false;
    const bool confirmed = co_await device->authenticate();
    co_return confirmed;
}

using Setter = QCoro::Task<void> (AuthenticationPreference::*)(QString, bool);

// The setter is a member pointer so that both switches share this one guarded write; with the
// preference gone it ends without writing. QPointer has no ->* operator, hence data().
QCoro::Task<void> writePreference(QPointer<AuthenticationPreference> preference, Setter setter,
                                  QString address, bool value) {
    if (preference)
        co_await (preference.data()->*setter)(address, value);
}

} // namespace

AuthenticationView::AuthenticationView(User &user, AuthenticationPreference &preference,
                                       DeviceAuth &device, QWidget *parent)
    : QWidget(parent), _user(&user), _preference(&preference), _device(&device) {
    setObjectName(QStringLiteral("AuthenticationView"));
    // The builder captures the view itself, so it must not run after the view is gone; the loader
    // sits in the view's column and calls it only while it is alive itself.
    _loader = new AuthStateLoader(user.address(), preference, device,
                                  [this](const AuthenticationState &state) { return build(state); });
    SettingsPage::column(this)->addWidget(_loader);
}

// Returns a widget without a parent, which the loader's layout takes over. The rows get this view
// as their parent, since DeviceSigninSetting looks up its texts through its parent before the
// content is in place.
QWidget *AuthenticationView::build(const AuthenticationState &state) {
    const AppLocalizations &texts = AppContext::intlOf(this);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // The read took time and any of these may have gone meanwhile; the rows below dereference
    // them, so the content stays empty.
    if (!_user || !_preference || !_device)
        return content;
    // Without device authentication a notice replaces the whole sign-in section, and the
    // verification section below is left with the require-verification row alone.
    if (!state.canAuthenticate) {
        auto *notice = new Alert(texts.deviceNotEnrolled(), AlertKind::info);
        notice->setObjectName(QStringLiteral("settings:security:device-not-enrolled"));
        column->addWidget(notice);
    } else {
        QList<QWidget *> rows;
        // Device sign-in needs isSupported as well as canAuthenticate; with only the latter, the
        // section holds just the multi-factor row.
        if (state.isSupported)
            rows << new DeviceSigninSetting(*_user, state, *_preference, *_device, this);
        rows << multiFactorRow(state);
        auto *signIn = new SettingsSection(texts.signIn(), rows);
        signIn->setObjectName(QStringLiteral("settings:security:sign-in"));
        column->addWidget(signIn);
    }
    QList<QWidget *> rows;
    if (state.canAuthenticate)
        rows << deviceVerificationRow(state);
    rows << new RequireVerificationSetting(*_user, this);
    auto *verification = new SettingsSection(texts.verification(), rows);
    verification->setObjectName(QStringLiteral("settings:security:verification"));
    column->addWidget(verification);
    return content;
}

SwitchSetting *AuthenticationView::multiFactorRow(const AuthenticationState &state) {
    const AppLocalizations &texts = AppContext::intlOf(this);
    SwitchSetting *row = ownerCheckedRow(SwitchSetting::Options{
        .value = state.multiFactorSignin,
        .title = texts.settingSigninTwoFactor(),
        .subTitle = texts.settingSigninTwoFactorSubTitle(),
        .onChanged =
            [preference = _preference, address = _user->address()](bool value) {
                // The preference is checked again inside writePreference(), as it may go away
                // between the building of the row and the change.
                return writePreference(preference,
                                       &AuthenticationPreference::setMultiFactorSigninEnabled,
                                       address, value);
            },
        .help = {texts.multiFactorAuthHelp1(), texts.multiFactorAuthHelp2(),
                 texts.multiFactorAuthHelp3()},
    });
    row->setObjectName(QStringLiteral("settings:security:multi-factor-signin"));
    return row;
}

SwitchSetting *AuthenticationView::deviceVerificationRow(const AuthenticationState &state) {
    const AppLocalizations &texts = AppContext::intlOf(this);
    SwitchSetting *row = ownerCheckedRow(SwitchSetting::Options{
        .value = state.preferDeviceVerification,
        .title = texts.settingDeviceVerification(),
        .subTitle = texts.settingDeviceVerificationSubTitle(),
        .onChanged =
            [preference = _preference, address = _user->address()](bool value) {
                return writePreference(preference,
                                       &AuthenticationPreference::setDeviceVerificationEnabled,
                                       address, value);
            },
        .help = {texts.deviceVerificationHelp1(), texts.deviceVerificationHelp2()},
    });
    row->setObjectName(QStringLiteral("settings:security:device-verification"));
    return row;
}

SwitchSetting *AuthenticationView::ownerCheckedRow(SwitchSetting::Options options) {
    // Replaces any check already in the options. The bool is ignored: turning the switch off needs
    // the same confirmation as turning it on.
    options.onBeforeChange = [device = _device](bool) { return ownerConfirms(device); };
    return new SwitchSetting(std::move(options), this);
}
