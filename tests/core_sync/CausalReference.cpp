/*
 * Works out, from one log per device, which devices are members, how far each log counts and which
 * key set is current. Construction first settles how much of each log can be weighed and indexes
 * that part; later questions read the index and do not change it. A question is put to a set of
 * records, either the whole history or the past of one record, and countsAt(), introduced(),
 * valid() and keptAgainst() call each other over such sets. A revocation is judged by what its own
 * past shows, while membership and key renewals are judged by the whole history.
 */
#include "CausalReference.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace causalreference {
namespace {

using tvmcore::MembershipSettlement;
using Event = MembershipSettlement::Event;
using Kind = MembershipSettlement::Kind;
using Record = std::pair<QString, uint64_t>;
using Records = std::set<Record>;

class Reference {
public:
    // The steps build on each other: first the well-chained part of each log, then the shrinking,
    // then the index over what is left. `_events` and `_all` must be filled last, since nothing is
    // taken out of them again.
    explicit Reference(const MembershipSettlement::History &history) : _history(history) {
        std::map<QString, int> listed;
        for (const auto &log : history.logs)
            ++listed[log.device];
        for (const auto &log : history.logs) {
            _logs[log.device] = &log;
            // A device listed twice has no single log to weigh, so nothing of it is available, and
            // a place named in it lies beyond reach for others too.
            _avail[log.device] = listed[log.device] > 1 ? 0 : chained(log);
            // Devices that are trusted but have no log here must be known as well, or settle()
            // would never ask about them. Being known is no more than being a candidate;
            // introduced() decides.
            for (const Event &event : log.events)
                if (event.kind == Kind::Trusted)
                    _known.insert(event.device);
            _known.insert(log.device);
        }
        // A record waits while a place it names lies beyond what can be
        // weighed; shrink until nothing changes.
        for (bool changed = true; changed;) {
            changed = false;
            for (const auto &[device, log] : _logs)
                for (const Event &event : log->events) {
                    // Leaving the loop here relies on the events standing in ascending sequence.
                    if (event.sequence > _avail[device])
                        break;
                    // A record whose named place holds a different hash does not wait: no longer
                    // log would mend it. It stays available as a broken record, which the rules
                    // then pass over.
                    if (!namesAnother(device, event) && namesBeyond(device, event)) {
                        // The record and all after it in this log wait: if record 6 names a place
                        // out of reach, 5 remain. That may put places named by other logs out of
                        // reach, hence another round. The numbers can just fall, so the rounds
                        // end.
                        _avail[device] = event.sequence - 1;
                        changed = true;
                        break;
                    }
                }
        }
        for (const auto &[device, log] : _logs) {
            for (const Event &event : log->events)
                if (event.sequence <= _avail[device])
                    _events[{device, event.sequence}] = &event;
            // Each available sequence goes in, also those without a membership event, because a
            // log's length counts in records, not in events.
            for (uint64_t s = 1; s <= _avail[device]; ++s)
                _all.insert({device, s});
        }
    }

    MembershipSettlement::Settled settle() {
        MembershipSettlement::Settled settled;
        std::set<QString> devices = _known;
        if (!_history.origin.isEmpty())
            devices.insert(_history.origin);
        std::set<QString> introducedAll;
        for (const QString &device : devices) {
            std::set<QString> visiting;
            const bool isIntroduced = introduced(device, _all, visiting);
            std::vector<Record> counted;
            // A revocation is gathered even when its target was never introduced; it then shows in
            // `counted` but makes no entry in `revoked`.
            for (const auto &[at, event] : _events)
                if (event->kind == Kind::Revoked && event->device == device && valid(at))
                    counted.push_back(at);
            for (const Record &one : counted)
                settled.counted[device].insert({one.first, one.second});
            const auto fork = _history.forks.find(device);
            if (_logs.contains(device)) {
                if (!isIntroduced)
                    settled.counts[device] = 0;
                else {
                    std::optional<uint64_t> last;
                    // The log ends before the forked place: a fork at 5 leaves 4. Zero is caught
                    // so that the unsigned subtraction cannot wrap.
                    if (fork != _history.forks.end())
                        last = fork->second == 0 ? 0 : fork->second - 1;
                    for (const Record &one : counted) {
                        // The strictest limit wins: a fork at 10 and revocations that keep 7 and 5
                        // give 9, then 7, then 5.
                        const uint64_t keeps = keptAgainst(device, one, _all);
                        last = last ? std::min(*last, keeps) : keeps;
                    }
                    // A log with neither fork nor counted revocation gets no entry, which is
                    // different from an entry of 0.
                    if (last)
                        settled.counts[device] = *last;
                }
                // The second test is needed for a device listed twice with an empty log, where 0 <
                // 0 alone would not report it.
                if (_avail[device] < _logs[device]->hashes.size() || twice(device))
                    settled.waiting[device] = _avail[device];
            }
            if (!isIntroduced)
                continue;
            introducedAll.insert(device);
            if (counted.empty() && fork == _history.forks.end()) {
                settled.members.insert(device);
                continue;
            }
            auto &by = settled.revoked[device];
            for (const auto &one : settled.counted[device])
                by.push_back(one);
            // A fork is entered as a revocation by the device itself, at the forked place.
            if (fork != _history.forks.end())
                by.push_back({device, fork->second});
            // Reading `counted` through [] above made an empty entry for a device that has just a
            // fork; it is taken out again so that the result lists real revocations alone.
            if (settled.counted[device].empty())
                settled.counted.erase(device);
        }
        // Must come last: the keys are judged by the finished `members` and `revoked`.
        settleKeys(settled, introducedAll);
        return settled;
    }

    std::map<QString, uint64_t> clockOf(const Record &record) const {
        std::map<QString, uint64_t> clock;
        for (const Record &one : past(record))
            clock[one.first] = std::max(clock[one.first], one.second);
        return clock;
    }

private:
    bool twice(const QString &device) const {
        return std::ranges::count_if(_history.logs,
                                     [&](const auto &log) { return log.device == device; }) > 1;
    }
    // Gives the length of the log's sound beginning. With 5 hashes, a mismatch at record 3 gives
    // 2, and an event numbered 8 gives min(5, 7) = 5. The range tests stand first because the hash
    // lookups after them index by s - 1 and s - 2.
    static uint64_t chained(const MembershipSettlement::Log &log) {
        for (const Event &event : log.events) {
            const uint64_t s = event.sequence;
            if (s < 1 || s > log.hashes.size() || event.hash != log.hashes[s - 1] ||
                event.prev != (s == 1 ? QByteArray() : log.hashes[s - 2]))
                return std::min<uint64_t>(log.hashes.size(), s == 0 ? 0 : s - 1);
        }
        return log.hashes.size();
    }
    // Every place an event names in another log.
    static std::vector<std::pair<QString, MembershipSettlement::Place>>
    placesOf(const QString &writer, const Event &event) {
        std::vector<std::pair<QString, MembershipSettlement::Place>> places;
        // The writer's own log is left out, as past() already follows it record by record.
        // Sequence 0 names no record, and dropping it here lets namesAnother() index by sequence -
        // 1.
        for (const auto &[device, place] : event.heads)
            if (device != writer && place.sequence > 0)
                places.emplace_back(device, place);
        if (event.kind == Kind::Introduced && event.introducedAt && event.device != writer &&
            event.introducedAt->sequence > 0)
            places.emplace_back(event.device, *event.introducedAt);
        return places;
    }
    bool namesBeyond(const QString &writer, const Event &event) const {
        for (const auto &[device, place] : placesOf(writer, event)) {
            const auto avail = _avail.find(device);
            // A device without a log here counts as beyond reach, just like a place past the
            // available part.
            if (avail == _avail.end() || place.sequence > avail->second)
                return true;
        }
        return false;
    }
    const Event *eventAt(const Record &record) const {
        const auto found = _events.find(record);
        return found == _events.end() ? nullptr : found->second;
    }
    // A place named whose record is another than the one held there.
    bool namesAnother(const QString &writer, const Event &event) const {
        for (const auto &[device, place] : placesOf(writer, event)) {
            const auto log = _logs.find(device);
            // Compared with the full list of hashes, not the available part, so the answer stays
            // the same while the constructor shrinks `_avail`. A place past the end of the log is
            // not a mismatch; it is for namesBeyond() to report.
            if (log != _logs.end() && !twice(device) &&
                place.sequence <= log->second->hashes.size() &&
                log->second->hashes[place.sequence - 1] != place.hash)
                return true;
        }
        return false;
    }
    // The record must be in `_events`, since the pointer is followed unchecked; callers find the
    // event first.
    bool broken(const Record &record) const { return namesAnother(record.first, *eventAt(record)); }
    // Everything that leads to a record: the record before it in its log,
    // and for a membership event that counts, every place it names.
    Records past(const Record &record) const {
        // The result includes the record itself, so a caller that wants what came before it must
        // take it out.
        Records seen{record};
        std::vector<Record> work{record};
        while (!work.empty()) {
            const Record at = work.back();
            work.pop_back();
            std::vector<Record> before;
            if (at.second > 1)
                before.push_back({at.first, at.second - 1});
            // The places of a broken record are not followed. It was exempt from the shrinking, so
            // they may lie outside what is available.
            if (const Event *event = eventAt(at); event && !broken(at))
                for (const auto &[device, place] : placesOf(at.first, *event))
                    before.push_back({device, place.sequence});
            for (const Record &one : before)
                if (seen.insert(one).second)
                    work.push_back(one);
        }
        return seen;
    }
    static uint64_t highest(const Records &records, const QString &device) {
        uint64_t last = 0;
        for (const Record &one : records)
            if (one.first == device)
                last = std::max(last, one.second);
        return last;
    }
    bool concurrent(const Record &one, const Record &other) const {
        return !past(one).contains(other) && !past(other).contains(one);
    }

    bool valid(const Record &revocation) const {
        if (broken(revocation))
            return false;
        Records without = past(revocation);
        // The revocation must not weigh in its own judgement. Left in, a device revoking itself
        // would make countsAt() ask valid() about the same record without end.
        without.erase(revocation);
        return countsAt(revocation.first, revocation.second, without);
    }

    // How far `device` keeps its log against the counted revocation
    // `revocation` of it, in `records`.
    uint64_t keptAgainst(const QString &device, const Record &revocation,
                         const Records &records) const {
        // The device keeps what the revoker had seen of it. If B's revocation of A has A7 in its
        // past, A keeps 7; if A also revoked B at A9, neither having seen the other, A keeps 9 and
        // both revocations stand. A device revoking itself keeps its log up to and including that
        // record.
        uint64_t keeps = highest(past(revocation), device);
        for (const auto &[at, event] : _events)
            if (at.first == device && event->kind == Kind::Revoked &&
                event->device == revocation.first && records.contains(at) && valid(at) &&
                concurrent(at, revocation))
                keeps = std::max(keeps, at.second);
        return keeps;
    }

    bool countsAt(const QString &device, uint64_t sequence, const Records &records) const {
        std::set<QString> visiting;
        return countsAt(device, sequence, records, visiting);
    }
    bool countsAt(const QString &device, uint64_t sequence, const Records &records,
                  std::set<QString> &visiting) const {
        // A fork cuts the whole history only: it lies in no record's past.
        const auto fork = _history.forks.find(device);
        // The whole history is recognised by address, so callers must pass `_all` itself; an equal
        // copy would lose the fork rule. With a fork at 5, record 4 can count and 5 cannot.
        if (&records == &_all && fork != _history.forks.end() && sequence >= fork->second)
            return false;
        if (!introduced(device, records, visiting))
            return false;
        for (const auto &[at, event] : _events)
            if (event->kind == Kind::Revoked && event->device == device && records.contains(at) &&
                valid(at) && sequence > keptAgainst(device, at, records))
                return false;
        return true;
    }

    // The Trusted record a newcomer's first record names, if it stands.
    std::optional<Record> introductionOf(const QString &device) const {
        // Three things must agree: the first record is of kind Introduced, it names another device
        // that has a log, and that device holds an unbroken Trusted record for this one.
        const Event *first = eventAt({device, 1});
        if (!first || first->kind != Kind::Introduced || broken({device, 1}) ||
            !_logs.contains(first->device) || first->device == device)
            return std::nullopt;
        const QString &by = first->device;
        const auto isTrusted = [&](const Record &at) {
            const Event *event = eventAt(at);
            return event && event->kind == Kind::Trusted && event->device == device && !broken(at);
        };
        if (first->introducedAt) {
            const Record at{by, first->introducedAt->sequence};
            return isTrusted(at) ? std::optional<Record>(at) : std::nullopt;
        }
        // Without a named place, the introducer's earliest fitting record is taken, as the map
        // runs through one device's records by rising sequence.
        for (const auto &[at, event] : _events)
            if (at.first == by && isTrusted(at))
                return at;
        return std::nullopt;
    }

    bool introduced(const QString &device, const Records &records,
                    std::set<QString> &visiting) const {
        if (device == _history.origin)
            return true;
        // A device met again while its own introduction is being worked out gives no support, so
        // devices that merely vouch for each other do not become members. It is erased on the way
        // out, so that another branch may ask about it afresh.
        if (!visiting.insert(device).second)
            return false;
        bool result = false;
        if (_logs.contains(device) && _avail.at(device) >= 1) {
            if (const auto at = introductionOf(device))
                result =
                    records.contains(*at) && countsAt(at->first, at->second, records, visiting);
        } else {
            // With no record of its own to name an introducer, a device is introduced by any other
            // device's Trusted record that counts.
            for (const auto &[at, event] : _events)
                if (event->kind == Kind::Trusted && event->device == device && at.first != device &&
                    !broken(at) && records.contains(at) &&
                    countsAt(at.first, at.second, records, visiting)) {
                    result = true;
                    break;
                }
        }
        visiting.erase(device);
        return result;
    }

    // The line of introductions down to a device: its order among them.
    std::vector<uint64_t> lineOf(const QString &device) const {
        std::vector<uint64_t> line;
        for (QString at = device; at != _history.origin;) {
            const auto intro = introductionOf(at);
            if (!intro)
                return {};
            line.insert(line.begin(), intro->second);
            at = intro->first;
        }
        return line;
    }

    void settleKeys(MembershipSettlement::Settled &settled,
                    const std::set<QString> &introducedAll) {
        std::vector<Record> renewals;
        for (const auto &[at, event] : _events)
            if (event->kind == Kind::KeysRenewed && !broken(at) &&
                countsAt(at.first, at.second, _all))
                renewals.push_back(at);
        settled.current = _history.originKeys;
        settled.chain = {settled.current};
        std::optional<Record> last;
        for (;;) {
            std::vector<Record> weighed;
            for (const Record &one : renewals) {
                const Event *event = eventAt(one);
                // Renewals back to a key set already in the chain are passed over. Each round
                // therefore adds a new key id, and the loop ends.
                if (event->from == settled.current &&
                    std::ranges::find(settled.chain, event->keyId) == settled.chain.end())
                    weighed.push_back(one);
            }
            std::optional<Record> next;
            for (const Record &one : weighed) {
                const Records before = past(one);
                // A renewal made with a rival in its past gives way to that rival. If A3 and B5
                // both renew from the same keys and B5 has seen A3, A3 goes ahead.
                if (std::ranges::any_of(weighed, [&](const Record &other) {
                        return other != one && before.contains(other);
                    }))
                    continue;
                if (!introducedAll.contains(one.first))
                    continue;
                const auto key = [&](const Record &r) {
                    // Renewals that have not seen each other are ordered by line of introduction,
                    // then by sequence: the origin's empty line comes before {4}, {4} before {4,
                    // 2}, and that before {5}. Device names play no part.
                    return std::make_pair(lineOf(r.first), r.second);
                };
                if (!next || key(one) < key(*next))
                    next = one;
            }
            if (!next)
                break;
            last = next;
            settled.current = eventAt(*next)->keyId;
            settled.chain.push_back(settled.current);
        }
        if (!last) {
            // With no renewal there is no list of holders to check, so any revoked device is
            // reason enough.
            settled.renewNeeded = !settled.revoked.empty();
            return;
        }
        const Event *made = eventAt(*last);
        // The writer is checked besides the listed holders: if one of them is no longer a member,
        // the current keys need renewing.
        settled.renewNeeded = !settled.members.contains(last->first);
        for (const QString &holder : made->holders)
            settled.renewNeeded = settled.renewNeeded || !settled.members.contains(holder);
    }

    // Held by reference, and the maps below point to logs and events inside it, so the history
    // must outlive this object and stay unchanged meanwhile.
    const MembershipSettlement::History &_history;
    std::map<QString, const MembershipSettlement::Log *> _logs;
    std::map<QString, uint64_t> _avail;
    std::set<QString> _known;
    std::map<Record, const Event *> _events;
    Records _all;
};

} // namespace

MembershipSettlement::Settled settle(const MembershipSettlement::History &history) {
    return Reference(history).settle();
}

// The record itself is part of the answer: asking for sequence 3 gives at least 3 for `device`.
// Whether the log reaches that far is not checked.
std::map<QString, uint64_t> pastOf(const MembershipSettlement::History &history,
                                   const QString &device, uint64_t sequence) {
    return Reference(history).clockOf({device, sequence});
}

} // namespace causalreference
