#pragma once

#include "ffi/api/types/SecretType.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/types/UserData.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// What the login form hands over, and what pre-fills it.
struct AccountFormRecord {
    static constexpr SecretType type = SecretType::account;

    Summary folder{};
    QString name{};
    QString account{};    // the user name
    QString passphrase{}; // the password
    std::optional<QString> website{};
    std::vector<QString> tags{};
    uint32_t flags = 0; // 1 when identity must be verified before showing, else 0
    UserData userData{};

    bool operator==(const AccountFormRecord &) const = default;
};
