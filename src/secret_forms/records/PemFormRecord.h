#pragma once

#include "ffi/api/types/SecretType.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/types/UserData.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// What the PEM form hands over, and what pre-fills it.
struct PemFormRecord {
    static constexpr SecretType type = SecretType::pem;

    Summary folder{};
    QString name{};
    QString text{}; // the PEM certificates
    std::vector<QString> tags{};
    uint32_t flags = 0; // 1 when identity must be verified before showing, else 0
    UserData userData{};

    bool operator==(const PemFormRecord &) const = default;
};
