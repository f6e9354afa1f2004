/*
 * Converts unsigned 128-bit numbers from and to decimal text by schoolbook arithmetic on four
 * 32-bit limbs. Parsing multiplies by ten and adds a digit; printing divides by ten and collects
 * remainders.
 */
#include "ffi/api/types/UInt128.h"

#include <algorithm>
#include <array>

namespace {

// Four 32-bit limbs, most significant first, so that the arithmetic below
// needs nothing wider than 64 bits.
using Limbs = std::array<uint64_t, 4>;

Limbs limbsOf(uint64_t high, uint64_t low) {
    return {high >> 32, high & 0xFFFFFFFFu, low >> 32, low & 0xFFFFFFFFu};
}

} // namespace

// Empty text, a character outside 0 to 9, or a value of 2^128 or more gives nullopt; leading zeros
// are accepted.
std::optional<UInt128> UInt128::fromDecimal(QStringView text) {
    if (text.isEmpty())
        return std::nullopt;
    Limbs limbs{};
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        uint64_t carry = uint64_t(c.unicode() - '0');
        // Starts at the lowest limb so carries move upwards: 429496729 followed by digit 6 makes
        // 2^32, leaving 0 here and carrying 1.
        for (int i = 3; i >= 0; --i) {
            const uint64_t product = limbs[size_t(i)] * 10 + carry;
            limbs[size_t(i)] = product & 0xFFFFFFFFu;
            carry = product >> 32;
        }
        if (carry != 0)
            return std::nullopt;
    }
    return UInt128((limbs[0] << 32) | limbs[1], (limbs[2] << 32) | limbs[3]);
}

QString UInt128::toDecimal() const {
    Limbs limbs = limbsOf(_high, _low);
    QString reversed;
    // The body runs before the test so that zero prints as "0".
    do {
        uint64_t remainder = 0;
        for (uint64_t &limb : limbs) {
            // The remainder is below 10, so the quotient still fits in 32 bits.
            const uint64_t current = (remainder << 32) | limb;
            limb = current / 10;
            remainder = current % 10;
        }
        reversed.append(QChar(char16_t('0' + remainder)));
    } while (limbs[0] | limbs[1] | limbs[2] | limbs[3]);
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}
