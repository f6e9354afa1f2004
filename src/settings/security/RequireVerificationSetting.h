#pragma once

#include "settings/SwitchSetting.h"

#include <QPointer>

class AppLocalizations;
class User;

// Whether the owner's identity is verified before any secret is shown.
// Either way round the change needs the identity verified first.
class RequireVerificationSetting : public SwitchSetting {
    Q_OBJECT
public:
    explicit RequireVerificationSetting(User &user, QWidget *parent = nullptr);

private:
    static Options options(RequireVerificationSetting *row, const AppLocalizations &texts,
                           User &user);
    static QCoro::Task<bool> check(QPointer<RequireVerificationSetting> self);
    static QCoro::Task<void> store(QPointer<User> user, bool value);

    QPointer<User> _user;
};
