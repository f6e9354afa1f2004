/*
 * Picks the localized title for a related person's type with a single switch. The texts come from
 * the messages object passed in with each call and nothing is stored here, so a caller that
 * changes language has to ask again with the new messages.
 */
#include "model/RelatedTypeExtension.h"

#include "l10n/AppLocalizations.h"

QString RelatedTypeExtension::title(RelatedType type, const AppLocalizations &messages) {
    // Has no default label, so that a compiler that warns about unhandled enumerators can point
    // out a newly added type.
    switch (type) {
    case RelatedType::contact:
        return messages.vcardRelatedContact();
    case RelatedType::acquaintance:
        return messages.vcardRelatedAcquaintance();
    // The underscore is needed because friend is a C++ keyword.
    case RelatedType::friend_:
        return messages.vcardRelatedFriend();
    case RelatedType::met:
        return messages.vcardRelatedMet();
    case RelatedType::coWorker:
        return messages.vcardRelatedCoWorker();
    case RelatedType::colleague:
        return messages.vcardRelatedColleague();
    case RelatedType::coResident:
        return messages.vcardRelatedCoResident();
    case RelatedType::neighbor:
        return messages.vcardRelatedNeighbor();
    case RelatedType::child:
        return messages.vcardRelatedChild();
    case RelatedType::parent:
        return messages.vcardRelatedParent();
    case RelatedType::sibling:
        return messages.vcardRelatedSibling();
    case RelatedType::spouse:
        return messages.vcardRelatedSpouse();
    case RelatedType::kin:
        return messages.vcardRelatedKin();
    case RelatedType::muse:
        return messages.vcardRelatedMuse();
    case RelatedType::crush:
        return messages.vcardRelatedCrush();
    case RelatedType::date:
        return messages.vcardRelatedDate();
    case RelatedType::sweetheart:
        return messages.vcardRelatedSweetheart();
    case RelatedType::me:
        return messages.vcardRelatedMe();
    case RelatedType::agent:
        return messages.vcardRelatedAgent();
    case RelatedType::emergency:
        return messages.vcardRelatedEmergency();
    }
    // Reached only by a value that matches no case; the caller then gets a null string, not an
    // exception.
    return {};
}
