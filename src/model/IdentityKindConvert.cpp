/*
 * Looks up the localized title of an identity-document kind.
 */
#include "model/IdentityKindConvert.h"

#include "l10n/AppLocalizations.h"

QString IdentityKindConvert::title(IdentityKind kind, const AppLocalizations &messages) {
    switch (kind) {
    case IdentityKind::personalIdNumber:
        return messages.identityKindPin();
    case IdentityKind::idCard:
        return messages.identityKindIdCard();
    case IdentityKind::passport:
        return messages.identityKindPassport();
    case IdentityKind::driverLicense:
        return messages.identityKindDriverLicense();
    case IdentityKind::socialSecurity:
        return messages.identityKindSocialSecurity();
    case IdentityKind::taxNumber:
        return messages.identityKindTaxNumber();
    case IdentityKind::medicalCard:
        return messages.identityKindMedicalCard();
    }
    // A value outside the listed kinds gets an empty title. With no default case, a compiler can
    // warn when a new kind is added without one.
    return {};
}
