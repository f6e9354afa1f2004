/*
 * Tests, copies and prints a postal address whose parts may be absent or present but empty.
 * isEmpty() treats those two alike, while copyWith() and addressString() look only at presence. An
 * address with just a PO box is therefore not empty, yet prints as an empty string.
 */
#include "model/DeliveryAddressExtension.h"

namespace {
bool blank(const std::optional<QString> &part) {
    return !part || part->isEmpty();
}
} // namespace

bool DeliveryAddressExtension::isEmpty(const DeliveryAddress &address) {
    return blank(address.poBox) && blank(address.extendedAddress) && blank(address.streetAddress) &&
           blank(address.locality) && blank(address.region) && blank(address.postalCode) &&
           blank(address.countryName);
}

DeliveryAddress DeliveryAddressExtension::copyWith(const DeliveryAddress &address,
                                                   const Changes &changes) {
    DeliveryAddress copy = address;
    const auto replace = [](std::optional<QString> &part, const std::optional<QString> &change) {
        // A change holding an empty string blanks the part; no change can make a part absent
        // again.
        if (change)
            part = change;
    };
    replace(copy.extendedAddress, changes.extendedAddress);
    replace(copy.streetAddress, changes.streetAddress);
    replace(copy.locality, changes.locality);
    replace(copy.region, changes.region);
    replace(copy.postalCode, changes.postalCode);
    replace(copy.countryName, changes.countryName);
    return copy;
}

QString DeliveryAddressExtension::addressString(const DeliveryAddress &address) {
    QString text;
    for (const std::optional<QString> *part :
         {&address.extendedAddress, &address.streetAddress, &address.locality, &address.region,
          &address.postalCode, &address.countryName}) {
        // A present but empty part still adds its break: "Elm 1", "" and "Kent" give "Elm
        // 1\n\nKent\n".
        if (*part)
            text += **part + QLatin1Char('\n');
    }
    return text;
}
