#pragma once

#include "ffi/api/types/SecretType.h"
#include "forms/FormKey.h"
#include "forms/FormWidgetState.h"
#include "forms/StateKey.h"

// The application-wide keys of the secret forms, one set per type that has a
// form: the form-builder key of each mode, and the key of the form's state,
// which a host uses to reach a form being edited. Types without a form
// throw "unsupported form type SecretType.…".
namespace SecretFormKeys {

FormKey &getViewFormKey(SecretType type);
FormKey &getNewFormKey(SecretType type);
FormKey &getEditFormKey(SecretType type);
StateKey<FormWidgetState> &getEditFormPrimaryKey(SecretType type);

// The eleven types that have a form, in the order of SecretType.
bool hasForm(SecretType type);

} // namespace SecretFormKeys
