#pragma once

#include "ffi/api/types/IdentityKind.h"
#include "ffi/api/types/SecretType.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/types/UserData.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// What the identity form hands over, and what pre-fills it.
struct IdentityFormRecord {
    static constexpr SecretType type = SecretType::identity;

    Summary folder{};
    QString name{};
    IdentityKind idKind = IdentityKind::personalIdNumber;
    QString passphrase{}; // the document number
    std::optional<QString> issuePlace{};
    std::optional<QDateTime> issueDate{};  // a picked day: midnight UTC
    std::optional<QDateTime> expiryDate{}; // a picked day: midnight UTC
    std::vector<QString> tags{};
    uint32_t flags = 0; // 1 when identity must be verified before showing, else 0
    UserData userData{};

    bool operator==(const IdentityFormRecord &) const = default;
};
