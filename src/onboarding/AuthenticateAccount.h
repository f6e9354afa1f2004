#pragma once

#include "ffi/api/types/AccountInfo.h"
#include "model/preferences/AuthenticationState.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>

class AppModel;
class QVBoxLayout;

// The sign-in of one account: loads how the account signs in and shows the
// password road (behind the device gate with multi-factor sign-in) or the
// device road. The state is loaded once per visit and again when the person
// switches road.
class AuthenticateAccount : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QList<AccountInfo> accounts;
        bool signout = false;
        bool configurePreferences = false;
        std::function<void()> onSwitchAccount;
        AccountInfo account;
        bool singleAccount = false;
    };

    AuthenticateAccount(AppModel &model, Options options, QWidget *parent = nullptr);

    bool usePassword() const { return _usePassword; }
    void setUsePassword(bool usePassword);

private:
    QCoro::Task<void> load();
    void showRoad(const AuthenticationState &state);
    void showContent(QWidget *content);
    QWidget *passwordRoad(const AuthenticationState &state);
    QWidget *deviceRoad(const AuthenticationState &state);

    AppModel &_model;
    Options _options;
    QVBoxLayout *_layout;
    QWidget *_content = nullptr;
    bool _usePassword = false;
    // Only the latest load may show its road.
    quint64 _loadGeneration = 0;
};
