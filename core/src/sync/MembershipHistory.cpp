#include "sync/MembershipHistory.h"

#include <algorithm>

namespace tvmcore {

std::tuple<QString, int, QString> MembershipHistory::rank(const QString &device) const {
    // Joined in the same second: an introducer ranks before the devices it
    // brought in. A device whose joining is unknown here ranks after all.
    int depth = 0;
    for (QString at = device; depth <= int(introductions.size()); ++depth) {
        const auto intro = introductions.find(at);
        if (intro == introductions.end() || intro->second.introducer == at)
            break;
        at = intro->second.introducer;
    }
    const auto known = joined.find(device);
    if (known != joined.end())
        return {known->second, depth, device};
    const auto newcomer = newcomers.find(device);
    if (newcomer != newcomers.end())
        return {newcomer->second, depth, device};
    return {QStringLiteral("\uffff"), depth, device};
}

std::set<QString> MembershipHistory::membersUnder(const std::map<QString, uint64_t> &cuts) const {
    const auto isKnown = [&](const QString &device) {
        return joined.contains(device) || newcomers.contains(device) || this->cuts.contains(device);
    };
    // Whether `device`'s introduction holds, given the members so far.
    const auto introduced = [&](const QString &device, const std::set<QString> &members) {
        const auto intro = introductions.find(device);
        if (intro == introductions.end() || intro->second.introducer == device)
            return !newcomers.contains(device);
        const Introduction &by = intro->second;
        if (!members.contains(by.introducer))
            // Trusted here from before, by a device never known here: it stays.
            return !newcomers.contains(device) && !isKnown(by.introducer);
        const auto cut = cuts.find(by.introducer);
        if (cut == cuts.end())
            return true;
        // A device trusted here before, its introduction's place unknown
        // (introduced before places were kept), stays.
        if (!by.place)
            return !newcomers.contains(device);
        return *by.place <= cut->second;
    };
    std::set<QString> members;
    for (const auto &[device, last] : this->cuts)
        members.insert(device);
    std::vector<QString> candidates;
    for (const auto &[device, time] : joined)
        if (!members.contains(device))
            candidates.push_back(device);
    for (const auto &[device, time] : newcomers)
        if (!members.contains(device) && !joined.contains(device))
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

MembershipHistory::Settled MembershipHistory::settle() const {
    Settled settled;
    settled.cuts = cuts;
    std::vector<Revocation> all = revocations;
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (;;) {
        const std::set<QString> members = membersUnder(settled.cuts);
        const auto standing = [&](const QString &writer, uint64_t sequence) {
            const auto cut = settled.cuts.find(writer);
            return members.contains(writer) &&
                   (cut == settled.cuts.end() || sequence <= cut->second);
        };
        std::vector<const Revocation *> pending;
        for (const Revocation &revocation : all)
            if (!settled.counted.contains(revocation) && revocation.writer != revocation.target &&
                standing(revocation.writer, revocation.sequence))
                pending.push_back(&revocation);
        if (pending.empty())
            break;
        // Those no other pending revocation would cut off count at once.
        std::vector<const Revocation *> chosen;
        for (const Revocation *one : pending) {
            const bool threatened =
                std::any_of(pending.begin(), pending.end(), [&](const auto *other) {
                    return other != one && other->target == one->writer &&
                           other->last < one->sequence;
                });
            if (!threatened)
                chosen.push_back(one);
        }
        // Revocations cutting each other off: the earliest member's counts.
        if (chosen.empty())
            chosen.push_back(*std::min_element(
                pending.begin(), pending.end(), [&](const auto *a, const auto *b) {
                    return std::pair(rank(a->writer), *a) < std::pair(rank(b->writer), *b);
                }));
        for (const Revocation *one : chosen) {
            settled.counted.insert(*one);
            const auto cut = settled.cuts.find(one->target);
            if (cut == settled.cuts.end())
                settled.cuts.emplace(one->target, one->last);
            else
                cut->second = std::min(cut->second, one->last);
        }
    }
    settled.members = membersUnder(settled.cuts);
    for (const auto &[device, time] : joined)
        if (!settled.members.contains(device))
            settled.removed.insert(device);
    return settled;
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
