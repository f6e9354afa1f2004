#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

// An unsigned 128-bit number. It travels as the text of its decimal digits.
class UInt128 {
public:
    constexpr UInt128() = default;
    constexpr UInt128(uint64_t low) : _low(low) {}
    constexpr UInt128(uint64_t high, uint64_t low) : _high(high), _low(low) {}

    static constexpr UInt128 max() { return {~uint64_t(0), ~uint64_t(0)}; }

    constexpr uint64_t high() const { return _high; }
    constexpr uint64_t low() const { return _low; }

    // Decimal digits only (at least one); nothing for any other character or
    // for a number above 2^128 - 1.
    static std::optional<UInt128> fromDecimal(QStringView text);
    QString toDecimal() const;

    friend constexpr bool operator==(const UInt128 &, const UInt128 &) = default;
    friend constexpr std::strong_ordering operator<=>(const UInt128 &, const UInt128 &) = default;

private:
    uint64_t _high = 0;
    uint64_t _low = 0;
};

inline size_t qHash(const UInt128 &value, size_t seed = 0) noexcept {
    return qHashMulti(seed, value.high(), value.low());
}
