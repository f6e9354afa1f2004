/*
 * Describes the four kinds of preference value to the codec and reads them back by type. Each
 * typed read goes through variantOf, which yields null both for an absent value and for one of
 * another kind, so callers get nullopt for either. The whole-number read builds on the double read
 * and adds range checks before it rounds.
 */
#include "ffi/api/types/Preference.h"

#include "ffi/codec/ValueDescription.h"

#include <cmath>

TVM_VARIANT(Preference_Bool, field0)
TVM_VARIANT(Preference_Number, field0)
TVM_VARIANT(Preference_String, field0)
TVM_VARIANT(Preference_StringList, field0)
TVM_UNION(Preference)

namespace {

// The pointer leads into the caller's optional, so it must not outlive that; the readers copy
// field0 out at once.
template <typename V> const V *variantOf(const std::optional<Preference> &value) {
    return value ? value->as<V>() : nullptr;
}

} // namespace

std::optional<bool> preferenceBool(const std::optional<Preference> &value) {
    if (const auto *v = variantOf<Preference_Bool>(value))
        return v->field0;
    return std::nullopt;
}

std::optional<double> preferenceNumber(const std::optional<Preference> &value) {
    if (const auto *v = variantOf<Preference_Number>(value))
        return v->field0;
    return std::nullopt;
}

std::optional<int64_t> preferenceWholeNumber(const std::optional<Preference> &value) {
    const std::optional<double> number = preferenceNumber(value);
    // -2^63 and 2^63 are exact doubles; every double in between is either
    // whole already or rounds to a whole number inside the range.
    constexpr double kLimit = 9223372036854775808.0;
    // NaN fails both comparisons, so it needs its own test. The limits are uneven because -2^63
    // fits in int64_t while 2^63 does not.
    if (!number || std::isnan(*number) || *number < -kLimit || *number >= kLimit)
        return std::nullopt;
    // For example 2.5 gives 3 and -2.5 gives -3.
    return int64_t(std::llround(*number));
}

std::optional<QString> preferenceString(const std::optional<Preference> &value) {
    if (const auto *v = variantOf<Preference_String>(value))
        return v->field0;
    return std::nullopt;
}

std::optional<std::vector<QString>> preferenceStringList(const std::optional<Preference> &value) {
    if (const auto *v = variantOf<Preference_StringList>(value))
        return v->field0;
    return std::nullopt;
}
