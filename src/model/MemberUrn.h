#pragma once

#include <QString>
#include <QUuid>

#include <optional>

// How a contact that belongs to a group is referenced from the group's card:
// "urn:tvm:member:" and the contact's secret id in canonical form.
QString toMemberUrn(const QUuid &secretId);

// The secret id of a member URN; nothing for a text that is not one (an
// invalid URN names no member, never the nil id).
std::optional<QUuid> fromMemberUrn(const QString &urn);
