/*
 * Describes the contact import events for the codec and turns an event's index into a share of the
 * progress bar.
 */
#include "ffi/api/types/ContactImportProgress.h"

#include "ffi/codec/ValueDescription.h"

#include <algorithm>

TVM_VARIANT(ContactImportProgress_Ready, total)
TVM_VARIANT(ContactImportProgress_Item, label, index)
TVM_UNION(ContactImportProgress)

std::optional<double> contactImportFraction(std::optional<uint64_t> total,
                                            const ContactImportProgress_Item &item) {
    // A total of 0 is caught here, before it could become the divisor below.
    if (!total || *total == 0)
        return std::nullopt;
    // In floating point: index + 1 must not wrap at the largest index.
    const double fraction = (double(item.index) + 1.0) / double(*total);
    // The cap holds for an index past the announced total: with a total of 4, index 1 gives 0.5,
    // while index 4 gives 1.25 and is cut to 1.
    return std::min(fraction, 1.0);
}
