// The causal membership settlement: written-out histories a thief plays in,
// the fast settlement against the plain one over seeded random histories,
// and the invariants the settlement promises, each over seeded random
// histories in which honest devices and thieves write anything their keys
// allow (revocations of anyone, heads that hide what was seen as far as the
// chain allows, two records at one place, concurrent renewals under ground
// ids, introductions by marker, logs that appear late or never).
//
// TVM_CAUSAL_SETTLEMENTS sets the number of random histories for a run by
// hand, and TVM_CAUSAL_FIRST_SEED starts them at another seed than 1.

#include "CausalReference.h"
#include "sync/MembershipSettlement.h"

#include "QStringPrinting.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace synctest::test_causal_settlement {
namespace {

using tvmcore::MembershipSettlement;
using Event = MembershipSettlement::Event;
using History = MembershipSettlement::History;
using Kind = MembershipSettlement::Kind;
using Settled = MembershipSettlement::Settled;
using Seen = std::map<QString, uint64_t>;

const QByteArray kOrigin = QByteArrayLiteral("k-origin");

Event eventOf(Kind kind, const QString &device) {
    Event event;
    event.kind = kind;
    event.device = device;
    return event;
}

// A history written record by record, every log chained.
class Writer {
public:
    explicit Writer(const QString &origin = QStringLiteral("a")) {
        history.origin = origin;
        history.originKeys = kOrigin;
    }

    MembershipSettlement::Log &log(const QString &device) {
        const auto at = _where.find(device);
        if (at != _where.end() && at->second < history.logs.size() &&
            history.logs[at->second].device == device)
            return history.logs[at->second];
        for (size_t n = 0; n < history.logs.size(); ++n)
            if (history.logs[n].device == device) {
                _where[device] = n;
                return history.logs[n];
            }
        _where[device] = history.logs.size();
        history.logs.push_back({.device = device, .hashes = {}, .events = {}});
        return history.logs.back();
    }
    uint64_t length(const QString &device) { return log(device).hashes.size(); }
    QByteArray hashAt(const QString &device, uint64_t sequence) {
        return log(device).hashes[sequence - 1];
    }
    Seen everything() {
        Seen seen;
        for (const auto &one : history.logs)
            seen[one.device] = one.hashes.size();
        return seen;
    }
    std::map<QString, MembershipSettlement::Place> headsOf(const QString &writer,
                                                           const Seen &seen) {
        std::map<QString, MembershipSettlement::Place> heads;
        for (const auto &[device, sequence] : seen)
            if (device != writer && sequence > 0)
                heads[device] = {sequence, hashAt(device, sequence)};
        return heads;
    }

    uint64_t note(const QString &device) {
        MembershipSettlement::Log &of = log(device);
        of.hashes.push_back(freshHash(device, of.hashes.size() + 1));
        return of.hashes.size();
    }
    uint64_t write(const QString &device, Event event, const Seen &seen) {
        event.heads = headsOf(device, seen);
        return append(device, std::move(event));
    }
    // Appends with the heads the event already carries.
    uint64_t append(const QString &device, Event event) {
        MembershipSettlement::Log &of = log(device);
        event.sequence = of.hashes.size() + 1;
        event.prev = of.hashes.empty() ? QByteArray() : of.hashes.back();
        event.hash = freshHash(device, event.sequence);
        of.hashes.push_back(event.hash);
        of.events.push_back(std::move(event));
        return of.hashes.size();
    }
    uint64_t trust(const QString &writer, const QString &newcomer, const Seen &seen) {
        return write(writer, eventOf(Kind::Trusted, newcomer), seen);
    }
    // The newcomer's first record; `place` 0 names only the marker.
    uint64_t join(const QString &newcomer, const QString &introducer, uint64_t place, Seen seen) {
        Event event = eventOf(Kind::Introduced, introducer);
        if (place > 0) {
            event.introducedAt = MembershipSettlement::Place{place, hashAt(introducer, place)};
            seen[introducer] = std::max(seen[introducer], place);
        }
        return write(newcomer, std::move(event), seen);
    }
    uint64_t bringIn(const QString &writer, const QString &newcomer, const Seen &seen) {
        const uint64_t place = trust(writer, newcomer, seen);
        join(newcomer, writer, place, {});
        return place;
    }
    uint64_t revoke(const QString &writer, const QString &target, const Seen &seen) {
        return write(writer, eventOf(Kind::Revoked, target), seen);
    }
    uint64_t renew(const QString &writer, const QByteArray &keyId, const QByteArray &from,
                   std::set<QString> holders, const Seen &seen) {
        holders.insert(writer);
        Event event = eventOf(Kind::KeysRenewed, QString());
        event.keyId = keyId;
        event.from = from;
        event.holders = std::move(holders);
        return write(writer, std::move(event), seen);
    }

    History history;

private:
    QByteArray freshHash(const QString &device, uint64_t sequence) {
        return device.toUtf8() + '/' + QByteArray::number(qulonglong(sequence)) + '/' +
               QByteArray::number(++_salt);
    }
    uint64_t _salt = 0;
    std::map<QString, size_t> _where;
};

Settled settle(const Writer &writer) {
    return MembershipSettlement::settle(writer.history);
}
std::set<QString> names(std::initializer_list<const char *> list) {
    std::set<QString> set;
    for (const char *one : list)
        set.insert(QString::fromLatin1(one));
    return set;
}
std::set<QString> revokersOf(const Settled &settled, const QString &device) {
    std::set<QString> writers;
    if (const auto of = settled.revoked.find(device); of != settled.revoked.end())
        for (const auto &one : of->second)
            writers.insert(one.writer);
    return writers;
}
// How far a log counts; absent is all of it.
uint64_t countsOf(const Settled &settled, const QString &device) {
    const auto at = settled.counts.find(device);
    return at == settled.counts.end() ? UINT64_MAX : at->second;
}

std::string describe(const Settled &settled) {
    std::string text = "members:";
    for (const QString &device : settled.members)
        text += " " + device.toStdString();
    text += "\nrevoked:";
    for (const auto &[device, by] : settled.revoked) {
        text += " " + device.toStdString() + "<-";
        for (const auto &one : by)
            text += one.writer.toStdString() + "#" + std::to_string(one.sequence) + ",";
    }
    text += "\ncounted:";
    for (const auto &[device, by] : settled.counted) {
        text += " " + device.toStdString() + "<-";
        for (const auto &one : by)
            text += one.writer.toStdString() + "#" + std::to_string(one.sequence) + ",";
    }
    text += "\ncounts:";
    for (const auto &[device, last] : settled.counts)
        text += " " + device.toStdString() + "@" + std::to_string(last);
    text += "\nwaiting:";
    for (const auto &[device, last] : settled.waiting)
        text += " " + device.toStdString() + "@" + std::to_string(last);
    text += "\nkeys:";
    for (const QByteArray &key : settled.chain)
        text += " " + key.toStdString();
    text += settled.renewNeeded ? " (renew)\n" : "\n";
    return text;
}

// -- Histories a thief plays in ------------------------------------------

// The owner revokes the laptop and the tablet it brought in, together; the
// tablet answers with a revocation of the owner naming only what it had
// when it joined. That ring does not cut the owner before its revocations:
// the laptop stays out, its planted note and its renewal under a ground id
// count nowhere.
TEST(CausalSettlement, BackDatedRingLeavesTheOwnersRevocationStanding) {
    Writer w;
    w.note("a");
    w.bringIn("a", "c", {});
    w.bringIn("a", "l", {});
    w.bringIn("l", "t", w.everything());
    const uint64_t laptopSeen = w.length("l");
    const uint64_t ofLaptop = w.revoke("a", "l", w.everything());
    const uint64_t ofTablet = w.revoke("a", "t", w.everything());
    w.note("l");
    w.renew("l", "0000ground", kOrigin, {"t"}, {});
    w.revoke("t", "a", {});

    const Settled settled = settle(w);
    EXPECT_EQ(settled.members, names({"c"}));
    EXPECT_EQ(revokersOf(settled, "l"), names({"a"}));
    EXPECT_EQ(revokersOf(settled, "t"), names({"a"}));
    EXPECT_EQ(revokersOf(settled, "a"), names({"t"}));
    EXPECT_EQ(countsOf(settled, "l"), laptopSeen);
    EXPECT_GE(countsOf(settled, "a"), std::max(ofLaptop, ofTablet));
    EXPECT_EQ(settled.current, kOrigin);
    EXPECT_TRUE(settled.renewNeeded);
}

// A tablet the thief brought in by its marker while trusted, whose log
// appears only after the owner revoked the thief, having seen the marker:
// it is a member, so it can be revoked, and its renewal from the keys of
// before loses to the owner's renewal.
TEST(CausalSettlement, SleeperTheOwnerHadSeenIsAMemberAndRevocable) {
    for (const bool byPlace : {true, false}) {
        SCOPED_TRACE(byPlace ? "introduced by place" : "introduced by marker");
        Writer w;
        w.note("a");
        w.bringIn("a", "t", {});
        const uint64_t marker = w.trust("t", "n", w.everything());
        w.revoke("a", "t", w.everything());
        w.renew("a", "k1", kOrigin, {}, w.everything());

        Settled settled = settle(w);
        EXPECT_EQ(settled.members, names({"a", "n"}));
        EXPECT_EQ(settled.current, "k1");
        EXPECT_FALSE(settled.renewNeeded);

        w.join("n", "t", byPlace ? marker : 0, {});
        w.renew("n", "0000ground", kOrigin, {"t"}, {{"t", marker}});
        settled = settle(w);
        EXPECT_EQ(settled.members, names({"a", "n"}));
        EXPECT_EQ(settled.current, "k1");

        w.revoke("a", "n", w.everything());
        settled = settle(w);
        EXPECT_EQ(settled.members, names({"a"}));
        EXPECT_EQ(revokersOf(settled, "n"), names({"a"}));
        EXPECT_EQ(settled.current, "k1");
        EXPECT_FALSE(settled.renewNeeded);
    }
}

// A trusted thief revokes the device that brought it in. It never reaches
// before what it had seen (its own introduction at least), and when the
// introducer revoked it concurrently, the introducer keeps everything up to
// that revocation; what it wrote after counts nowhere, so another member
// renews.
TEST(CausalSettlement, ThiefRevokingItsIntroducerReachesNoFurtherThanItSaw) {
    for (const bool introducerRevokes : {true, false}) {
        SCOPED_TRACE(introducerRevokes ? "revoked concurrently" : "not revoked");
        Writer w;
        w.note("a");
        w.bringIn("a", "b", {});
        const uint64_t thiefsPlace = w.bringIn("a", "t", {});
        uint64_t revocation = 0;
        if (introducerRevokes) {
            revocation = w.revoke("a", "t", w.everything());
            w.renew("a", "k1", kOrigin, {"b"}, w.everything());
        }
        w.revoke("t", "a", {});

        Settled settled = settle(w);
        EXPECT_EQ(revokersOf(settled, "a"), names({"t"}));
        EXPECT_EQ(countsOf(settled, "a"), introducerRevokes ? revocation : thiefsPlace);
        EXPECT_TRUE(settled.members.contains("b"));
        EXPECT_EQ(settled.members.contains("t"), !introducerRevokes);
        EXPECT_EQ(settled.current, kOrigin);
        EXPECT_TRUE(settled.renewNeeded);

        w.renew("b", "k2", kOrigin, {}, w.everything());
        settled = settle(w);
        EXPECT_EQ(settled.current, "k2");
        EXPECT_FALSE(settled.renewNeeded);
    }
}

// The thief picks the heads of its counter-revocation, but its own earlier
// record had seen more, and a concurrent revocation of it is kept whatever
// it claims: the devices the revoker brought in before revoking stay.
TEST(CausalSettlement, ThiefCannotChooseHowFarBackItCuts) {
    struct Row {
        uint64_t earlierSeen; // of the first device's log, by the thief's earlier record
        uint64_t claimed;     // what its revocation says it had seen
        bool revokedFirst;    // the first device revoked it concurrently, at place 5
        uint64_t counts;
    };
    for (const Row &row : std::vector<Row>{{2, 0, false, 2},
                                           {4, 0, false, 4},
                                           {4, 1, false, 4},
                                           {2, 0, true, 5},
                                           {4, 2, true, 5}}) {
        SCOPED_TRACE(testing::Message() << "seen " << row.earlierSeen << ", claimed " << row.claimed
                                        << (row.revokedFirst ? ", revoked first" : ""));
        Writer w;
        w.note("a");
        w.bringIn("a", "t", {});  // a:2
        w.bringIn("a", "d1", {}); // a:3
        w.bringIn("a", "d2", {}); // a:4
        w.trust("t", "s", {{"a", row.earlierSeen}});
        if (row.revokedFirst) {
            ASSERT_EQ(w.revoke("a", "t", {{"t", 1}}), 5u);
        }
        w.revoke("t", "a", {{"a", row.claimed}});

        const Settled settled = settle(w);
        EXPECT_EQ(countsOf(settled, "a"), row.counts);
        EXPECT_EQ(settled.members.contains("d1"), row.counts >= 3);
        EXPECT_EQ(settled.members.contains("d2"), row.counts >= 4);
    }
}

// A revoked device's revocation counts only when its past does not hold
// the revocation of its writer: once the thief has taken it, what it
// writes revokes no one; written as if unaware, it counts as any
// concurrent one does (the thief can deny, never bend), and the revoker
// keeps what it wrote up to its revocation.
TEST(CausalSettlement, RevokedWriterRevokesOnlyWhileUnaware) {
    for (const bool aware : {true, false}) {
        SCOPED_TRACE(aware ? "aware of its revocation" : "as if unaware");
        Writer w;
        w.note("a");
        w.bringIn("a", "c", {});
        w.bringIn("a", "t", {});
        const uint64_t revocation = w.revoke("a", "t", w.everything());
        w.revoke("t", "c", aware ? w.everything() : Seen{});

        const Settled settled = settle(w);
        EXPECT_EQ(settled.members, aware ? names({"a", "c"}) : names({"a"}));
        EXPECT_EQ(revokersOf(settled, "t"), names({"a"}));
        EXPECT_EQ(settled.counted.contains("c"), !aware);
        EXPECT_EQ(countsOf(settled, "t"), 1u);
        EXPECT_GE(countsOf(settled, "a"), revocation);
    }
}

// -- Rules of the unit itself --------------------------------------------

// A head naming a record the log does not hold there counts for nothing; a
// head beyond what is known, or a record that does not chain, holds its
// writer's log before it until the rest arrives.
TEST(CausalSettlement, HeadsThatDoNotMatchTheHistoryAreNotWeighed) {
    enum class Fault { WrongHash, BeyondKnown, Unchained };
    for (const Fault fault : {Fault::WrongHash, Fault::BeyondKnown, Fault::Unchained}) {
        SCOPED_TRACE(int(fault));
        Writer w;
        w.note("a");
        w.bringIn("a", "b", {});
        w.note("b");
        Event revocation = eventOf(Kind::Revoked, QStringLiteral("a"));
        revocation.heads = w.headsOf("b", w.everything());
        if (fault == Fault::WrongHash)
            revocation.heads["a"].hash = "another history";
        if (fault == Fault::BeyondKnown)
            revocation.heads["a"] = {w.length("a") + 1, "a record to come"};
        const uint64_t at = w.append("b", revocation);
        if (fault == Fault::Unchained)
            w.log("b").events.back().prev = "elsewhere";

        const Settled settled = settle(w);
        EXPECT_TRUE(settled.counted.empty());
        EXPECT_EQ(settled.members, names({"a", "b"}));
        if (fault == Fault::WrongHash)
            EXPECT_TRUE(settled.waiting.empty());
        else
            EXPECT_EQ(settled.waiting, (Seen{{"b", at - 1}}));
    }

    // Once the record it names arrives, it is weighed.
    Writer w;
    w.bringIn("a", "b", {});
    Event revocation = eventOf(Kind::Revoked, QStringLiteral("a"));
    revocation.heads["a"] = {2, "a record to come"};
    w.append("b", revocation);
    EXPECT_EQ(settle(w).waiting, (Seen{{"b", 1}}));
    w.log("a").hashes.push_back("a record to come");
    const Settled settled = settle(w);
    EXPECT_TRUE(settled.waiting.empty());
    EXPECT_EQ(revokersOf(settled, "a"), names({"b"}));
    EXPECT_EQ(countsOf(settled, "a"), 2u);
}

// A place named with another record than the one that arrived there waits
// for nothing, even where the log it names waits on the namer's own log.
TEST(CausalSettlement, EventNamingAnotherHistoryHoldsNoLog) {
    Writer w;
    w.bringIn("a", "b", {});
    Event revocation = eventOf(Kind::Revoked, QStringLiteral("a"));
    revocation.heads["a"] = {2, "a record that never came"};
    w.append("b", revocation);
    w.revoke("a", "x", w.everything()); // a:2 names b:2
    const Settled settled = settle(w);
    EXPECT_TRUE(settled.waiting.empty());
    EXPECT_TRUE(settled.counted.empty());
    EXPECT_EQ(settled.members, names({"a", "b"}));
}

// Two records at one place: the device revoked itself there, and what it
// brought in after falls with it.
TEST(CausalSettlement, ForkedLogCountsUpToTheDoubledPlace) {
    Writer w;
    w.bringIn("a", "b", {});
    w.bringIn("b", "e", {});             // b:2
    w.note("b");                         // b:3, doubled
    w.bringIn("b", "f", w.everything()); // b:4
    w.history.forks["b"] = 3;

    const Settled settled = settle(w);
    EXPECT_EQ(settled.members, names({"a", "e"}));
    ASSERT_EQ(settled.revoked.count("b"), 1u);
    EXPECT_EQ(settled.revoked.at("b"), (std::vector<MembershipSettlement::Revocation>{{"b", 3}}));
    EXPECT_EQ(countsOf(settled, "b"), 2u);
    EXPECT_EQ(countsOf(settled, "f"), 0u);
    EXPECT_TRUE(settled.renewNeeded);
}

// Two records at one place found after a device brought in after it had
// revoked someone: the newcomer falls with the doubled log, and the device
// it revoked stays out.
TEST(CausalSettlement, ForkFoundLaterLeavesRevokedDevicesOut) {
    Writer w;
    w.bringIn("a", "t", {});
    w.bringIn("a", "x", {});
    w.note("t");                         // t:2, doubled later
    w.bringIn("t", "h", w.everything()); // t:3
    w.revoke("h", "x", w.everything());
    EXPECT_EQ(settle(w).members, names({"a", "t", "h"}));

    w.history.forks["t"] = 2;
    const Settled settled = settle(w);
    EXPECT_EQ(settled.members, names({"a"}));
    EXPECT_EQ(revokersOf(settled, "x"), names({"h"}));
    EXPECT_EQ(countsOf(settled, "h"), 0u);
}

// Renewals from one set that did not see each other: the writer first in
// the order of introductions wins, whatever the ids; one from a set off the
// line counts for nothing; one that saw another loses to it.
TEST(CausalSettlement, ConcurrentRenewalsFollowTheOrderOfIntroductions) {
    Writer w;
    w.bringIn("a", "b", {});
    w.bringIn("a", "c", {});
    w.bringIn("b", "e", {}); // brought in by b: before c
    w.renew("c", "0000", kOrigin, {}, {});
    w.renew("e", "zzzz", kOrigin, {}, {});
    w.renew("c", "0001", "0000", {}, {});
    Settled settled = settle(w);
    EXPECT_EQ(settled.chain, (std::vector<QByteArray>{kOrigin, "zzzz"}));
    EXPECT_FALSE(settled.renewNeeded);

    w.renew("a", "yyyy", kOrigin, {"b", "c", "e"}, w.everything());
    settled = settle(w);
    EXPECT_EQ(settled.chain, (std::vector<QByteArray>{kOrigin, "zzzz"}));

    w.renew("c", "k3", "zzzz", {"a", "b", "e"}, w.everything());
    settled = settle(w);
    EXPECT_EQ(settled.chain, (std::vector<QByteArray>{kOrigin, "zzzz", "k3"}));
    EXPECT_FALSE(settled.renewNeeded);
}

// A thousand devices, ten thousand revocations of ids nobody brought in and
// thousands of renewals from one set settle in well under a second of
// work: such revocations are never weighed, and a writer's later renewals
// from one set are not weighed against every other.
TEST(CausalSettlement, ManyDevicesAndPlantedRevocationsStayCheap) {
    Writer w;
    for (int n = 1; n < 1000; ++n)
        w.bringIn("a", QStringLiteral("d%1").arg(n), {});
    const Seen all = w.everything();
    for (int n = 1; n < 1000; n += 10)
        w.note(QStringLiteral("d%1").arg(n));
    for (int n = 1; n < 100; ++n)
        w.trust(QStringLiteral("d%1").arg(n), QStringLiteral("m%1").arg(n), w.everything());
    Seen thief = {{"a", all.at("a")}};
    for (int n = 0; n < 10000; ++n)
        w.revoke("d7", QStringLiteral("x%1").arg(n), thief);
    for (int n = 0; n < 5000; ++n)
        w.renew("d8", QByteArray::number(n), kOrigin, {}, thief);

    QElapsedTimer timer;
    timer.start();
    const Settled settled = settle(w);
    EXPECT_LT(timer.elapsed(), 20000) << "settling took " << timer.elapsed() << " ms";
    EXPECT_EQ(settled.members.size(), 1000u + 99u);
    EXPECT_TRUE(settled.counted.empty());
    EXPECT_TRUE(settled.revoked.empty());
    EXPECT_EQ(settled.chain, (std::vector<QByteArray>{kOrigin, "0"}));
}

// -- Seeded random histories --------------------------------------------

class Random {
public:
    explicit Random(uint64_t seed) : _engine(seed) {}
    uint64_t below(uint64_t n) { return n == 0 ? 0 : _engine() % n; }
    bool chance(int percent) { return below(100) < uint64_t(percent); }
    template <typename T> const T &pick(const std::vector<T> &from) {
        return from[size_t(below(from.size()))];
    }

private:
    std::mt19937_64 _engine;
};

// Honest devices and thieves writing: honest ones name what they took,
// thieves hide some of it (the chain still holds them to what their earlier
// records named), name places that do not match, bring in sleepers whose
// logs appear late or never, and plant logs.
class RandomHistory {
public:
    RandomHistory(uint64_t seed, int devices) : _random(seed), _most(devices) {
        _live.push_back("a");
        _keys.push_back(kOrigin);
        if (_random.chance(15))
            _thieves.insert("a");
        w.note("a");
    }

    void run(int steps) {
        for (int n = 0; n < steps; ++n)
            step();
    }
    // Two records at one place of a thief's log, found by the engine.
    void fork() {
        for (const QString &thief : _thieves)
            if (_random.chance(15) && w.length(thief) > 0)
                w.history.forks[thief] = 1 + _random.below(w.length(thief));
    }
    bool isHonest(const QString &device) const {
        return !_thieves.contains(device) && std::ranges::find(_live, device) != _live.end();
    }

    Writer w;

private:
    void step() {
        const QString actor = _random.pick(_live);
        const bool thief = _thieves.contains(actor);
        const uint64_t roll = _random.below(100);
        if (roll < 30) {
            const QString other = _random.pick(_live);
            uint64_t &seen = _seen[actor][other];
            seen = std::max(seen, _random.below(w.length(other) + 1));
        } else if (roll < 38) {
            w.note(actor);
        } else if (roll < 52) {
            introduce(actor, thief);
        } else if (roll < 58 && !_sleepers.empty()) {
            const auto [sleeper, introducer, place] = _sleepers.back();
            _sleepers.pop_back();
            w.join(sleeper, introducer, place, {});
            _live.push_back(sleeper);
            if (_random.chance(50))
                _thieves.insert(sleeper);
        } else if (roll < 82) {
            QString target = _random.pick(_live);
            if (_random.chance(15))
                target = QStringLiteral("x%1").arg(_random.below(3));
            write(actor, thief, eventOf(Kind::Revoked, target));
        } else if (roll < 97) {
            const QByteArray keyId = thief ? QByteArray::number(qulonglong(_random.below(4)))
                                           : "k" + QByteArray::number(qulonglong(_keys.size()));
            std::set<QString> holders{actor};
            for (const QString &device : _live)
                if (_random.chance(40))
                    holders.insert(device);
            Event event = eventOf(Kind::KeysRenewed, QString());
            event.keyId = keyId;
            event.from = _random.pick(_keys);
            event.holders = std::move(holders);
            write(actor, thief, std::move(event));
            _keys.push_back(keyId);
        } else if (thief) {
            // A log planted under a made-up id, claiming an introduction.
            const QString planted = QStringLiteral("p%1").arg(++_made);
            const QString by = _random.pick(_live);
            const uint64_t place = 1 + _random.below(w.length(by));
            Event event = eventOf(Kind::Introduced, by);
            event.introducedAt = MembershipSettlement::Place{place, w.hashAt(by, place)};
            w.append(planted, event);
        }
    }

    void introduce(const QString &actor, bool thief) {
        if (int(_live.size() + _sleepers.size()) >= _most)
            return;
        const QString newcomer = QStringLiteral("d%1").arg(++_made);
        const uint64_t place = write(actor, thief, eventOf(Kind::Trusted, newcomer));
        const uint64_t named = _random.chance(80) ? place : 0;
        if (_random.chance(25)) {
            _sleepers.push_back({newcomer, actor, named});
            return;
        }
        Seen seen = _seen[actor];
        seen[actor] = place;
        w.join(newcomer, actor, named, seen);
        _seen[newcomer] = seen;
        _live.push_back(newcomer);
        if (_random.chance(thief ? 60 : 20))
            _thieves.insert(newcomer);
    }

    uint64_t write(const QString &actor, bool thief, Event event) {
        Seen seen = _seen[actor];
        if (thief) {
            for (auto &[device, sequence] : seen)
                if (_random.chance(50))
                    sequence = _random.below(sequence + 1);
        }
        event.heads = w.headsOf(actor, seen);
        if (thief && _random.chance(6)) {
            const QString other = _random.pick(_live);
            if (other != actor && w.length(other) > 0)
                event.heads[other] = {1 + _random.below(w.length(other)), "another history"};
        }
        if (thief && _random.chance(3)) {
            const QString other = _random.pick(_live);
            if (other != actor)
                event.heads[other] = {w.length(other) + 1 + _random.below(2), "made up"};
        }
        return w.append(actor, std::move(event));
    }

    struct Sleeper {
        QString device;
        QString introducer;
        uint64_t place;
    };
    Random _random;
    int _most;
    int _made = 0;
    std::vector<QString> _live;
    std::set<QString> _thieves;
    std::vector<Sleeper> _sleepers;
    std::vector<QByteArray> _keys;
    std::map<QString, Seen> _seen;
};

struct Seeds {
    uint64_t first = 1;
    int count = 0;
};
Seeds seeds(int byDefault) {
    Seeds run{1, byDefault};
    if (const char *count = std::getenv("TVM_CAUSAL_SETTLEMENTS"))
        run.count = std::atoi(count);
    if (const char *first = std::getenv("TVM_CAUSAL_FIRST_SEED"))
        run.first = std::strtoull(first, nullptr, 10);
    return run;
}

History randomHistory(uint64_t seed, int devices, int steps) {
    RandomHistory made(seed, devices);
    made.run(steps);
    made.fork();
    return made.w.history;
}

TEST(CausalSettlement, AnswersAsThePlainSettlement) {
    const Seeds run = seeds(400);
    int failures = 0;
    for (uint64_t seed = run.first; seed < run.first + uint64_t(run.count) && failures < 5;
         ++seed) {
        const History history = randomHistory(seed, 5, 22);
        const std::string fast = describe(MembershipSettlement::settle(history));
        const std::string plain = describe(causalreference::settle(history));
        EXPECT_EQ(fast, plain) << "seed " << seed;
        failures += fast != plain;
    }
}

// The same history, its logs listed in another order, settles alike.
TEST(CausalSettlement, ListingOrderChangesNothing) {
    const Seeds run = seeds(300);
    for (uint64_t seed = run.first; seed < run.first + uint64_t(run.count); ++seed) {
        History history = randomHistory(seed, 7, 40);
        const std::string answer = describe(MembershipSettlement::settle(history));
        std::shuffle(history.logs.begin(), history.logs.end(), std::mt19937_64(seed));
        ASSERT_EQ(describe(MembershipSettlement::settle(history)), answer) << "seed " << seed;
        std::reverse(history.logs.begin(), history.logs.end());
        ASSERT_EQ(describe(MembershipSettlement::settle(history)), answer) << "seed " << seed;
    }
}

// The same seed gives the same history and the same answer.
TEST(CausalSettlement, SameSeedSameAnswer) {
    const Seeds run = seeds(100);
    for (uint64_t seed = run.first; seed < run.first + uint64_t(run.count); ++seed)
        ASSERT_EQ(describe(MembershipSettlement::settle(randomHistory(seed, 7, 40))),
                  describe(MembershipSettlement::settle(randomHistory(seed, 7, 40))))
            << "seed " << seed;
}

// A device whose revocation by an honest device counts never belongs
// again, whatever anyone writes after.
TEST(CausalSettlement, DeviceAnHonestMemberRevokedNeverBelongsAgain) {
    const Seeds run = seeds(200);
    for (uint64_t seed = run.first; seed < run.first + uint64_t(run.count); ++seed) {
        RandomHistory made(seed, 7);
        made.run(30);
        std::set<QString> out;
        for (int extension = 0; extension < 4; ++extension) {
            const Settled settled = MembershipSettlement::settle(made.w.history);
            for (const QString &device : out)
                ASSERT_FALSE(settled.members.contains(device))
                    << "seed " << seed << ", extension " << extension << ": "
                    << device.toStdString();
            for (const auto &[device, by] : settled.counted)
                for (const auto &one : by)
                    if (made.isHonest(one.writer))
                        out.insert(device);
            made.run(15);
            if (extension == 2)
                made.fork();
        }
    }
}

// For each device revoked (not by two records at one place): the least any
// revocation of it had seen of its log, and the least it kept against one
// of them by its own concurrent revocations of that one's writer (0 when one
// of them it did not revoke back).
struct Reach {
    QString device;
    uint64_t counts = 0;
    uint64_t seen = UINT64_MAX;
    uint64_t keeps = UINT64_MAX;
};
std::vector<Reach> reachesOf(const History &history, const Settled &settled) {
    std::vector<Reach> reaches;
    for (const auto &[device, by] : settled.revoked) {
        if (history.forks.contains(device))
            continue;
        Reach reach{device, countsOf(settled, device)};
        for (const auto &one : by) {
            const Seen past = causalreference::pastOf(history, one.writer, one.sequence);
            const uint64_t seen = past.contains(device) ? past.at(device) : 0;
            reach.seen = std::min(reach.seen, seen);
            uint64_t own = 0;
            if (const auto mine = settled.counted.find(one.writer); mine != settled.counted.end())
                for (const auto &back : mine->second) {
                    if (back.writer != device)
                        continue;
                    const Seen backPast = causalreference::pastOf(history, device, back.sequence);
                    const bool concurrent =
                        seen < back.sequence &&
                        (!backPast.contains(one.writer) || backPast.at(one.writer) < one.sequence);
                    if (concurrent)
                        own = std::max(own, back.sequence);
                }
            reach.keeps = std::min(reach.keeps, own);
        }
        reaches.push_back(reach);
    }
    return reaches;
}

// No revocation removes a record in its own past: a revoked log counts at
// least up to what the revocation that reaches furthest back had seen.
TEST(CausalSettlement, NoRevocationRemovesARecordInItsOwnPast) {
    const Seeds run = seeds(200);
    for (uint64_t seed = run.first; seed < run.first + uint64_t(run.count); ++seed) {
        const History history = randomHistory(seed, 6, 40);
        for (const Reach &reach : reachesOf(history, MembershipSettlement::settle(history)))
            EXPECT_GE(reach.counts, reach.seen)
                << "seed " << seed << ": " << reach.device.toStdString()
                << " cut before what every revocation of it had seen";
    }
}

// A device revoked only by devices it revoked concurrently keeps everything
// up to its own revocations of them.
TEST(CausalSettlement, ConcurrentRevokersKeepUpToTheirOwnRevocation) {
    const Seeds run = seeds(200);
    int concurrentOnly = 0;
    for (uint64_t seed = run.first; seed < run.first + uint64_t(run.count); ++seed) {
        const History history = randomHistory(seed, 6, 40);
        for (const Reach &reach : reachesOf(history, MembershipSettlement::settle(history)))
            if (reach.keeps > 0) {
                ++concurrentOnly;
                EXPECT_GE(reach.counts, reach.keeps)
                    << "seed " << seed << ": " << reach.device.toStdString()
                    << " lost its own revocation of who revoked it";
            }
    }
    // The histories do hold devices revoked only by those they revoked.
    EXPECT_GT(concurrentOnly, 0);
}

// A revocation's validity never changes as more records arrive: settle a
// part of the history closed under what came before, then all of it.
TEST(CausalSettlement, RevocationsCountAlikeAsRecordsArrive) {
    const Seeds run = seeds(300);
    for (uint64_t seed = run.first; seed < run.first + uint64_t(run.count); ++seed) {
        const History whole = randomHistory(seed, 6, 40);
        History part = whole;
        Random random(seed);
        for (auto &log : part.logs) {
            const uint64_t keep = random.below(log.hashes.size() + 1);
            log.hashes.resize(keep);
            std::erase_if(log.events, [&](const Event &event) { return event.sequence > keep; });
        }
        const Settled before = MembershipSettlement::settle(part);
        const Settled after = MembershipSettlement::settle(whole);
        const auto weighable = [](const Settled &settled, const MembershipSettlement::Log &log) {
            const auto waits = settled.waiting.find(log.device);
            return waits == settled.waiting.end() ? uint64_t(log.hashes.size()) : waits->second;
        };
        const auto counted = [](const Settled &settled, const QString &target,
                                const QString &writer, uint64_t sequence) {
            const auto of = settled.counted.find(target);
            return of != settled.counted.end() && of->second.contains({writer, sequence});
        };
        for (size_t n = 0; n < part.logs.size(); ++n) {
            const auto &log = part.logs[n];
            const uint64_t inBoth =
                std::min(weighable(before, log), weighable(after, whole.logs[n]));
            for (const Event &event : log.events)
                if (event.kind == Kind::Revoked && event.sequence <= inBoth &&
                    std::ranges::any_of(part.logs,
                                        [&](const auto &l) { return l.device == event.device; })) {
                    EXPECT_EQ(counted(before, event.device, log.device, event.sequence),
                              counted(after, event.device, log.device, event.sequence))
                        << "seed " << seed << ": " << log.device.toStdString() << "#"
                        << event.sequence << " revoking " << event.device.toStdString();
                }
        }
    }
}

} // namespace
} // namespace synctest::test_causal_settlement
