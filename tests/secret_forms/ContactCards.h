#pragma once

// Small pieces of contact cards for the contact form's tests.

#include "ffi/api/vcard/Vcard.h"

#include <optional>

namespace tvmtest {

// A birthday as a test column: the card's unions have no ordering, which a
// column of them would ask for.
struct Occasion {
    Occasion() = default;
    Occasion(DateTimeOrTextProperty v) : value(std::move(v)) {}
    Occasion(std::optional<DateTimeOrTextProperty> v) : value(std::move(v)) {}
    std::optional<DateTimeOrTextProperty> value;
};

inline TextProperty text(const QString &value, std::optional<Parameters> parameters = {}) {
    return TextProperty{.value = value, .parameters = std::move(parameters)};
}

inline TextOrUriProperty tel(const QString &value, std::optional<Parameters> parameters = {}) {
    return TextOrUriProperty(TextOrUriProperty_Text{text(value, std::move(parameters))});
}

} // namespace tvmtest
