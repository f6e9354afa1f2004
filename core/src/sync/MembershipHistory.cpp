#include "sync/MembershipHistory.h"

#include <algorithm>
#include <tuple>

namespace tvmcore {
namespace {

// The pending revocations and who threatens whom, kept from round to round.
// One revocation threatens another when it cuts that one's writer off before
// it: it threatens a run of its target's revocations, all of those placed
// past its cut. So each writer's revocations, ordered by place, get a line
// of relays (one per revocation, leading to it and to the next relay), and a
// revocation links to the first relay past its cut: a revocation reaches
// another through relays exactly when it threatens it, with one link each
// instead of one per pair.
//
// A revocation counts when no pending revocation outside its group (the
// revocations that reach one another) reaches it. Each group keeps how many
// links enter it from groups that a pending revocation reaches or lies in
// ("live" groups); a group with pending revocations and no such link counts
// next. Revocations only ever leave the pending set, so a group only ever
// stops being live: when it does, the groups it links to lose one, and those
// left with none follow. A group that loses a revocation without counting is
// split again into its own groups, and only it.
class Threats {
public:
    // `target` names each revocation's target by its line in `order` (-1
    // for a device that wrote none), which lists each writer's revocations
    // by place.
    Threats(const std::vector<uint64_t> &sequence, const std::vector<uint64_t> &last,
            const std::vector<int> &target, const std::vector<std::vector<int>> &order)
        : n_(int(sequence.size())), pending_(n_), next_(size_t(n_), -1), relayNext_(size_t(n_), -1),
          relayPrev_(size_t(n_), -1), alive_(size_t(n_), 1), comp_(size_t(2 * n_), 0),
          index_(size_t(2 * n_), -1), low_(size_t(2 * n_), 0), onStack_(size_t(2 * n_), 0) {
        for (const std::vector<int> &line : order)
            for (size_t k = 0; k < line.size(); ++k) {
                if (k + 1 < line.size())
                    relayNext_[size_t(line[k])] = line[k + 1];
                if (k > 0)
                    relayPrev_[size_t(line[k])] = line[k - 1];
            }
        std::vector<int> into(size_t(n_) + 1, 0);
        for (int r = 0; r < n_; ++r) {
            const int of = target[size_t(r)];
            if (of < 0)
                continue;
            const std::vector<int> &line = order[size_t(of)];
            const auto first = std::upper_bound(
                line.begin(), line.end(), last[size_t(r)],
                [&](uint64_t cut, int other) { return cut < sequence[size_t(other)]; });
            if (first == line.end())
                continue;
            next_[size_t(r)] = n_ + *first;
            ++into[size_t(*first) + 1];
        }
        for (int k = 0; k < n_; ++k)
            into[size_t(k) + 1] += into[size_t(k)];
        intoStart_ = into;
        into_.resize(size_t(into.back()));
        for (int r = 0; r < n_; ++r)
            if (next_[size_t(r)] >= 0)
                into_[size_t(into[size_t(next_[size_t(r)] - n_)]++)] = r;
        // One group of everything, live, split into its own groups.
        std::vector<int> everything(size_t(2 * n_));
        for (int v = 0; v < 2 * n_; ++v)
            everything[size_t(v)] = v;
        nodes_.push_back(std::move(everything));
        pendingIn_.push_back(n_);
        liveIn_.push_back(0);
        live_.push_back(1);
        split(0);
    }

    int pending() const { return pending_; }
    bool isPending(int r) const { return alive_[size_t(r)]; }

    // The groups that count next: pending revocations, no live group
    // linking in. Each is listed once.
    std::vector<int> ready() {
        std::vector<int> groups;
        for (const int c : fresh_)
            if (isReady(c) && listed_.insert(c).second)
                groups.push_back(c);
        fresh_.clear();
        return groups;
    }
    bool isReady(int c) const {
        return c < int(nodes_.size()) && !nodes_[size_t(c)].empty() && pendingIn_[size_t(c)] > 0 &&
               liveIn_[size_t(c)] == 0;
    }
    const std::vector<int> &nodesOf(int c) const { return nodes_[size_t(c)]; }
    int revocations() const { return n_; }

    // Takes revocations out of the pending set, all at once, and settles
    // again which groups count next.
    void remove(const std::vector<int> &revocations) {
        std::vector<int> touched;
        for (const int r : revocations)
            if (alive_[size_t(r)]) {
                kill(r);
                touched.push_back(comp_[size_t(r)]);
            }
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        for (const int c : touched)
            if (live_[size_t(c)])
                split(c);
    }

    // Counts the groups (each ready): their revocations leave the pending
    // set, and the groups stop being live.
    void count(const std::vector<int> &groups) {
        for (const int c : groups) {
            for (const int v : nodes_[size_t(c)])
                if (v < n_ && alive_[size_t(v)])
                    kill(v);
            if (live_[size_t(c)])
                cool(c);
            listed_.erase(c);
        }
    }

private:
    template <typename F>
    void forNext(int v, F &&f) const {
        if (v < n_) {
            if (next_[size_t(v)] >= 0)
                f(next_[size_t(v)]);
            return;
        }
        const int r = v - n_;
        if (alive_[size_t(r)])
            f(r);
        if (relayNext_[size_t(r)] >= 0)
            f(n_ + relayNext_[size_t(r)]);
    }
    template <typename F>
    void forPrev(int v, F &&f) const {
        if (v < n_) {
            f(n_ + v);
            return;
        }
        const int r = v - n_;
        if (relayPrev_[size_t(r)] >= 0)
            f(n_ + relayPrev_[size_t(r)]);
        for (int k = intoStart_[size_t(r)]; k < intoStart_[size_t(r) + 1]; ++k)
            if (alive_[size_t(into_[size_t(k)])])
                f(into_[size_t(k)]);
    }
    bool exists(int v) const { return v >= n_ || alive_[size_t(v)]; }

    // One live link into `c` is gone.
    void dropInto(int c) {
        if (--liveIn_[size_t(c)] > 0)
            return;
        if (pendingIn_[size_t(c)] > 0)
            fresh_.push_back(c);
        else if (live_[size_t(c)])
            cool(c);
    }
    // `c` is no longer live: the links out of it no longer count.
    void cool(int first) {
        live_[size_t(first)] = 0;
        std::vector<int> work{first};
        while (!work.empty()) {
            const int c = work.back();
            work.pop_back();
            for (const int u : nodes_[size_t(c)]) {
                if (!exists(u))
                    continue;
                forNext(u, [&](int v) {
                    const int to = comp_[size_t(v)];
                    if (to == c)
                        return;
                    if (--liveIn_[size_t(to)] == 0) {
                        if (pendingIn_[size_t(to)] > 0)
                            fresh_.push_back(to);
                        else if (live_[size_t(to)]) {
                            live_[size_t(to)] = 0;
                            work.push_back(to);
                        }
                    }
                });
            }
        }
    }
    void kill(int r) {
        const int c = comp_[size_t(r)];
        if (live_[size_t(c)]) {
            forNext(r, [&](int v) {
                if (comp_[size_t(v)] != c)
                    dropInto(comp_[size_t(v)]);
            });
            forPrev(r, [&](int u) {
                if (comp_[size_t(u)] != c && live_[size_t(comp_[size_t(u)])])
                    --liveIn_[size_t(c)];
            });
        }
        alive_[size_t(r)] = 0;
        --pendingIn_[size_t(c)];
        --pending_;
    }
    // Splits the live group `c`, some of whose revocations have left, into
    // the groups of what remains.
    void split(int c) {
        std::vector<int> remaining;
        for (const int v : nodes_[size_t(c)])
            if (exists(v))
                remaining.push_back(v);
        nodes_[size_t(c)].clear();
        nodes_[size_t(c)].shrink_to_fit();
        live_[size_t(c)] = 0;
        if (remaining.empty())
            return;
        std::vector<std::vector<int>> parts = groups(remaining, c);
        std::reverse(parts.begin(), parts.end()); // those linked into come later
        const int firstNew = int(nodes_.size());
        for (std::vector<int> &part : parts) {
            const int id = int(nodes_.size());
            int revocations = 0;
            for (const int v : part) {
                comp_[size_t(v)] = id;
                revocations += v < n_;
            }
            nodes_.push_back(std::move(part));
            pendingIn_.push_back(revocations);
            liveIn_.push_back(0);
            live_.push_back(0);
        }
        std::vector<int> cold;
        for (int id = firstNew; id < int(nodes_.size()); ++id) {
            int in = 0;
            for (const int v : nodes_[size_t(id)])
                forPrev(v, [&](int u) {
                    const int from = comp_[size_t(u)];
                    if (from != id && live_[size_t(from)])
                        ++in;
                });
            liveIn_[size_t(id)] = in;
            live_[size_t(id)] = pendingIn_[size_t(id)] > 0 || in > 0;
            if (!live_[size_t(id)])
                cold.push_back(id);
            else if (in == 0)
                fresh_.push_back(id);
        }
        // The links out of the whole counted while it was live.
        for (const int id : cold)
            for (const int u : nodes_[size_t(id)])
                forNext(u, [&](int v) {
                    if (comp_[size_t(v)] < firstNew)
                        dropInto(comp_[size_t(v)]);
                });
    }
    // The groups of `nodes` (all of group `c`) by the links among them, each
    // listed before any group that links into it.
    std::vector<std::vector<int>> groups(const std::vector<int> &nodes, int c) {
        std::vector<std::vector<int>> parts;
        std::vector<int> stack;
        std::vector<std::pair<int, int>> frames; // node, successors looked at
        int counter = 0;
        const auto inside = [&](int v) { return comp_[size_t(v)] == c && exists(v); };
        for (const int root : nodes) {
            if (index_[size_t(root)] >= 0)
                continue;
            frames.emplace_back(root, 0);
            while (!frames.empty()) {
                auto &[node, at] = frames.back();
                if (at == 0 && index_[size_t(node)] < 0) {
                    index_[size_t(node)] = low_[size_t(node)] = counter++;
                    stack.push_back(node);
                    onStack_[size_t(node)] = 1;
                }
                int successors[2];
                int count = 0;
                forNext(node, [&](int v) {
                    if (inside(v))
                        successors[count++] = v;
                });
                if (at < count) {
                    const int to = successors[at++];
                    if (index_[size_t(to)] < 0)
                        frames.emplace_back(to, 0);
                    else if (onStack_[size_t(to)])
                        low_[size_t(node)] = std::min(low_[size_t(node)], index_[size_t(to)]);
                    continue;
                }
                const int done = node;
                frames.pop_back();
                if (!frames.empty())
                    low_[size_t(frames.back().first)] =
                        std::min(low_[size_t(frames.back().first)], low_[size_t(done)]);
                if (low_[size_t(done)] == index_[size_t(done)]) {
                    std::vector<int> part;
                    for (int member = -1; member != done;) {
                        member = stack.back();
                        stack.pop_back();
                        onStack_[size_t(member)] = 0;
                        part.push_back(member);
                    }
                    parts.push_back(std::move(part));
                }
            }
        }
        for (const int v : nodes)
            index_[size_t(v)] = -1;
        return parts;
    }

    // Revocations are numbered 0 to n_ - 1, the relay of revocation r is
    // n_ + r; groups are numbered as made, and a split group is left empty.
    int n_;
    int pending_;
    std::vector<int> next_;      // a revocation's first relay past its cut
    std::vector<int> relayNext_; // by revocation: the next of its writer's, by place
    std::vector<int> relayPrev_;
    std::vector<int> intoStart_, into_; // by relay: the revocations linking to it
    std::vector<char> alive_;
    std::vector<int> comp_;
    std::vector<std::vector<int>> nodes_;
    std::vector<int> pendingIn_, liveIn_;
    std::vector<char> live_;
    std::vector<int> fresh_;
    std::set<int> listed_;
    std::vector<int> index_, low_;
    std::vector<char> onStack_;
};

} // namespace

bool MembershipHistory::standing(const std::set<QString> &members,
                                 const std::map<QString, uint64_t> &cuts, const QString &writer,
                                 uint64_t sequence) {
    const auto cut = cuts.find(writer);
    return members.contains(writer) && (cut == cuts.end() || sequence <= cut->second);
}

std::set<QString> MembershipHistory::membersUnder(const std::map<QString, uint64_t> &cuts) const {
    const auto isKnown = [&](const QString &device) {
        return trusted.contains(device) || newcomers.contains(device) ||
               this->cuts.contains(device);
    };
    // Whether `device`'s introduction holds, given the members so far.
    const auto introduced = [&](const QString &device, const std::set<QString> &members) {
        const auto intro = introductions.find(device);
        // Trusted here with no introduction known (the account's first
        // device, or one handed over so): it stays. A newcomer needs one.
        if (intro == introductions.end() || intro->second.introducer == device)
            return trusted.contains(device);
        const Introduction &by = intro->second;
        if (!members.contains(by.introducer))
            return trusted.contains(device) && !isKnown(by.introducer);
        if (!by.place)
            return trusted.contains(device);
        const auto cut = cuts.find(by.introducer);
        return cut == cuts.end() || *by.place <= cut->second;
    };
    std::set<QString> members;
    for (const auto &[device, last] : this->cuts)
        members.insert(device);
    std::vector<QString> candidates;
    for (const QString &device : trusted)
        if (!members.contains(device))
            candidates.push_back(device);
    for (const QString &device : newcomers)
        if (!members.contains(device) && !trusted.contains(device))
            candidates.push_back(device);
    for (bool grew = true; grew;) {
        grew = false;
        for (const QString &device : candidates)
            if (!members.contains(device) && introduced(device, members)) {
                members.insert(device);
                grew = true;
            }
    }
    return members;
}

bool MembershipHistory::unseats(const Revocation &revocation,
                                const std::map<QString, uint64_t> &cuts) const {
    // Up the writer's line of introductions: a link placed past the cut
    // its introducer would have.
    QString at = revocation.writer;
    for (size_t depth = 0; depth <= introductions.size(); ++depth) {
        const auto intro = introductions.find(at);
        if (intro == introductions.end() || intro->second.introducer == at)
            return false;
        const QString &by = intro->second.introducer;
        std::optional<uint64_t> cut;
        if (const auto known = cuts.find(by); known != cuts.end())
            cut = known->second;
        if (by == revocation.target)
            cut = std::min(cut.value_or(revocation.last), revocation.last);
        if (cut && intro->second.place && *intro->second.place > *cut)
            return true;
        at = by;
    }
    return false;
}

MembershipHistory::Settled MembershipHistory::settle() const {
    std::vector<Revocation> all;
    for (const Revocation &revocation : revocations)
        if (revocation.writer != revocation.target)
            all.push_back(revocation);
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    // A revocation that, counted, leaves its own writer never introduced
    // (it cuts the log of a device its writer's membership rests on before
    // that device brought it in) cannot have been written by a member: it
    // is set aside, and the rest settled again without it.
    std::vector<char> excluded(all.size(), 0);
    for (;;) {
        Settled settled = settleWithout(all, excluded);
        bool again = false;
        for (size_t i = 0; i < all.size(); ++i)
            if (!excluded[i] && settled.counted.contains(all[i]) &&
                !settled.members.contains(all[i].writer)) {
                excluded[i] = 1;
                again = true;
            }
        if (!again) {
            settleKeys(settled);
            return settled;
        }
    }
}

MembershipHistory::Settled MembershipHistory::settleWithout(const std::vector<Revocation> &all,
                                                            std::vector<char> &excluded) const {
    Settled settled;
    settled.cuts = cuts;
    // Two signed records at one place of a log: that device's key is used on
    // two computers, and its log ends before them. Its own key revoked it.
    for (const auto &[device, place] : doubled) {
        const uint64_t last = place > 0 ? place - 1 : 0;
        settled.revokedBy[device].insert(device);
        const auto cut = settled.cuts.find(device);
        if (cut == settled.cuts.end())
            settled.cuts.emplace(device, last);
        else
            cut->second = std::min(cut->second, last);
    }
    std::set<QString> members = membersUnder(settled.cuts);
    // The revocations whose writers stand at their places. A revocation that
    // does not stand never comes to: cuts only move earlier, and with them
    // the members only become fewer.
    std::vector<size_t> pending;
    std::map<QString, int> lineOf; // writer -> its line of revocations
    for (size_t i = 0; i < all.size(); ++i)
        if (!excluded[i] && standing(members, settled.cuts, all[i].writer, all[i].sequence)) {
            pending.push_back(i);
            lineOf.emplace(all[i].writer, int(lineOf.size()));
        }
    const size_t n = pending.size();
    std::vector<uint64_t> sequence(n), last(n);
    std::vector<int> target(n);
    std::vector<std::vector<int>> order(lineOf.size());
    for (size_t r = 0; r < n; ++r) {
        const Revocation &one = all[pending[r]];
        sequence[r] = one.sequence;
        last[r] = one.last;
        const auto of = lineOf.find(one.target);
        target[r] = of == lineOf.end() ? -1 : of->second;
        order[size_t(lineOf.at(one.writer))].push_back(int(r));
    }
    for (std::vector<int> &revocations : order)
        std::stable_sort(revocations.begin(), revocations.end(),
                         [&](int a, int b) { return sequence[size_t(a)] < sequence[size_t(b)]; });
    // Of each line, how many from its start may still be pending.
    std::vector<size_t> standingTo(order.size());
    for (size_t w = 0; w < order.size(); ++w)
        standingTo[w] = order[w].size();
    std::set<QString> introducers;
    for (const auto &[device, intro] : introductions)
        introducers.insert(intro.introducer);

    Threats threats(sequence, last, target, order);
    std::vector<uint64_t> checked(n, 0);
    for (uint64_t round = 1; threats.pending() > 0; ++round) {
        // Those no other pending revocation threatens count, and so do rings
        // of revocations that cut each other off and that nothing outside
        // the ring threatens. Those that, counted, would leave their own
        // writer never introduced are set aside first.
        std::vector<int> ready;
        for (;;) {
            for (const int group : threats.ready())
                ready.push_back(group);
            std::erase_if(ready, [&](int group) { return !threats.isReady(group); });
            std::vector<int> unseating;
            for (const int group : ready)
                for (const int r : threats.nodesOf(group))
                    if (r < int(n) && threats.isPending(r) && checked[size_t(r)] != round) {
                        checked[size_t(r)] = round;
                        if (unseats(all[pending[size_t(r)]], settled.cuts))
                            unseating.push_back(r);
                    }
            if (unseating.empty())
                break;
            for (const int r : unseating)
                excluded[pending[size_t(r)]] = 1;
            threats.remove(unseating);
        }
        if (ready.empty())
            break;
        std::set<QString> cutAgain;
        for (const int group : ready)
            for (const int r : threats.nodesOf(group)) {
                if (r >= int(n) || !threats.isPending(r))
                    continue;
                const Revocation &one = all[pending[size_t(r)]];
                settled.counted.insert(one);
                settled.revokedBy[one.target].insert(one.writer);
                const auto cut = settled.cuts.find(one.target);
                if (cut == settled.cuts.end())
                    settled.cuts.emplace(one.target, one.last);
                else if (one.last < cut->second)
                    cut->second = one.last;
                else
                    continue;
                cutAgain.insert(one.target);
            }
        threats.count(ready);
        // What no longer stands: revocations placed past their writer's new
        // cut, and all of those whose writers are members no more.
        std::vector<int> fallen;
        bool membersChanged = false;
        for (const QString &device : cutAgain) {
            membersChanged = membersChanged || introducers.contains(device);
            const auto of = lineOf.find(device);
            if (of == lineOf.end())
                continue;
            const std::vector<int> &revocations = order[size_t(of->second)];
            size_t &to = standingTo[size_t(of->second)];
            const uint64_t cut = settled.cuts.at(device);
            while (to > 0 && sequence[size_t(revocations[to - 1])] > cut)
                fallen.push_back(revocations[--to]);
        }
        if (membersChanged) {
            std::set<QString> now = membersUnder(settled.cuts);
            for (const QString &device : members)
                if (!now.contains(device))
                    if (const auto of = lineOf.find(device); of != lineOf.end()) {
                        size_t &to = standingTo[size_t(of->second)];
                        while (to > 0)
                            fallen.push_back(order[size_t(of->second)][--to]);
                    }
            members = std::move(now);
        }
        std::erase_if(fallen, [&](int r) { return !threats.isPending(r); });
        threats.remove(fallen);
    }
    settled.members = membersUnder(settled.cuts);
    for (const QString &device : trusted)
        if (!settled.members.contains(device))
            settled.removed.insert(device);
    return settled;
}

void MembershipHistory::settleKeys(Settled &settled) const {
    // The renewals that count, by the set they were renewed from.
    std::map<QByteArray, std::vector<const Renewal *>> children;
    for (const Renewal &renewal : renewals)
        if (renewal.keyId != renewal.from &&
            standing(settled.members, settled.cuts, renewal.writer, renewal.sequence))
            children[renewal.from].push_back(&renewal);
    QByteArray current = originKeys;
    std::optional<std::set<QString>> holders;
    std::set<QByteArray> passed{current};
    for (;;) {
        const auto found = children.find(current);
        if (found == children.end())
            break;
        // A renewal back to a set already passed makes no new keys (its id
        // is rightly made from keys a writer held before): it is passed
        // over, as the engine passes over keys it holds already. Weighed
        // with the others, its low id would stop every renewal from here.
        const Renewal *next = nullptr;
        for (const Renewal *renewal : found->second)
            if (!passed.contains(renewal->keyId) &&
                (!next || std::tie(renewal->keyId, renewal->writer, renewal->sequence) <
                              std::tie(next->keyId, next->writer, next->sequence)))
                next = renewal;
        if (!next)
            break;
        passed.insert(next->keyId);
        current = next->keyId;
        holders = next->holders;
        holders->insert(next->writer);
    }
    settled.current = current;
    settled.renewNeeded = heldByRevoked(holders, settled.cuts, QString());
}

bool MembershipHistory::heldByRevoked(const std::optional<std::set<QString>> &holders,
                                      const std::map<QString, uint64_t> &cuts,
                                      const QString &self) {
    for (const auto &[device, last] : cuts)
        if (device != self && (!holders || holders->contains(device)))
            return true;
    return false;
}

bool MembershipHistory::renewalReplaces(const std::vector<QByteArray> &current,
                                        const std::vector<QByteArray> &renewed) {
    if (renewed.empty())
        return false;
    if (current.empty())
        return true;
    // Where the lines part: the last set both come from.
    const std::set<QByteArray> ours(current.begin(), current.end());
    size_t common = renewed.size();
    for (size_t i = renewed.size(); i-- > 0;)
        if (ours.contains(renewed[i])) {
            common = i;
            break;
        }
    if (common == renewed.size()) // nothing in common: the oldest known decide
        return renewed.front() < current.front();
    if (common + 1 == renewed.size()) // the current set, or one it came from
        return false;
    const auto at = std::ranges::find(current, renewed[common]);
    if (at + 1 == current.end()) // renewed from the current keys
        return true;
    return renewed[common + 1] < *(at + 1);
}

} // namespace tvmcore
