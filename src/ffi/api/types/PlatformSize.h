#pragma once

#include <QHashFunctions>

#include <compare>
#include <cstdint>

// A platform-size unsigned value. The application only ever sends one
// absent; present, it travels as an unsigned 64-bit number.
struct PlatformSize {
    uint64_t value = 0;

    friend constexpr bool operator==(const PlatformSize &, const PlatformSize &) = default;
    friend constexpr std::strong_ordering operator<=>(const PlatformSize &,
                                                      const PlatformSize &) = default;
};

inline size_t qHash(const PlatformSize &size, size_t seed = 0) noexcept {
    return qHash(size.value, seed);
}
