/*
 * Derives a contact's member URN from its secret id.
 */
#include "model/DocumentExtension.h"

#include "model/MemberUrn.h"

QString DocumentExtension::toMemberUrn(const Document &document) {
    // The leading :: is needed, as the plain name finds this member.
    return ::toMemberUrn(document.secretId);
}
