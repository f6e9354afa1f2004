#pragma once

#include "model/preferences/AuthenticationState.h"
#include "settings/SwitchSetting.h"

#include <QPointer>
#include <QWidget>

class AuthStateLoader;
class AuthenticationPreference;
class DeviceAuth;
class User;

// How the signed-in account is opened and how identity is verified later:
// device sign-in and enhanced sign-in (only on a device that can verify its
// owner), device verification and require verification. Each switch asks for
// proof of identity before it changes, then writes its preference.
class AuthenticationView : public QWidget {
    Q_OBJECT
public:
    AuthenticationView(User &user, AuthenticationPreference &preference, DeviceAuth &device,
                       QWidget *parent = nullptr);

    AuthStateLoader *loader() const { return _loader; }

private:
    QWidget *build(const AuthenticationState &state);
    SwitchSetting *multiFactorRow(const AuthenticationState &state);
    SwitchSetting *deviceVerificationRow(const AuthenticationState &state);
    // A row whose change needs the owner's confirmation on the device.
    SwitchSetting *ownerCheckedRow(SwitchSetting::Options options);

    QPointer<User> _user;
    QPointer<AuthenticationPreference> _preference;
    QPointer<DeviceAuth> _device;
    AuthStateLoader *_loader;
};
