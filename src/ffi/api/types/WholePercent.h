#pragma once

#include "ffi/api/types/UInt128.h"

#include <cstdint>
#include <optional>

namespace tvm {

// The whole percentage, rounded down, that `done` is of `total`: from 0 to
// 100, and 100 when `done` overshoots `total` (both numbers come from the core
// library, which may report more than it announced). Nothing when `total` is 0.
// Exact over the whole range: no rounding, no overflow.
std::optional<int> wholePercent(const UInt128 &done, const UInt128 &total);

} // namespace tvm
