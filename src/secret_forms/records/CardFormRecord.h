#pragma once

#include "ffi/api/types/SecretType.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/types/UserData.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// What the card form hands over, and what pre-fills it. A submitted record
// holds the optional cells' text, empty text when a cell is empty.
struct CardFormRecord {
    static constexpr SecretType type = SecretType::card;

    Summary folder{};
    QString name{};
    QString number{};
    std::optional<QDateTime> expiry{}; // a picked day: midnight UTC
    QString cvv{};
    std::optional<QString> cardName{}; // the name on the card
    std::optional<QString> atmPin{};
    std::vector<QString> tags{};
    uint32_t flags = 0; // 1 when identity must be verified before showing, else 0
    UserData userData{};

    bool operator==(const CardFormRecord &) const = default;
};
