#pragma once

#include "model/preferences/AuthenticationState.h"
#include "settings/SwitchSetting.h"

#include <QPointer>

class AppLocalizations;
class AuthenticationPreference;
class DeviceAuth;
class QGraphicsOpacityEffect;
class QPropertyAnimation;
class User;

// Sign-in with the device: the account password kept in the secure storage.
// The password is stored (after the account password, and the owner when
// one is stored already) before the preference turns on, and deleted (after
// the owner) before it turns off. While enhanced sign-in is on the row is
// faded out and takes no input: that setting overrides this one. The row
// follows the authentication preference: each change reads the state again.
class DeviceSigninSetting : public SwitchSetting {
    Q_OBJECT
public:
    DeviceSigninSetting(User &user, AuthenticationState state, AuthenticationPreference &auth,
                        DeviceAuth &device, QWidget *parent = nullptr);

    const AuthenticationState &authState() const { return _authState; }
    // True while enhanced sign-in overrides this row.
    bool isOverridden() const { return _authState.multiFactorSignin; }
    QGraphicsOpacityEffect *opacityEffect() const { return _opacity; }

signals:
    // The state has been read again after a change of the preference.
    void stateReloaded();

private:
    static Options options(DeviceSigninSetting *row, const AppLocalizations &texts, bool value,
                           QPointer<AuthenticationPreference> auth, QString address);
    static QCoro::Task<void> store(QPointer<AuthenticationPreference> auth, QString address,
                                   bool value);
    static QCoro::Task<bool> check(QPointer<DeviceSigninSetting> self, bool current);
    static QCoro::Task<void> reload(QPointer<DeviceSigninSetting> self, int generation);
    void applyOverride(bool animate);

    QString _address;
    QPointer<User> _user;
    QPointer<AuthenticationPreference> _auth;
    QPointer<DeviceAuth> _device;
    AuthenticationState _authState;
    QGraphicsOpacityEffect *_opacity;
    QPropertyAnimation *_fade;
    Qt::FocusPolicy _focusPolicy = Qt::StrongFocus;
    int _generation = 0;
};
