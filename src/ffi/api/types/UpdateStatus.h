#pragma once

#include "ffi/api/types/Value.h"

// The newest build for the platform and channel asked about.
struct UpdateStatus {
    QString platform{};        // "macos", "linux", "debian" or "windows"
    uint64_t secondNumber = 0; // carried, not read
    bool updateAvailable = false;
    QString version{};
    uint64_t fifthNumber = 0; // carried, not read
    QString downloadLabel{};
    QString downloadUrl{};
    QString digest{}; // SHA-256 of the installer, lower-case hexadecimal
    uint64_t size = 0;
    std::optional<QString> signature{}; // carried, not read
    QString releaseNotes{};             // the address of the release notes
};
TVM_VALUE(UpdateStatus);
