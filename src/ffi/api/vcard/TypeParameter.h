#pragma once

#include "ffi/api/types/Value.h"
#include "ffi/api/vcard/RelatedType.h"
#include "ffi/api/vcard/TelephoneType.h"

struct TypeParameter_Home {};
TVM_VARIANT_VALUE(TypeParameter_Home);

struct TypeParameter_Work {};
TVM_VARIANT_VALUE(TypeParameter_Work);

struct TypeParameter_Telephone {
    TelephoneType field0 = TelephoneType::text;

    TelephoneType telephoneType() const { return field0; }
};
TVM_VARIANT_VALUE(TypeParameter_Telephone);

struct TypeParameter_Related {
    RelatedType field0 = RelatedType::contact;

    RelatedType relatedType() const { return field0; }
};
TVM_VARIANT_VALUE(TypeParameter_Related);

// Any other TYPE value as free text. The trailing underscore is part of the
// variant's name and of its text form ("TypeParameter.extension_(...)").
struct TypeParameter_Extension_ {
    QString field0{};

    const QString &name() const { return field0; }
};
TVM_VARIANT_VALUE(TypeParameter_Extension_);

// One TYPE value of a property.
struct TypeParameter : tvm::Union<TypeParameter_Home, TypeParameter_Work, TypeParameter_Telephone,
                                  TypeParameter_Related, TypeParameter_Extension_> {
    using Union::Union;
};
TVM_VALUE(TypeParameter);
