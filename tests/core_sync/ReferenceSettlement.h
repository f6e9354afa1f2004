#pragma once

#include "sync/MembershipHistory.h"

// The straightforward settlement, kept as it was first written to check the
// fast one in MembershipHistory against: each round it rebuilds the graph of
// every pending revocation against every revocation its target wrote, so it
// is slow on long histories but plain to read.
namespace settlementreference {

tvmcore::MembershipHistory::Settled settle(const tvmcore::MembershipHistory &history);

} // namespace settlementreference
