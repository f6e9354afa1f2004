#pragma once

#include "ffi/api/types/IdentityKind.h"
#include "forms/FormCell.h"

class IdentityDropDown;

// The kind of an identity document, under the field name "idKind".
class IdentityFormCell : public FormCell {
    Q_OBJECT
public:
    IdentityFormCell(FormKey *formKey, IdentityKind kind, bool readOnly, QWidget *parent = nullptr);

    IdentityDropDown *dropDown() const;
};
