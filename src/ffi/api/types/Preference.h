#pragma once

#include "ffi/api/types/Value.h"

struct Preference_Bool {
    bool field0 = false;
};
TVM_VARIANT_VALUE(Preference_Bool);

// whole numbers are held as the float of the same value
struct Preference_Number {
    double field0 = 0.0;
};
TVM_VARIANT_VALUE(Preference_Number);

struct Preference_String {
    QString field0{};
};
TVM_VARIANT_VALUE(Preference_String);

struct Preference_StringList {
    std::vector<QString> field0{};
};
TVM_VARIANT_VALUE(Preference_StringList);

// A value of the core library's preference store.
struct Preference
    : tvm::Union<Preference_Bool, Preference_Number, Preference_String, Preference_StringList> {
    using Union::Union;
};
TVM_VALUE(Preference);

// Typed reads of a stored value. An absent value reads as absent, and so does
// a value of another kind: a key stored with a different kind behaves as if
// it were not set.
std::optional<bool> preferenceBool(const std::optional<Preference> &value);
std::optional<double> preferenceNumber(const std::optional<Preference> &value);
// The number rounded to the nearest integer, halves away from zero; a NaN, an
// infinity or a number outside the signed 64-bit range reads as absent.
std::optional<int64_t> preferenceWholeNumber(const std::optional<Preference> &value);
std::optional<QString> preferenceString(const std::optional<Preference> &value);
std::optional<std::vector<QString>> preferenceStringList(const std::optional<Preference> &value);
