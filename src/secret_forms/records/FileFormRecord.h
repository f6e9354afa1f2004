#pragma once

#include "ffi/api/types/SecretType.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/types/UserData.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// What the file form hands over, and what pre-fills it.
struct FileFormRecord {
    static constexpr SecretType type = SecretType::file;

    Summary folder{};
    QString name{};
    // Submitted: the local path of the chosen file. Pre-filling, or when
    // nothing new was chosen: the stored file's name.
    QString file{};
    std::vector<QString> tags{};
    uint32_t flags = 0; // 1 when identity must be verified before showing, else 0
    UserData userData{};

    bool operator==(const FileFormRecord &) const = default;
};
