#include "sync/MembershipSettlement.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

namespace tvmcore {
namespace {

using Settlement = MembershipSettlement;
constexpr uint64_t kWhole = std::numeric_limits<uint64_t>::max();

// A past as a vector clock: by log, the highest sequence in it.
using Clock = std::vector<uint64_t>;

// One settlement: the history indexed once, each membership event's past
// computed once (events whose heads add nothing share their writer's
// previous clock), then the rules asked of those pasts.
class CausalSettler {
public:
    explicit CausalSettler(const Settlement::History &history) : _history(history) {}

    Settlement::Settled run() {
        index();
        checkChains();
        for (int log = 0; log < _logCount; ++log)
            weigh(log);
        return answer();
    }

private:
    struct Ev {
        const Settlement::Event *event = nullptr;
        int writer = -1;
        // Trusted, Revoked: the device named; Introduced: the introducer.
        int device = -1;
        bool broken = false;
        bool valid = false; // a revocation that counts
        std::shared_ptr<const Clock> seen;
        uint64_t seq() const { return event->sequence; }
    };

    // A past to ask the rules in: an event's, without or with its own
    // record, or everything that can be weighed.
    struct View {
        const Clock *seen = nullptr;
        int own = -1;
        uint64_t ownSeq = 0;
        uint64_t at(int device) const {
            if (device == own)
                return ownSeq;
            return seen && size_t(device) < seen->size() ? (*seen)[size_t(device)] : 0;
        }
    };

    uint64_t pastAt(const Ev &ev, int device) const {
        if (device == ev.writer)
            return ev.seq();
        return ev.seen && size_t(device) < ev.seen->size() ? (*ev.seen)[size_t(device)] : 0;
    }
    int find(const QString &device) const {
        const auto at = _index.find(device);
        return at == _index.end() ? -1 : at->second;
    }

    void index() {
        std::map<QString, int> listed;
        for (const Settlement::Log &log : _history.logs)
            ++listed[log.device];
        for (const auto &[device, times] : listed) {
            _index.emplace(device, int(_devices.size()));
            _devices.push_back(device);
        }
        _logCount = int(_devices.size());
        _logs.assign(size_t(_logCount), nullptr);
        _twice.assign(size_t(_logCount), 0);
        for (const Settlement::Log &log : _history.logs) {
            const int at = _index.at(log.device);
            _twice[size_t(at)] = listed.at(log.device) > 1;
            _logs[size_t(at)] = &log;
        }
        // Devices a Trusted record names that have no log (yet).
        std::set<QString> named;
        for (const Settlement::Log &log : _history.logs)
            for (const Settlement::Event &event : log.events)
                if (event.kind == Settlement::Kind::Trusted && !_index.contains(event.device))
                    named.insert(event.device);
        for (const QString &device : named) {
            _index.emplace(device, int(_devices.size()));
            _devices.push_back(device);
        }
        if (!_history.origin.isEmpty() && !_index.contains(_history.origin)) {
            _index.emplace(_history.origin, int(_devices.size()));
            _devices.push_back(_history.origin);
        }
        const size_t n = _devices.size();
        _origin = find(_history.origin);
        _forkBound.assign(n, kWhole);
        for (const auto &[device, place] : _history.forks)
            if (const int at = find(device); at >= 0)
                _forkBound[size_t(at)] = place == 0 ? 0 : place - 1;
        _validBy.resize(n);
        _trustedOf.resize(n);
        _visiting.assign(n, 0);
        _done.resize(size_t(_logCount));
    }

    // How far each log chains: a record that does not chain, or is not
    // where its sequence says, holds the log before it.
    void checkChains() {
        _avail.assign(size_t(_logCount), 0);
        _usable.assign(size_t(_logCount), 0);
        for (int log = 0; log < _logCount; ++log) {
            if (_twice[size_t(log)])
                continue;
            const Settlement::Log &of = *_logs[size_t(log)];
            const uint64_t known = of.hashes.size();
            uint64_t limit = known;
            uint64_t before = 0;
            size_t usable = 0;
            for (const Settlement::Event &event : of.events) {
                const uint64_t s = event.sequence;
                const bool chains = s > before && s >= 1 && s <= known &&
                                    event.hash == of.hashes[s - 1] &&
                                    event.prev == (s == 1 ? QByteArray() : of.hashes[s - 2]);
                if (!chains) {
                    limit = s > before ? std::min(known, s - 1) : before;
                    break;
                }
                before = s;
                ++usable;
            }
            _avail[size_t(log)] = limit;
            _usable[size_t(log)] = usable;
        }
        _next.assign(size_t(_logCount), 0);
        _stopped.assign(size_t(_logCount), 0);
        _active.assign(size_t(_logCount), 0);
        _headFrom.assign(size_t(_logCount), 0);
    }

    const Settlement::Event &nextOf(int log) const {
        return _logs[size_t(log)]->events[_next[size_t(log)]];
    }
    // Whether every event of `log` up to `sequence` is weighed, or the log
    // waits before it.
    bool reached(int log, uint64_t sequence) const {
        return _stopped[size_t(log)] || _next[size_t(log)] == _usable[size_t(log)] ||
               nextOf(log).sequence > sequence;
    }
    // The places an event names in other logs: its heads, and the place of
    // its introduction.
    template <typename F> static void forEachPlace(const Settlement::Event &event, F &&f) {
        for (const auto &[device, place] : event.heads)
            f(device, place);
        if (event.kind == Settlement::Kind::Introduced && event.introducedAt)
            f(event.device, *event.introducedAt);
    }

    // Weighs the membership events of `log`, and first those of other logs
    // they name. Iterative: chains of heads run as long as histories do.
    void weigh(int first) {
        std::vector<std::pair<int, uint64_t>> goals{{first, kWhole}};
        while (!goals.empty()) {
            // Named, not bound: a lambda below captures `log`.
            const int log = goals.back().first;
            const uint64_t upTo = goals.back().second;
            if (reached(log, upTo)) {
                goals.pop_back();
                continue;
            }
            const Settlement::Event &event = nextOf(log);
            // An event naming another history waits for nothing: it does
            // not count, whatever arrives.
            if (namesAnotherHistory(log, event)) {
                take(log, event);
                _headFrom[size_t(log)] = 0;
                ++_next[size_t(log)];
                continue;
            }
            bool waits = false;
            int needs = -1;
            uint64_t needsUpTo = 0;
            size_t k = 0;
            forEachPlace(event, [&](const QString &device, const Settlement::Place &place) {
                if (waits || needs >= 0 || k++ < _headFrom[size_t(log)])
                    return;
                const int other = find(device);
                if (other == log || place.sequence == 0)
                    return;
                if (other < 0 || other >= _logCount || place.sequence > _avail[size_t(other)]) {
                    waits = true;
                    return;
                }
                if (reached(other, place.sequence))
                    return;
                if (_active[size_t(other)]) // it would lie in its own past
                    waits = true;
                else {
                    needs = other;
                    needsUpTo = place.sequence;
                    _headFrom[size_t(log)] = k - 1;
                }
            });
            if (needs >= 0) {
                _active[size_t(log)] = 1;
                goals.emplace_back(needs, needsUpTo);
                continue;
            }
            _active[size_t(log)] = 0;
            _headFrom[size_t(log)] = 0;
            if (waits || !take(log, event)) {
                _stopped[size_t(log)] = 1;
                _avail[size_t(log)] = event.sequence - 1;
                goals.pop_back();
                continue;
            }
            ++_next[size_t(log)];
        }
    }

    // Whether a place the event names holds another record than the one it
    // names there.
    bool namesAnotherHistory(int log, const Settlement::Event &event) const {
        bool another = false;
        forEachPlace(event, [&](const QString &device, const Settlement::Place &place) {
            const int other = find(device);
            if (other >= 0 && other < _logCount && other != log && place.sequence > 0 &&
                !_twice[size_t(other)] && place.sequence <= _logs[size_t(other)]->hashes.size() &&
                _logs[size_t(other)]->hashes[place.sequence - 1] != place.hash)
                another = true;
        });
        return another;
    }

    // The last weighed event of `log` at or before `sequence`.
    int lastAtOrBefore(int log, uint64_t sequence) const {
        const std::vector<int> &done = _done[size_t(log)];
        const auto after =
            std::upper_bound(done.begin(), done.end(), sequence,
                             [&](uint64_t s, int ev) { return s < _evs[size_t(ev)].seq(); });
        return after == done.begin() ? -1 : *(after - 1);
    }
    int atPlace(int log, uint64_t sequence) const {
        const int ev = lastAtOrBefore(log, sequence);
        return ev >= 0 && _evs[size_t(ev)].seq() == sequence ? ev : -1;
    }

    // Takes an event whose named places are all weighed: its past, and if
    // it is a revocation, whether it counts. False when it would lie in its
    // own past.
    bool take(int log, const Settlement::Event &event) {
        Ev ev;
        ev.event = &event;
        ev.writer = log;
        if (event.kind != Settlement::Kind::KeysRenewed) {
            ev.device = find(event.device);
            if (event.kind == Settlement::Kind::Introduced && ev.device >= _logCount)
                ev.device = -1;
        }
        ev.broken = namesAnotherHistory(log, event);
        const std::vector<int> &done = _done[size_t(log)];
        std::shared_ptr<const Clock> base = done.empty() ? nullptr : _evs[size_t(done.back())].seen;
        const auto before = [&](int device) {
            return base ? (*base)[size_t(device)] : uint64_t(0);
        };
        std::shared_ptr<Clock> grown;
        if (!ev.broken)
            forEachPlace(event, [&](const QString &device, const Settlement::Place &place) {
                const int other = find(device);
                if (other == log || place.sequence == 0 ||
                    (grown ? (*grown)[size_t(other)] : before(other)) >= place.sequence)
                    return;
                if (!grown)
                    grown = base ? std::make_shared<Clock>(*base)
                                 : std::make_shared<Clock>(size_t(_logCount), 0);
                Clock &clock = *grown;
                clock[size_t(other)] = place.sequence;
                if (const int last = lastAtOrBefore(other, place.sequence); last >= 0) {
                    const Ev &from = _evs[size_t(last)];
                    if (from.seen)
                        for (size_t d = 0; d < clock.size(); ++d)
                            clock[d] = std::max(clock[d], (*from.seen)[d]);
                    clock[size_t(other)] = std::max(clock[size_t(other)], place.sequence);
                }
            });
        ev.seen = grown ? std::shared_ptr<const Clock>(std::move(grown)) : base;
        if (ev.seen && (*ev.seen)[size_t(log)] >= event.sequence)
            return false;
        const int id = int(_evs.size());
        if (event.kind == Settlement::Kind::Revoked && ev.device >= 0 && !ev.broken) {
            const View without{ev.seen.get(), log, event.sequence - 1};
            ev.valid = countsAt(log, event.sequence, without);
        }
        _evs.push_back(std::move(ev));
        _done[size_t(log)].push_back(id);
        const Ev &taken = _evs.back();
        if (taken.valid)
            _validBy[size_t(taken.device)][log].push_back(id);
        if (event.kind == Settlement::Kind::Trusted && taken.device >= 0 && taken.device != log &&
            !taken.broken)
            _trustedOf[size_t(taken.device)].push_back(id);
        return true;
    }

    // Whether `device`'s record at `sequence` counts in `view`. Two records
    // at one place lie in no record's past: like a revocation nobody had
    // seen, they cut only the whole history, so that what counted in a past
    // stays counted when they are found.
    bool countsAt(int device, uint64_t sequence, const View &view) {
        const bool whole = view.seen == &_avail;
        if ((whole && sequence > _forkBound[size_t(device)]) || !introduced(device, view))
            return false;
        for (const auto &[writer, revocations] : _validBy[size_t(device)]) {
            const Ev &first = _evs[size_t(revocations.front())];
            if (first.seq() > view.at(writer) || sequence <= pastAt(first, device))
                continue;
            if (!keptAgainst(device, sequence, writer, first, view))
                return false;
        }
        return true;
    }

    // Whether `device` wrote, in `view`, a counted revocation of `writer`
    // concurrent with `revocation`, at or after `sequence`.
    bool keptAgainst(int device, uint64_t sequence, int writer, const Ev &revocation,
                     const View &view) const {
        const auto of = _validBy[size_t(writer)].find(device);
        if (of == _validBy[size_t(writer)].end())
            return false;
        const std::vector<int> &own = of->second;
        const auto at = std::lower_bound(own.begin(), own.end(), sequence, [&](int ev, uint64_t s) {
            return _evs[size_t(ev)].seq() < s;
        });
        return at != own.end() && _evs[size_t(*at)].seq() <= view.at(device) &&
               pastAt(_evs[size_t(*at)], writer) < revocation.seq();
    }

    // The introducer's Trusted record a newcomer's first record names.
    int introductionOf(int device) const {
        const std::vector<int> &done = _done[size_t(device)];
        if (done.empty())
            return -1;
        const Ev &first = _evs[size_t(done.front())];
        if (first.seq() != 1 || first.event->kind != Settlement::Kind::Introduced || first.broken ||
            first.device < 0 || first.device == device)
            return -1;
        if (first.event->introducedAt) {
            const int trusted = atPlace(first.device, first.event->introducedAt->sequence);
            return trusted >= 0 && _evs[size_t(trusted)].event->kind == Settlement::Kind::Trusted &&
                           _evs[size_t(trusted)].device == device && !_evs[size_t(trusted)].broken
                       ? trusted
                       : -1;
        }
        for (const int trusted : _trustedOf[size_t(device)])
            if (_evs[size_t(trusted)].writer == first.device)
                return trusted;
        return -1;
    }

    bool introduced(int device, const View &view) {
        if (device == _origin)
            return true;
        if (_visiting[size_t(device)])
            return false;
        _visiting[size_t(device)] = 1;
        bool result = false;
        if (device < _logCount && _avail[size_t(device)] >= 1) {
            if (const int trusted = introductionOf(device); trusted >= 0) {
                const Ev &by = _evs[size_t(trusted)];
                result = by.seq() <= view.at(by.writer) && countsAt(by.writer, by.seq(), view);
            }
        } else {
            for (const int trusted : _trustedOf[size_t(device)]) {
                const Ev &by = _evs[size_t(trusted)];
                if (by.seq() <= view.at(by.writer) && countsAt(by.writer, by.seq(), view)) {
                    result = true;
                    break;
                }
            }
        }
        _visiting[size_t(device)] = 0;
        return result;
    }

    // What of `device`'s log counts, all weighed: the smallest bound of the
    // revocations of it.
    uint64_t bound(int device) const {
        uint64_t last = _forkBound[size_t(device)];
        for (const auto &[writer, revocations] : _validBy[size_t(device)]) {
            const Ev &first = _evs[size_t(revocations.front())];
            uint64_t keeps = pastAt(first, device);
            // Its own revocations of the writer concurrent with the first
            // revocation: a run from its first one, by their pasts.
            if (const auto of = _validBy[size_t(writer)].find(device);
                of != _validBy[size_t(writer)].end())
                for (const int own : of->second) {
                    if (pastAt(_evs[size_t(own)], writer) >= first.seq())
                        break;
                    keeps = std::max(keeps, _evs[size_t(own)].seq());
                }
            last = std::min(last, keeps);
        }
        return last;
    }

    Settlement::Settled answer() {
        Settlement::Settled settled;
        const View all{&_avail, -1, 0};
        const size_t n = _devices.size();
        std::vector<char> isIntroduced(n, 0), isMember(n, 0);
        for (size_t d = 0; d < n; ++d) {
            const int device = int(d);
            isIntroduced[d] = introduced(device, all);
            const bool revoked = !_validBy[d].empty() || _forkBound[d] != kWhole;
            for (const auto &[writer, revocations] : _validBy[d])
                for (const int r : revocations)
                    settled.counted[_devices[d]].insert(
                        {_devices[size_t(writer)], _evs[size_t(r)].seq()});
            if (device < _logCount) {
                if (!isIntroduced[d])
                    settled.counts[_devices[d]] = 0;
                else if (const uint64_t last = bound(device); last != kWhole)
                    settled.counts[_devices[d]] = last;
                if (_avail[d] < _logs[d]->hashes.size() || _twice[d])
                    settled.waiting[_devices[d]] = _avail[d];
            }
            if (!isIntroduced[d])
                continue;
            if (!revoked) {
                isMember[d] = 1;
                settled.members.insert(_devices[d]);
                continue;
            }
            std::vector<Settlement::Revocation> &by = settled.revoked[_devices[d]];
            if (const auto of = settled.counted.find(_devices[d]); of != settled.counted.end())
                by.assign(of->second.begin(), of->second.end());
            if (const auto fork = _history.forks.find(_devices[d]); fork != _history.forks.end())
                by.push_back({_devices[d], fork->second});
        }
        settleKeys(settled, isMember, isIntroduced);
        return settled;
    }

    // Each introduced device's place in the order of introductions.
    std::vector<size_t> introductionOrder(const std::vector<char> &isIntroduced) const {
        constexpr size_t unranked = std::numeric_limits<size_t>::max();
        std::vector<size_t> rank(_devices.size(), unranked);
        if (_origin < 0)
            return rank;
        std::vector<std::vector<std::pair<uint64_t, int>>> newcomers(_devices.size());
        for (int device = 0; device < _logCount; ++device)
            if (device != _origin && isIntroduced[size_t(device)] && _avail[size_t(device)] >= 1)
                if (const int trusted = introductionOf(device); trusted >= 0)
                    newcomers[size_t(_evs[size_t(trusted)].writer)].emplace_back(
                        _evs[size_t(trusted)].seq(), device);
        size_t counter = 0;
        std::vector<int> stack{_origin};
        while (!stack.empty()) {
            const int device = stack.back();
            stack.pop_back();
            if (rank[size_t(device)] != unranked)
                continue;
            rank[size_t(device)] = counter++;
            std::vector<std::pair<uint64_t, int>> &next = newcomers[size_t(device)];
            std::sort(next.begin(), next.end(), std::greater<>());
            for (const auto &[place, newcomer] : next)
                stack.push_back(newcomer);
        }
        return rank;
    }

    void settleKeys(Settlement::Settled &settled, const std::vector<char> &isMember,
                    const std::vector<char> &isIntroduced) {
        const std::vector<size_t> rank = introductionOrder(isIntroduced);
        const View all{&_avail, -1, 0};
        std::map<QByteArray, std::vector<int>> renewedFrom;
        for (size_t ev = 0; ev < _evs.size(); ++ev) {
            const Ev &renewal = _evs[ev];
            if (renewal.event->kind == Settlement::Kind::KeysRenewed && !renewal.broken &&
                countsAt(renewal.writer, renewal.seq(), all))
                renewedFrom[renewal.event->from].push_back(int(ev));
        }
        settled.current = _history.originKeys;
        settled.chain = {settled.current};
        std::set<QByteArray> passed{settled.current};
        int last = -1;
        for (;;) {
            const auto found = renewedFrom.find(settled.current);
            if (found == renewedFrom.end())
                break;
            // A writer's later renewals have its first in their past: only
            // the first of each writer is weighed, so a writer with many
            // costs no more than one.
            std::vector<int> weighed;
            std::set<int> writers;
            for (const int ev : found->second)
                if (!passed.contains(_evs[size_t(ev)].event->keyId) &&
                    writers.insert(_evs[size_t(ev)].writer).second)
                    weighed.push_back(ev);
            int next = -1;
            for (const int ev : weighed) {
                const Ev &one = _evs[size_t(ev)];
                const bool afterAnother = std::ranges::any_of(weighed, [&](int other) {
                    return other != ev &&
                           pastAt(one, _evs[size_t(other)].writer) >= _evs[size_t(other)].seq();
                });
                if (afterAnother)
                    continue;
                const auto key = [&](const Ev &e) {
                    return std::make_pair(rank[size_t(e.writer)], e.seq());
                };
                if (next < 0 || key(one) < key(_evs[size_t(next)]))
                    next = ev;
            }
            if (next < 0)
                break;
            last = next;
            settled.current = _evs[size_t(next)].event->keyId;
            settled.chain.push_back(settled.current);
            passed.insert(settled.current);
        }
        if (last < 0) {
            settled.renewNeeded = !settled.revoked.empty();
            return;
        }
        const Ev &made = _evs[size_t(last)];
        const auto member = [&](const QString &device) {
            const int at = find(device);
            return at >= 0 && isMember[size_t(at)];
        };
        settled.renewNeeded = !member(_devices[size_t(made.writer)]) ||
                              !std::ranges::all_of(made.event->holders, member);
    }

    const Settlement::History &_history;
    std::map<QString, int> _index;
    std::vector<QString> _devices; // logs first, by id; then devices only named
    int _logCount = 0;
    int _origin = -1;
    std::vector<const Settlement::Log *> _logs;
    std::vector<char> _twice;
    std::vector<uint64_t> _forkBound;
    Clock _avail;                  // by log: the last sequence that can be weighed
    std::vector<size_t> _usable;   // by log: its events that chain
    std::vector<size_t> _next;     // by log: its next event to weigh
    std::vector<char> _stopped;    // by log: waits at `_avail`
    std::vector<char> _active;     // by log: its next event waits on others
    std::vector<size_t> _headFrom; // by log: places of its next event already weighed
    std::vector<Ev> _evs;
    std::vector<std::vector<int>> _done; // by log: its weighed events, by sequence
    // target -> writer -> its counted revocations of the target, by sequence
    std::vector<std::map<int, std::vector<int>>> _validBy;
    std::vector<std::vector<int>> _trustedOf; // newcomer -> Trusted records of it
    std::vector<char> _visiting;
};

} // namespace

MembershipSettlement::Settled MembershipSettlement::settle(const History &history) {
    return CausalSettler(history).run();
}

} // namespace tvmcore
