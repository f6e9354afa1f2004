#pragma once

#include "ffi/api/types/SecretType.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/types/UserData.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// What the one-time-password form hands over, and what pre-fills it; the
// folder is the account's authenticator folder. A pre-filling record carries
// the stored key and URL; a submitted one copies the key and leaves the URL
// out.
struct TotpFormRecord {
    static constexpr SecretType type = SecretType::totp;

    Summary folder{};
    QString name{};
    QString account{}; // the account name
    QString issuer{};
    std::optional<QString> secretKey{}; // base 32
    std::optional<QString> url{};
    std::vector<QString> tags{};
    uint32_t flags = 0; // 1 when identity must be verified before showing, else 0
    UserData userData{};

    bool operator==(const TotpFormRecord &) const = default;
};
