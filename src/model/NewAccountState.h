#pragma once

#include "model/CreateAccountState.h"

#include <QString>

#include <optional>

class AppNavigator;

// What the account-creation steps have gathered so far. The password lives
// here only while the flow runs: it is dropped when the person leaves the
// flow's screens.
class NewAccountState {
public:
    // The screens of the flow, all below this location.
    static inline const QString flowLocation = QStringLiteral("/accounts/new");
    static inline const QString nameLocation = QStringLiteral("/accounts/new/account-name");
    static inline const QString passwordLocation = QStringLiteral("/accounts/new/account-password");
    static inline const QString confirmLocation = QStringLiteral("/accounts/new/confirm-password");

    bool acceptedResponsibility() const { return _acceptedResponsibility; }
    const std::optional<QString> &accountName() const { return _accountName; }
    const std::optional<QString> &password() const { return _password; }

    // Takes the step's value and goes to the next step.
    void transition(const CreateAccountState &step, AppNavigator &navigator);
    // Back to nothing accepted, no name and no password.
    void reset();
    void forgetPassword();

    // Whether a location is one of the flow's screens.
    static bool isFlowLocation(const QString &location);

private:
    bool _acceptedResponsibility = false;
    std::optional<QString> _accountName;
    std::optional<QString> _password;
};
