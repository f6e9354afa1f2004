#pragma once

#include <QString>

#include <variant>

// The values that the account-creation steps hand to NewAccountState.
struct NewAccountAcceptedResponsibility {};
struct NewAccountName {
    QString name;
};
struct NewAccountPassword {
    QString password;
};

using CreateAccountState =
    std::variant<NewAccountAcceptedResponsibility, NewAccountName, NewAccountPassword>;
