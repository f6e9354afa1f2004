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

// Who belongs to the account, settled from the membership records of every
// log at once, by one rule that gives every device the same answer whatever
// order the logs are listed, read or delivered in:
//
//  - A device belongs when it is trusted already, or when it is introduced
//    by a device that belongs and was not revoked at the introduction's
//    place: the introducer's own record of the new device in its log (a
//    device-trusted record), at or before the introducer's last accepted
//    record. An introducer revoked with no such place introduces no one
//    new (a device trusted here before, from before places were kept,
//    stays).
//  - A revocation counts when its writer belongs and it lies at or before
//    the writer's own last accepted record. Revocations count one at a
//    time, each only once no other counting revocation would cut it off;
//    where revocations cut each other off (two devices revoking each
//    other), the one whose writer joined the account first counts (its
//    device record's creation time, signed by its introducer; in the same
//    second an introducer before the devices it brought in, then the lower
//    public id), and the other falls past its writer's end.
//  - A device revoked keeps its records up to its last accepted one; a
//    device introduced at a place past its introducer's end never belonged,
//    and none of its records count.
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

    // Devices trusted before, each with the time it joined (for the rule
    // between revocations that cut each other off).
    std::map<QString, QString> joined;
    // Devices revoked before: public id -> last accepted sequence.
    std::map<QString, uint64_t> cuts;
    // How trusted devices and newcomers were introduced, where known.
    std::map<QString, Introduction> introductions;
    // Newcomers: public id -> the time it joined, as its introduction says.
    std::map<QString, QString> newcomers;
    std::vector<Revocation> revocations;

    struct Settled {
        std::set<QString> members;        // trusted (revoked ones included, up to their cut)
        std::map<QString, uint64_t> cuts; // every revoked device, old and new
        std::set<Revocation> counted;     // the revocations that count
        std::set<QString> removed;        // trusted before, never rightly introduced
    };
    Settled settle() const;

    // Whether renewed keys replace the current ones, given each key set's
    // line of renewals (the oldest known first, the set itself last). Keys
    // renewed from the current ones replace them; of two renewals that did
    // not see each other, the one whose branch, where the lines part, has
    // the lower key id wins. Every device, reading the same renewals in any
    // order, ends on the same current set.
    static bool renewalReplaces(const std::vector<QByteArray> &current,
                                const std::vector<QByteArray> &renewed);

private:
    std::set<QString> membersUnder(const std::map<QString, uint64_t> &cuts) const;
    std::tuple<QString, int, QString> rank(const QString &device) const;
};

} // namespace tvmcore
