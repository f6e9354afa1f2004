/*
 * Converts secret ids to member URNs and back; the prefix must match in case, the id need not.
 */
#include "model/MemberUrn.h"

namespace {
const QString memberPrefix = QStringLiteral("urn:tvm:member:");
}

QString toMemberUrn(const QUuid &secretId) {
    return memberPrefix + secretId.toString(QUuid::WithoutBraces);
}

std::optional<QUuid> fromMemberUrn(const QString &urn) {
    if (!urn.startsWith(memberPrefix))
        return std::nullopt;
    const QString idText = urn.mid(memberPrefix.size()).toLower();
    // Only the canonical form: 36 characters, hyphens at their places.
    if (idText.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(idText);
    // Text of the right length that is no UUID parses to the nil id, so this check catches both.
    if (id.isNull())
        return std::nullopt;
    return id;
}
