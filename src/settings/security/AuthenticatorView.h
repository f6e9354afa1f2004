#pragma once

#include "ffi/api/types/Summary.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class AuthenticatorPreference;
class QVBoxLayout;
class SwitchSetting;
class User;

// Turns on the account's authenticator folder and its sync with the other
// devices. Sync, once on, cannot be turned off here. The rows always show
// what the account has: a preference is written, or the sync state taken,
// only after the core library has done its part; after a failure the error
// banner shows and the rows are made afresh from the real state.
class AuthenticatorView : public QWidget {
    Q_OBJECT
public:
    explicit AuthenticatorView(User &user, QWidget *parent = nullptr);

    const std::optional<Summary> &folder() const { return _folder; }
    bool syncEnabled() const { return _syncEnabled; }

signals:
    // An enable or sync change has been carried out or has failed.
    void settled();

private:
    void build();
    static QCoro::Task<void> enable(QPointer<AuthenticatorView> self, QPointer<User> user,
                                    bool value);
    static QCoro::Task<void> sync(QPointer<AuthenticatorView> self, QPointer<User> user,
                                  bool value);

    QPointer<User> _user;
    AuthenticatorPreference &_preference;
    std::optional<Summary> _folder;
    bool _syncEnabled = false;
    QVBoxLayout *_column;
    QWidget *_content = nullptr;
};
