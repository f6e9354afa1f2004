#pragma once

#include "ffi/api/types/Box.h"
#include "ffi/api/types/SecretType.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/types/UserData.h"
#include "ffi/api/vcard/Vcard.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// What the contact form hands over, and what pre-fills it; the folder is the
// account's contacts folder.
struct ContactFormRecord {
    static constexpr SecretType type = SecretType::contact;

    Summary folder{};
    QString name{};
    tvm::Box<Vcard> vcard{};
    std::vector<QString> tags{};
    uint32_t flags = 0; // 1 when identity must be verified before showing, else 0
    UserData userData{};

    bool operator==(const ContactFormRecord &) const = default;
};
