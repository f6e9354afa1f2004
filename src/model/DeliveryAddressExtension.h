#pragma once

#include "ffi/api/vcard/DeliveryAddress.h"

#include <optional>

// The parts of a postal address as the contact form edits and shows them.
class DeliveryAddressExtension {
public:
    // The parts a copy may replace; a part left out keeps its value.
    struct Changes {
        std::optional<QString> extendedAddress{};
        std::optional<QString> streetAddress{};
        std::optional<QString> locality{};
        std::optional<QString> region{};
        std::optional<QString> postalCode{};
        std::optional<QString> countryName{};
    };

    // True when all seven parts are absent or empty.
    static bool isEmpty(const DeliveryAddress &address);
    // A copy with the given parts replaced; the PO box is always kept.
    static DeliveryAddress copyWith(const DeliveryAddress &address, const Changes &changes);
    // Each present part but the PO box, in order, each followed by a line break.
    static QString addressString(const DeliveryAddress &address);
};
