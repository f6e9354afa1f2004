/*
 * Describes an account's sign-in page; the account is both path segment and parameter, while the
 * flags travel only in the query.
 */
#pragma once

#include "navigation/AccountsRoute.h"

// The sign-in page of one account, named by its address or its name.
class LoginRoute : public AccountsRoute {
public:
    static inline const QString accountParameter = QStringLiteral("address");

    // Mind the order of the flags: configurePreferences comes first here, although signout leads
    // in the query.
    explicit LoginRoute(QString account, bool configurePreferences = false, bool signout = false);

    QString className() const override { return QStringLiteral("LoginRoute"); }
    Location uri() const override;
    QHash<QString, QString> parameters() const override;

    const QString &account() const { return _account; }
    bool configurePreferences() const { return _configurePreferences; }
    bool signout() const { return _signout; }

private:
    QString _account;
    bool _configurePreferences;
    bool _signout;
};
