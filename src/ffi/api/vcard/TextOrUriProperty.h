#pragma once

#include "ffi/api/types/Value.h"
#include "ffi/api/vcard/TextProperty.h"
#include "ffi/api/vcard/UriProperty.h"

struct TextOrUriProperty_Text {
    TextProperty field0{};

    const TextProperty &property() const { return field0; }
};
TVM_VARIANT_VALUE(TextOrUriProperty_Text);

struct TextOrUriProperty_Uri {
    UriProperty field0{};

    const UriProperty &property() const { return field0; }
};
TVM_VARIANT_VALUE(TextOrUriProperty_Uri);

// A property written either as text or as a URI. Both variants hold a record
// of the same three fields.
struct TextOrUriProperty : tvm::Union<TextOrUriProperty_Text, TextOrUriProperty_Uri> {
    using Union::Union;
};
TVM_VALUE(TextOrUriProperty);
