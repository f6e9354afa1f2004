#include "ffi/api/types/WholePercent.h"

namespace {

UInt128 plus(const UInt128 &a, const UInt128 &b) {
    const uint64_t low = a.low() + b.low();
    return {a.high() + b.high() + (low < a.low() ? 1 : 0), low};
}

UInt128 minus(const UInt128 &a, const UInt128 &b) {
    return {a.high() - b.high() - (a.low() < b.low() ? 1 : 0), a.low() - b.low()};
}

// (r + add) modulo m for r, add < m, without leaving 128 bits; `wrapped`
// tells whether m was taken off.
UInt128 addModulo(const UInt128 &r, const UInt128 &add, const UInt128 &m, bool &wrapped) {
    wrapped = r >= minus(m, add);
    return wrapped ? minus(r, minus(m, add)) : plus(r, add);
}

} // namespace

namespace tvm {

std::optional<int> wholePercent(const UInt128 &done, const UInt128 &total) {
    if (total == UInt128())
        return std::nullopt;
    if (done >= total)
        return 100;
    // floor(100 * done / total) by binary long multiplication: after each
    // step quotient * total + remainder equals the product so far.
    int quotient = 0;
    UInt128 remainder;
    for (int bit = 6; bit >= 0; --bit) {
        bool wrapped = false;
        remainder = addModulo(remainder, remainder, total, wrapped);
        quotient = quotient * 2 + (wrapped ? 1 : 0);
        if ((100 >> bit) & 1) {
            remainder = addModulo(remainder, done, total, wrapped);
            quotient += wrapped ? 1 : 0;
        }
    }
    return quotient;
}

} // namespace tvm
