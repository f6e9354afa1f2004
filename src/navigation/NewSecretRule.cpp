/*
 * Derives the type of a new secret from the page's folder or type id, testing authenticator, then
 * contact, then the plain id.
 */
#include "navigation/NewSecretRule.h"

#include "model/SecretTypeConvert.h"
#include "model/SummaryExt.h"
#include "model/user/UserFolders.h"

NewSecretRule NewSecretRule::forPage(const std::optional<Summary> &summary,
                                     std::optional<int> typeId, const UserFolders &folders) {
    const auto isType = [&typeId](SecretType type) {
        return typeId && *typeId == SecretTypeConvert::toSecretTypeId(type);
    };
    NewSecretRule rule;
    if ((summary && SummaryExt::isAuthenticator(*summary)) ||
        (isType(SecretType::totp) && folders.authenticator())) {
        rule.type = SecretType::totp;
    } else if ((summary && SummaryExt::isContact(*summary)) ||
               (isType(SecretType::contact) && folders.contact())) {
        rule.type = SecretType::contact;
        // Set in this branch only: a contact type id without a contact folder falls through to the
        // next one, and no kind is asked.
        rule.askContactKind = true;
    } else if (typeId) {
        try {
            rule.type = fromSecretTypeId(*typeId);
        } catch (const std::invalid_argument &) {
            // An id of no type: ask, as on a page without one.
        }
    }
    // Exactly one holds: the type is known, or the user is asked for it.
    rule.askSecretType = !rule.type;
    return rule;
}
