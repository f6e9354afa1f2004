/*
 * Describes LanguageProperty as a record of group, value and parameters.
 */
#include "ffi/api/vcard/LanguageProperty.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(LanguageProperty, group, value, parameters)
