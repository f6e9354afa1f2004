/*
 * Gives a secret type its singular and plural titles from the messages passed in, and hashes an
 * action by its type. The two switches cover the same types and must be extended together, or a
 * type would have one title and lack the other.
 */
#include "model/SecretTypeAction.h"

#include "l10n/AppLocalizations.h"

QString SecretTypeAction::title(const AppLocalizations &messages) const {
    switch (secretType) {
    case SecretType::account:
        return messages.loginTitle();
    case SecretType::note:
        return messages.noteTypeTitle();
    case SecretType::list:
        return messages.listTitle();
    case SecretType::file:
        return messages.fileTitle();
    case SecretType::pem:
        return messages.pemTitle();
    case SecretType::page:
        return messages.pageTitle();
    case SecretType::identity:
        return messages.identity();
    // Shares its message with the "contact" relation of RelatedTypeExtension, so rewording that
    // text changes both places.
    case SecretType::contact:
        return messages.vcardRelatedContact();
    case SecretType::totp:
        // The singular and the group title are the same message for this type.
        return messages.authenticator();
    case SecretType::card:
        return messages.cardTitle();
    case SecretType::bank:
        return messages.bankTitle();
    case SecretType::link:
        return messages.link();
    case SecretType::password:
        return messages.passwordInput();
    // These types leave the switch and get the empty string below. Naming them, instead of using a
    // default label, lets a compiler still warn about a type that was forgotten.
    case SecretType::signer:
    case SecretType::age:
        break;
    }
    return {};
}

QString SecretTypeAction::groupTitle(const AppLocalizations &messages) const {
    switch (secretType) {
    case SecretType::account:
        return messages.loginGroupTitle();
    case SecretType::note:
        return messages.noteGroupTitle();
    case SecretType::list:
        return messages.listGroupTitle();
    case SecretType::file:
        return messages.files();
    case SecretType::pem:
        return messages.pemGroupTitle();
    case SecretType::page:
        return messages.pageGroupTitle();
    case SecretType::identity:
        return messages.identityGroupTitle();
    case SecretType::contact:
        return messages.contactsFolderName();
    case SecretType::totp:
        return messages.authenticator();
    case SecretType::card:
        return messages.cardGroupTitle();
    case SecretType::bank:
        return messages.bankGroupTitle();
    case SecretType::link:
        return messages.linkGroupTitle();
    case SecretType::password:
        return messages.passwordGroupTitle();
    case SecretType::signer:
    case SecretType::age:
        break;
    }
    return {};
}

// Leaves the shortcut flag out, as operator== does. Two note actions that differ only in the flag
// would otherwise hash apart while comparing equal, and a QHash or QSet could miss one.
size_t qHash(const SecretTypeAction &action, size_t seed) {
    return ::qHash(tvm::enumIndex(action.secretType), seed);
}
