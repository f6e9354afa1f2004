/*
 * Keeps one set of form keys per secret type in a static array and hands out references, so asking
 * again for the same type and mode gives the same key object. The getters all go through keysOf,
 * which rejects a type without a form before indexing.
 */
#include "secret_forms/SecretFormKeys.h"

#include "secret_forms/FormRecordConversion.h"

#include <array>

namespace SecretFormKeys {

namespace {

struct TypeKeys {
    FormKey view;
    FormKey create;
    FormKey edit;
    StateKey<FormWidgetState> state;
};

TypeKeys &keysOf(SecretType type) {
    // Sized by the enum and never resized, so the references handed out stay valid.
    static std::array<TypeKeys, tvm::enumCount<SecretType>()> keys;
    if (!hasForm(type))
        FormRecordConversion::throwUnsupported(type);
    return keys[size_t(tvm::enumIndex(type))];
}

} // namespace

bool hasForm(SecretType type) {
    // A new form's type needs its case here, or the getters throw for it.
    switch (type) {
    case SecretType::account:
    case SecretType::note:
    case SecretType::list:
    case SecretType::file:
    case SecretType::pem:
    case SecretType::identity:
    case SecretType::contact:
    case SecretType::totp:
    case SecretType::card:
    case SecretType::bank:
    case SecretType::password:
        return true;
    default:
        return false;
    }
}

FormKey &getViewFormKey(SecretType type) {
    return keysOf(type).view;
}

FormKey &getNewFormKey(SecretType type) {
    return keysOf(type).create;
}

FormKey &getEditFormKey(SecretType type) {
    return keysOf(type).edit;
}

StateKey<FormWidgetState> &getEditFormPrimaryKey(SecretType type) {
    return keysOf(type).state;
}

} // namespace SecretFormKeys
