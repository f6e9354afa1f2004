#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace tvmcore {

// Who belongs to the account, what of each log counts and which key set is
// current, settled from a hash-linked causal history: every record names
// the hash of the record before it in its log, and every membership record
// names the heads of the other logs its writer had taken. The unit reads,
// writes and looks at no clock; the same history gives every device the
// same answer, whatever order the logs are listed in. The engine applies
// the answer and decides nothing of its own.
//
// The rules:
//
//  - Past. The causal past of an event e written by W at sequence s is W's
//    log up to s, plus, for each head (X, t) of e, X's log up to t and the
//    causal past of X's membership events up to t. A log chains, so past(e)
//    holds the past of W's earlier events: a writer cannot reach back before
//    what its own earlier records had seen. An introduction naming its place
//    in the introducer's log counts as a head there.
//  - Heads. A head whose hash is not what the log holds at that place names
//    a history that is not this one: its event does not count, waits for
//    nothing, and its heads add nothing to later pasts. A head beyond what is
//    known, or one whose log waits before it, holds the writer's log before
//    the event (`waiting`); so does a record that does not chain, and a head
//    that would make an event part of its own past.
//  - Members. A device is a member in a past P when it is the origin, or its
//    introduction lies in P and counts there (the introducer's record of it
//    counts in P), and no revocation counted in P removes it. A newcomer's
//    introduction is the introducer's Trusted record its first record names,
//    by place or by marker (then the introducer's first Trusted record of
//    it); until its first record can be weighed, any counted Trusted record
//    of it introduces it. An introduction the newcomer's log names wrongly
//    introduces no one.
//  - Revocations. A revocation r by W counts iff W's record at r's place
//    counts in past(r) without r: W is introduced there and no counted
//    revocation of W lies in it. Pasts shrink along this recursion, so it
//    ends; and since r's past is fixed, what a later read brings never makes
//    r count more or less. A revocation counts whether or not a concurrent
//    one removes it from its writer's log: concurrent removals all count.
//  - Removal. A counted revocation r of X removes X's records not in past(r):
//    X counts up to past(r)[X], unless X wrote a counted revocation of r's
//    writer concurrent with r (neither in the other's past); then X keeps
//    everything up to the last such revocation. Of several revocations of X,
//    the smallest bound holds. A record of X counts in P when it lies within
//    the bounds of the counted revocations in P and X is introduced in P.
//  - Introductions fall with their place: an introduction at the
//    introducer's place p counts iff p lies within what counts of the
//    introducer's log. A newcomer whose introduction does not count is no
//    member, and its log counts nowhere.
//  - Forks. Two different signed records at place k of X's log (the engine
//    holds both) count as X revoking itself: X's log counts up to k - 1 for
//    everybody, and what it introduced after that falls with it. Like a
//    revocation nobody had seen, a fork lies in no record's past: it changes
//    no revocation's validity, so a device revoked stays revoked when a
//    fork is found later.
//  - Keys. A renewal counts when its record counts. From the origin set the
//    current set follows counted renewals from it, passing over renewals to
//    a set already on the line. Of several renewals from the current set,
//    those with no other in their past are weighed, and the one whose writer
//    comes first in the order of introductions wins (the origin first, then
//    each introducer's newcomers by the place of their introduction, each
//    followed by its own), ties on one writer by sequence: no writer can
//    steer that by grinding a key id or a hash. A renewal from a set that is
//    not current along that line counts for nothing.
//  - Renewal owed. The origin set must be renewed once any device is
//    revoked; a renewed set once its writer or a device given a share is not
//    a member.
//  - Revocations of ids no log names and no introduction names target no
//    member: they are passed over without being weighed.
class MembershipSettlement {
public:
    struct Place {
        uint64_t sequence = 0;
        QByteArray hash;
        bool operator==(const Place &) const = default;
    };

    enum class Kind {
        Introduced,  // first record of a newcomer's log
        Trusted,     // the writer's record of a newcomer: its half of an introduction
        Revoked,     // the writer revokes `device`
        KeysRenewed, // the writer made `keyId` from `from`, shared with `holders`
    };

    struct Event {
        uint64_t sequence = 0;
        QByteArray hash;
        QByteArray prev; // the hash of the record before it in this log; empty at 1
        Kind kind = Kind::Trusted;
        // Introduced: the introducer; Trusted: the newcomer; Revoked: the target.
        QString device;
        // Introduced: the introducer's Trusted record of this device; none
        // when only the introducer's marker was known.
        std::optional<Place> introducedAt;
        QByteArray keyId;
        QByteArray from;
        std::set<QString> holders; // the writer and every device given a share
        // device -> the last record of its log the writer had taken
        std::map<QString, Place> heads;
    };

    struct Log {
        QString device;
        // The hash of every record held, membership or not, sequence 1 first.
        std::vector<QByteArray> hashes;
        // Its membership events, by sequence.
        std::vector<Event> events;
    };

    struct History {
        QString origin;        // the account's first device
        QByteArray originKeys; // the account's first key set
        std::vector<Log> logs; // each device once; one listed twice is weighed nowhere
        // device -> the first place where two different signed records stand
        std::map<QString, uint64_t> forks;
    };

    struct Revocation {
        QString writer;        // a fork names the device itself
        uint64_t sequence = 0; // of the revocation; of the doubled place for a fork
        bool operator<(const Revocation &o) const {
            return writer != o.writer ? writer < o.writer : sequence < o.sequence;
        }
        bool operator==(const Revocation &) const = default;
    };

    struct Settled {
        std::set<QString> members;
        // Every introduced device that is revoked, with what revoked it.
        std::map<QString, std::vector<Revocation>> revoked;
        // Every revocation that counts, of any device a log or an
        // introduction names, by target.
        std::map<QString, std::set<Revocation>> counted;
        // Log -> the last sequence that counts; absent: all of it, also
        // records still to come. A log that counts nowhere has 0.
        std::map<QString, uint64_t> counts;
        // Log -> the last sequence that can be weighed yet; the engine holds
        // the log there until the rest can be.
        std::map<QString, uint64_t> waiting;
        QByteArray current;
        std::vector<QByteArray> chain; // the sets from the origin to `current`
        bool renewNeeded = false;
    };

    static Settled settle(const History &history);
};

} // namespace tvmcore
