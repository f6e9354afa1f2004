/*
 * Describes DeliveryAddress to the codec, its seven parts in declared order.
 */
#include "ffi/api/vcard/DeliveryAddress.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(DeliveryAddress, poBox, extendedAddress, streetAddress, locality, region, postalCode,
           countryName)
