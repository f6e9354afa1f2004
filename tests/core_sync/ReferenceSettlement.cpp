#include "ReferenceSettlement.h"

#include <algorithm>
#include <tuple>

namespace settlementreference {

using tvmcore::MembershipHistory;
using Settled = MembershipHistory::Settled;
using Revocation = MembershipHistory::Revocation;
using Introduction = MembershipHistory::Introduction;
using Renewal = MembershipHistory::Renewal;

namespace {

// The strongly connected parts of a graph given as lists of successors,
// each part a list of nodes; iterative, so that long chains cost no stack.
std::vector<std::vector<size_t>> stronglyConnected(const std::vector<std::vector<size_t>> &next) {
    const size_t n = next.size();
    constexpr size_t unseen = size_t(-1);
    std::vector<size_t> index(n, unseen), low(n, 0);
    std::vector<char> onStack(n, 0);
    std::vector<size_t> stack;
    std::vector<std::vector<size_t>> parts;
    size_t counter = 0;
    std::vector<std::pair<size_t, size_t>> frames; // node, next successor to look at
    for (size_t root = 0; root < n; ++root) {
        if (index[root] != unseen)
            continue;
        frames.emplace_back(root, 0);
        while (!frames.empty()) {
            auto &[node, at] = frames.back();
            if (at == 0 && index[node] == unseen) {
                index[node] = low[node] = counter++;
                stack.push_back(node);
                onStack[node] = 1;
            }
            if (at < next[node].size()) {
                const size_t to = next[node][at++];
                if (index[to] == unseen)
                    frames.emplace_back(to, 0);
                else if (onStack[to])
                    low[node] = std::min(low[node], index[to]);
                continue;
            }
            const size_t done = node;
            frames.pop_back();
            if (!frames.empty())
                low[frames.back().first] = std::min(low[frames.back().first], low[done]);
            if (low[done] == index[done]) {
                std::vector<size_t> part;
                for (size_t member = unseen; member != done;) {
                    member = stack.back();
                    stack.pop_back();
                    onStack[member] = 0;
                    part.push_back(member);
                }
                parts.push_back(std::move(part));
            }
        }
    }
    return parts;
}


// The history's records under the names the settlement reads them by.
struct Settlement {
    const std::set<QString> &trusted;
    const std::map<QString, uint64_t> &cuts;
    const std::map<QString, Introduction> &introductions;
    const std::set<QString> &newcomers;
    const std::vector<Revocation> &revocations;
    const std::map<QString, uint64_t> &doubled;
    const QByteArray &originKeys;
    const std::vector<Renewal> &renewals;

    Settled settle() const;
    std::set<QString> membersUnder(const std::map<QString, uint64_t> &cuts) const;
    static bool standing(const std::set<QString> &members, const std::map<QString, uint64_t> &cuts,
                         const QString &writer, uint64_t sequence);
    Settled settleWithout(const std::vector<Revocation> &all, std::vector<char> &excluded) const;
    void settleKeys(Settled &settled) const;
    bool unseats(const Revocation &revocation, const std::map<QString, uint64_t> &cuts) const;
};

} // namespace


bool Settlement::standing(const std::set<QString> &members,
                                 const std::map<QString, uint64_t> &cuts, const QString &writer,
                                 uint64_t sequence) {
    const auto cut = cuts.find(writer);
    return members.contains(writer) && (cut == cuts.end() || sequence <= cut->second);
}

std::set<QString> Settlement::membersUnder(const std::map<QString, uint64_t> &cuts) const {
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

bool Settlement::unseats(const Revocation &revocation,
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

Settled Settlement::settle() const {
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

Settled Settlement::settleWithout(const std::vector<Revocation> &all,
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
    std::map<QString, std::vector<size_t>> byWriter;
    for (size_t i = 0; i < all.size(); ++i)
        byWriter[all[i].writer].push_back(i);
    std::vector<char> counted(all.size(), 0);
    for (;;) {
        const std::set<QString> members = membersUnder(settled.cuts);
        // The revocations whose writers stand at their places, not yet counted.
        std::vector<size_t> pending;
        std::vector<size_t> slot(all.size(), size_t(-1));
        for (size_t i = 0; i < all.size(); ++i)
            if (!counted[i] && !excluded[i] &&
                standing(members, settled.cuts, all[i].writer, all[i].sequence)) {
                slot[i] = pending.size();
                pending.push_back(i);
            }
        if (pending.empty())
            break;
        // One revocation threatens another when it cuts that one's writer
        // off before it.
        std::vector<std::vector<size_t>> threatens(pending.size());
        for (size_t p = 0; p < pending.size(); ++p) {
            const Revocation &one = all[pending[p]];
            const auto written = byWriter.find(one.target);
            if (written == byWriter.end())
                continue;
            for (const size_t j : written->second)
                if (slot[j] != size_t(-1) && one.last < all[j].sequence)
                    threatens[p].push_back(slot[j]);
        }
        // Those no other pending revocation threatens count, and so do
        // rings of revocations that cut each other off and that nothing
        // outside the ring threatens: each part of the graph that nothing
        // points into.
        const std::vector<std::vector<size_t>> parts = stronglyConnected(threatens);
        std::vector<size_t> partOf(pending.size());
        for (size_t part = 0; part < parts.size(); ++part)
            for (const size_t p : parts[part])
                partOf[p] = part;
        std::vector<char> pointedInto(parts.size(), 0);
        for (size_t p = 0; p < pending.size(); ++p)
            for (const size_t to : threatens[p])
                if (partOf[to] != partOf[p])
                    pointedInto[partOf[to]] = 1;
        // Those that, counted, would leave their own writer never introduced
        // are set aside first.
        bool setAside = false;
        for (size_t part = 0; part < parts.size(); ++part)
            if (!pointedInto[part])
                for (const size_t p : parts[part])
                    if (unseats(all[pending[p]], settled.cuts)) {
                        excluded[pending[p]] = 1;
                        setAside = true;
                    }
        if (setAside)
            continue;
        for (size_t part = 0; part < parts.size(); ++part) {
            if (pointedInto[part])
                continue;
            for (const size_t p : parts[part]) {
                const Revocation &one = all[pending[p]];
                counted[pending[p]] = 1;
                settled.counted.insert(one);
                settled.revokedBy[one.target].insert(one.writer);
                const auto cut = settled.cuts.find(one.target);
                if (cut == settled.cuts.end())
                    settled.cuts.emplace(one.target, one.last);
                else
                    cut->second = std::min(cut->second, one.last);
            }
        }
    }
    settled.members = membersUnder(settled.cuts);
    for (const QString &device : trusted)
        if (!settled.members.contains(device))
            settled.removed.insert(device);
    return settled;
}

void Settlement::settleKeys(Settled &settled) const {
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
    settled.renewNeeded = MembershipHistory::heldByRevoked(holders, settled.cuts, QString());
}

Settled settle(const MembershipHistory &history) {
    const Settlement settlement{history.trusted,    history.cuts,       history.introductions,
                                history.newcomers,  history.revocations, history.doubled,
                                history.originKeys, history.renewals};
    return settlement.settle();
}

} // namespace settlementreference
