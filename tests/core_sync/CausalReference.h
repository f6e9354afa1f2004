#pragma once

#include "sync/MembershipSettlement.h"

#include <QString>

#include <cstdint>
#include <map>

// The causal settlement written the plain way, to check the fast one in
// MembershipSettlement against: pasts are sets of records found by walking
// every link, and each rule is asked again of each past it needs, with no
// record kept of an earlier answer. Slow, so only for small histories.
namespace causalreference {

tvmcore::MembershipSettlement::Settled
settle(const tvmcore::MembershipSettlement::History &history);

// The causal past of one record, as the highest sequence of each log in it.
std::map<QString, uint64_t> pastOf(const tvmcore::MembershipSettlement::History &history,
                                   const QString &device, uint64_t sequence);

} // namespace causalreference
