#pragma once

#include <cstdint>

// The bits of a folder summary's flag word, shared by the core library that
// stores them and the application that reads them.
namespace FolderFlags {
inline constexpr uint64_t Default = 1;
inline constexpr uint64_t Archive = 4;
inline constexpr uint64_t Authenticator = 8;
inline constexpr uint64_t Contacts = 16;
inline constexpr uint64_t NoSync = 128;
} // namespace FolderFlags
