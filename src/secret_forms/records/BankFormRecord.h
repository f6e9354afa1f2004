#pragma once

#include "ffi/api/types/SecretType.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/types/UserData.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// What the bank form hands over, and what pre-fills it. A submitted record
// holds the optional cells' text, empty text when a cell is empty.
struct BankFormRecord {
    static constexpr SecretType type = SecretType::bank;

    Summary folder{};
    QString name{};
    QString routing{};
    QString number{}; // the account number
    std::optional<QString> iban{};
    std::optional<QString> swift{};
    std::optional<QString> bic{};
    std::vector<QString> tags{};
    uint32_t flags = 0; // 1 when identity must be verified before showing, else 0
    UserData userData{};

    bool operator==(const BankFormRecord &) const = default;
};
