#pragma once

#include "ffi/api/types/Credential.h"
#include "ffi/api/types/SecretType.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/types/UserData.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// What the credentials-list form hands over, and what pre-fills it.
struct CredentialsFormRecord {
    static constexpr SecretType type = SecretType::list;

    Summary folder{};
    QString name{};
    std::vector<Credential> values{};
    std::vector<QString> tags{};
    uint32_t flags = 0; // 1 when identity must be verified before showing, else 0
    UserData userData{};

    bool operator==(const CredentialsFormRecord &) const = default;
};
