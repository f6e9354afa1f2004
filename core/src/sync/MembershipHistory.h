#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace tvmcore {

// Who belongs to the account and which key set is current, settled from the
// membership records of every log at once. It reads, writes and looks at no
// clock: the same records give every device the same answer, whatever order
// the logs are listed, read or delivered in. The rules, each decided here:
//
//  - No device wins by age, date or id. Nothing a device writes about itself
//    (when it joined, its name, the id of keys it made) decides anything.
//  - An introduction is the introducer's own signed record of the newcomer's
//    keys at a place in the introducer's log: it counts while the introducer
//    belongs and the place lies at or before any cut on the introducer. A
//    newcomer's own claim of who brought it in, without that record, brings
//    in no one. A device trusted here before whose introduction's place was
//    never known (kept from before places were) stays.
//  - A revocation counts when its writer belongs and it lies at or before
//    any cut on its writer (the writer was a member at the revocation's own
//    place). It cuts the target's log after `last`; the target's records up
//    to there stand, what it wrote after counts nowhere.
//  - Two revocations that cut each other off both count (and so do all of a
//    ring of them): a device revoked can at most take the device that
//    revoked it down with it, never stay or come back. A revocation counts
//    less after a later read only when that read shows a revocation of its
//    writer, placed before it, that it does not itself cut off (directly or
//    through others).
//  - A revocation that would leave its own writer never introduced (it cuts
//    the introducer's log before the writer's introduction) does not count.
//  - Two different signed records at one place of a log mean that device's
//    key is used on two computers: its log ends before that place, as if
//    revoked there.
//  - A key set counts when its renewal lies where its writer was a member.
//    Of the sets renewed from one set, every device follows the one whose
//    id is lowest; ids are checked against the key before a set is taken
//    (KeyGeneration::idOf), so a writer cannot pick a winning one. A
//    renewal back to a set already passed (keys its writer held before,
//    under their own id) is passed over.
//  - No current key set is one a revoked device made or holds a share of:
//    when the settlement shows it is (`renewNeeded`), a member renews.
class MembershipHistory {
public:
    struct Revocation {
        QString writer;
        uint64_t sequence = 0;
        QString target;
        uint64_t last = 0; // the last record of the target's log still accepted
        bool operator<(const Revocation &o) const {
            return std::tie(writer, sequence, target, last) <
                   std::tie(o.writer, o.sequence, o.target, o.last);
        }
        bool operator==(const Revocation &) const = default;
    };
    struct Introduction {
        QString introducer;
        // The introducer's record of the new device in its log, if known.
        std::optional<uint64_t> place;
    };
    struct Renewal {
        QByteArray keyId;
        QByteArray from; // the set it was renewed from
        QString writer;
        uint64_t sequence = 0;
        std::set<QString> holders; // the writer and every device given a share
    };

    // Devices trusted here before.
    std::set<QString> trusted;
    // Devices revoked before, by revocations not kept with their writers.
    std::map<QString, uint64_t> cuts;
    // How trusted devices and newcomers were introduced, where known.
    std::map<QString, Introduction> introductions;
    // Devices seen for the first time, whose introductions are weighed.
    std::set<QString> newcomers;
    std::vector<Revocation> revocations;
    // Devices with two different signed records at one place of their log:
    // the first such place.
    std::map<QString, uint64_t> doubled;
    // The key set the account began with (held by every device ever
    // trusted) and the renewals from it.
    QByteArray originKeys;
    std::vector<Renewal> renewals;

    struct Settled {
        std::set<QString> members;        // trusted (revoked ones included, up to their cut)
        std::map<QString, uint64_t> cuts; // every revoked device, old and new
        std::set<Revocation> counted;     // the revocations that count
        // target -> writers counted; a device with two records at one
        // place of its log is among its own revokers (its key did it).
        std::map<QString, std::set<QString>> revokedBy;
        std::set<QString> removed;                      // trusted before, never rightly introduced
        QByteArray current;                             // the current key set
        bool renewNeeded = false;                       // a revoked device holds it
    };
    Settled settle() const;

    // Whether renewed keys replace the current ones, given each key set's
    // line of renewals (the oldest known first, the set itself last): the
    // rule above, for a device that learns of renewals one at a time. Keys
    // renewed from the current ones replace them; of two renewals that did
    // not see each other, the one whose branch, where the lines part, has
    // the lower key id wins.
    static bool renewalReplaces(const std::vector<QByteArray> &current,
                                const std::vector<QByteArray> &renewed);

    // Whether a set is held by a revoked device: one of `holders` (all
    // devices ever trusted when unknown) is among `cuts`, `self` aside.
    static bool heldByRevoked(const std::optional<std::set<QString>> &holders,
                              const std::map<QString, uint64_t> &cuts, const QString &self);

private:
    std::set<QString> membersUnder(const std::map<QString, uint64_t> &cuts) const;
    static bool standing(const std::set<QString> &members, const std::map<QString, uint64_t> &cuts,
                         const QString &writer, uint64_t sequence);
    Settled settleWithout(const std::vector<Revocation> &all, std::vector<char> &excluded) const;
    void settleKeys(Settled &settled) const;
    // Whether counting `revocation` would leave its writer never introduced.
    bool unseats(const Revocation &revocation, const std::map<QString, uint64_t> &cuts) const;
};

} // namespace tvmcore
