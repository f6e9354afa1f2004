// The membership settlement, driven directly over seeded random schedules:
// three honest devices and two thieves (each a device of the account in the
// wrong hands, writing anything its keys allow: revocations of anyone with
// any cut, introductions of devices of its own, renewals under any key id
// from any set to anyone, two records at one place, records nobody can
// read), and two servers that hold back, duplicate, reorder and show
// different files to different readers. After every round in which every
// honest device has read every server to its end, the honest devices agree
// on who belongs, on who is revoked where, and on the current keys, and no
// revoked device holds those keys while a device that belongs remains.
//
// TVM_MEMBERSHIP_SCHEDULES raises the number of schedules for a run by hand,
// and TVM_MEMBERSHIP_FIRST_SEED starts them at another seed than 1, so that
// a run by hand tries schedules CI has not.

#include "sync/MembershipHistory.h"

#include "QStringPrinting.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace synctest::test_membership_schedules {
namespace {

using tvmcore::MembershipHistory;

const QString kFirst = QStringLiteral("h0");
const std::vector<QString> kHonest = {kFirst, QStringLiteral("h1"), QStringLiteral("h2")};
const std::vector<QString> kThieves = {QStringLiteral("t0"), QStringLiteral("t1")};
const QByteArray kOrigin = QByteArrayLiteral("origin-keys-0000");

struct Record {
    enum class Kind { Introduce, Revoke, Renew, Note, Unreadable };
    Kind kind = Kind::Note;
    QString subject; // introduced or revoked
    uint64_t last = 0;
    QByteArray keyId;
    QByteArray from;
    std::set<QString> holders;
    uint64_t tag = 0; // tells apart two records at one place
    bool operator<(const Record &o) const {
        return std::tie(kind, subject, last, keyId, from, holders, tag) <
               std::tie(o.kind, o.subject, o.last, o.keyId, o.from, o.holders, o.tag);
    }
};

Record introduce(const QString &subject) {
    Record record;
    record.kind = Record::Kind::Introduce;
    record.subject = subject;
    return record;
}

Record revoke(const QString &subject, uint64_t last) {
    Record record;
    record.kind = Record::Kind::Revoke;
    record.subject = subject;
    record.last = last;
    return record;
}

Record renew(const QByteArray &keyId, const QByteArray &from) {
    Record record;
    record.kind = Record::Kind::Renew;
    record.keyId = keyId;
    record.from = from;
    return record;
}

Record tagged(Record::Kind kind, uint64_t tag) {
    Record record;
    record.kind = kind;
    record.tag = tag;
    return record;
}

// place -> the records there (one, unless a thief wrote two)
using Log = std::map<uint64_t, std::set<Record>>;
using Logs = std::map<QString, Log>;

class Random {
public:
    explicit Random(uint64_t seed) : _engine(seed) {}
    uint64_t below(uint64_t n) { return n == 0 ? 0 : _engine() % n; }
    bool chance(int percent) { return below(100) < uint64_t(percent); }
    template <typename T> const T &pick(const std::vector<T> &from) {
        return from[below(from.size())];
    }
    QByteArray keyId() {
        QByteArray id(16, '\0');
        for (char &c : id)
            c = char(below(256));
        return id;
    }

private:
    std::mt19937_64 _engine;
};

// An honest device: what it has read, and what it settled last.
struct Reader {
    QString id;
    Logs seen;
    std::set<QString> trusted{kFirst};
    MembershipHistory::Settled settled;
};

class Schedule {
public:
    explicit Schedule(uint64_t seed) : _random(seed) {
        // The first device brings in the others: the honest ones first.
        for (const QString &device : kHonest)
            _introducer[device] = kFirst;
        for (const QString &device : kThieves)
            _introducer[device] = kFirst;
        for (const QString &device : kThieves)
            _controlled.push_back(device);
        uint64_t place = 0;
        for (size_t i = 1; i < kHonest.size(); ++i)
            writeEverywhere(kFirst, ++place, introduce(kHonest[i]));
        for (const QString &thief : kThieves)
            writeEverywhere(kFirst, ++place, introduce(thief));
        for (const QString &id : kHonest)
            _readers.push_back(Reader{.id = id, .seen = {}, .trusted = {kFirst}, .settled = {}});
    }

    // Runs `rounds` rounds; returns what every check found, and a digest of
    // the outcome to compare runs of one seed.
    QString run(int rounds) {
        QString digest;
        for (int round = 0; round < rounds; ++round) {
            const int steps = 4 + int(_random.below(12));
            for (int step = 0; step < steps; ++step) {
                if (_random.chance(45))
                    thiefWrites();
                else
                    honestActs(_readers[_random.below(_readers.size())], false);
            }
            // Every honest device reads every server to its end, acts on
            // it, and again, until what they wrote is read too.
            for (int pass = 0; pass < 3; ++pass)
                for (Reader &reader : _readers)
                    honestActs(reader, true, pass < 2);
            check();
            digest += describe(_readers.front().settled);
        }
        return digest;
    }

private:
    void writeEverywhere(const QString &log, uint64_t place, const Record &record) {
        for (Logs &server : _servers)
            server[log][place].insert(record);
    }

    uint64_t length(const QString &log) const {
        uint64_t longest = 0;
        for (const Logs &server : _servers)
            if (const auto found = server.find(log);
                found != server.end() && !found->second.empty())
                longest = std::max(longest, found->second.rbegin()->first);
        return longest;
    }

    // What one server shows one reader: everything when `full`, else a
    // prefix of each log it chooses, one of two records at a place, some
    // records twice, the logs in any order.
    void read(Reader &reader, bool full) {
        for (const Logs &server : _servers)
            for (const auto &[log, places] : server) {
                const uint64_t shown = full ? places.size() : _random.below(places.size() + 1);
                uint64_t n = 0;
                for (const auto &[place, records] : places) {
                    if (n++ == shown)
                        break;
                    if (full || records.size() == 1) {
                        reader.seen[log][place].insert(records.begin(), records.end());
                    } else {
                        auto one = records.begin();
                        std::advance(one, _random.below(records.size()));
                        reader.seen[log][place].insert(*one);
                    }
                }
            }
    }

    // The history as `reader` has read it, handed over in an order of its own.
    MembershipHistory historyOf(const Reader &reader) {
        MembershipHistory history;
        history.trusted = reader.trusted;
        history.originKeys = kOrigin;
        for (const auto &[log, places] : reader.seen) {
            uint64_t expected = 1;
            for (const auto &[place, records] : places) {
                if (place != expected++)
                    break; // a gap: nothing past it is read yet
                // Two records at one place: the log ends before it, and
                // whatever lies past counts nowhere.
                if (records.size() > 1 && !history.doubled.contains(log))
                    history.doubled[log] = place;
                if (records.begin()->kind == Record::Kind::Unreadable)
                    break;
                for (const Record &record : records) {
                    switch (record.kind) {
                    case Record::Kind::Introduce:
                        // The newcomer's own log names who brought it in.
                        if (_introducer.contains(record.subject) &&
                            _introducer.at(record.subject) == log) {
                            history.newcomers.insert(record.subject);
                            auto &known = history.introductions[record.subject];
                            if (!known.place || place < *known.place)
                                known = {.introducer = log, .place = place};
                        }
                        break;
                    case Record::Kind::Revoke:
                        history.revocations.push_back({.writer = log,
                                                       .sequence = place,
                                                       .target = record.subject,
                                                       .last = record.last});
                        if (_random.chance(20)) // read from both servers
                            history.revocations.push_back(history.revocations.back());
                        break;
                    case Record::Kind::Renew:
                        history.renewals.push_back({.keyId = record.keyId,
                                                    .from = record.from,
                                                    .writer = log,
                                                    .sequence = place,
                                                    .holders = record.holders});
                        break;
                    default:
                        break;
                    }
                }
            }
        }
        std::mt19937_64 shuffle(_random.below(1u << 30));
        std::shuffle(history.revocations.begin(), history.revocations.end(), shuffle);
        std::shuffle(history.renewals.begin(), history.renewals.end(), shuffle);
        return history;
    }

    void settle(Reader &reader) {
        reader.settled = historyOf(reader).settle();
        reader.trusted.insert(reader.settled.members.begin(), reader.settled.members.end());
    }

    static bool standing(const MembershipHistory::Settled &settled, const QString &device) {
        return settled.members.contains(device) && !settled.cuts.contains(device);
    }

    void append(const QString &log, const Record &record) {
        writeEverywhere(log, length(log) + 1, record);
    }

    void renew(const Reader &reader, const QString &leaving = {}) {
        Record renewal =
            ::synctest::test_membership_schedules::renew(_random.keyId(), reader.settled.current);
        for (const QString &member : reader.settled.members)
            if (!reader.settled.cuts.contains(member) && member != leaving)
                renewal.holders.insert(member);
        renewal.holders.insert(reader.id);
        append(reader.id, renewal);
    }

    // An honest device reads, settles and writes: renewed keys when a
    // revoked device holds the current ones; at times a revocation of a
    // device in a thief's hands (with the renewal that goes with it) or a note.
    void honestActs(Reader &reader, bool full, bool mayWrite = true) {
        read(reader, full);
        settle(reader);
        if (!standing(reader.settled, reader.id) || !mayWrite)
            return;
        if (reader.settled.renewNeeded) {
            renew(reader);
            settle(reader);
        }
        if (full)
            return;
        if (_random.chance(25)) {
            std::vector<QString> suspects;
            for (const QString &device : _controlled)
                if (standing(reader.settled, device))
                    suspects.push_back(device);
            if (!suspects.empty()) {
                const QString &thief = _random.pick(suspects);
                uint64_t readTo = 0;
                if (const auto log = reader.seen.find(thief); log != reader.seen.end())
                    for (const auto &[place, records] : log->second) {
                        if (place != readTo + 1)
                            break;
                        readTo = place;
                    }
                append(reader.id, revoke(thief, readTo));
                renew(reader, thief);
                return;
            }
        }
        if (_random.chance(50))
            append(reader.id, tagged(Record::Kind::Note, _random.below(1000)));
    }

    // A thief writes into a log whose key it holds whatever that key allows.
    void thiefWrites() {
        const QString log = _random.pick(_controlled);
        std::vector<QString> anyone = kHonest;
        anyone.insert(anyone.end(), _controlled.begin(), _controlled.end());
        anyone.push_back(QStringLiteral("made-up-%1").arg(_random.below(4)));
        Record record;
        switch (_random.below(6)) {
        case 0:
        case 1: {
            // Mostly an honest device, reaching back into its log.
            const QString target =
                _random.chance(60) ? _random.pick(kHonest) : _random.pick(anyone);
            record = revoke(target, _random.below(length(target) + 2));
            break;
        }
        case 2: {
            const QString sleeper = QStringLiteral("s%1").arg(_sleepers++);
            _introducer[sleeper] = log;
            _controlled.push_back(sleeper);
            record = introduce(sleeper);
            break;
        }
        case 3: {
            std::vector<QByteArray> sets{kOrigin, QByteArray(16, '\0'), _random.keyId()};
            for (const Reader &reader : _readers)
                sets.push_back(reader.settled.current);
            const QByteArray keyId = _random.pick(sets);
            record = ::synctest::test_membership_schedules::renew(keyId, _random.pick(sets));
            for (const QString &device : anyone)
                if (_random.chance(50))
                    record.holders.insert(device);
            break;
        }
        case 4:
            record = tagged(Record::Kind::Unreadable, _random.below(1000));
            break;
        default:
            record = tagged(Record::Kind::Note, _random.below(1000));
        }
        // A place of its own choosing: the next one, or one taken already
        // (two records at one place); on both servers or on one.
        const uint64_t end = length(log);
        const uint64_t place = end > 0 && _random.chance(15) ? 1 + _random.below(end) : end + 1;
        if (_random.chance(70))
            writeEverywhere(log, place, record);
        else
            _servers[_random.below(_servers.size())][log][place].insert(record);
    }

    void check() {
        const MembershipHistory::Settled &first = _readers.front().settled;
        // A revocation of an honest device and that device's revocation of
        // its writer, cutting each other off: neither writer stays.
        for (const MembershipHistory::Revocation &counted : first.counted) {
            if (std::find(kHonest.begin(), kHonest.end(), counted.target) == kHonest.end())
                continue;
            for (const auto &[place, records] : _servers.front()[counted.target]) {
                for (const Record &record : records) {
                    if (record.kind != Record::Kind::Revoke || record.subject != counted.writer ||
                        counted.last >= place || record.last >= counted.sequence)
                        continue;
                    const bool cutOffByAnother = std::any_of(
                        first.counted.begin(), first.counted.end(), [&](const auto &other) {
                            return other.target == counted.target && !(other == counted) &&
                                   other.last < place;
                        });
                    if (!cutOffByAnother) {
                        EXPECT_TRUE(first.cuts.contains(counted.writer))
                            << counted.writer.toStdString() << " and "
                            << counted.target.toStdString() << " revoked each other";
                    }
                }
            }
        }
        for (const Reader &reader : _readers) {
            SCOPED_TRACE(reader.id.toStdString());
            EXPECT_EQ(reader.settled.members, first.members);
            EXPECT_EQ(reader.settled.cuts, first.cuts);
            EXPECT_EQ(reader.settled.current, first.current);
        }
        // Keys a revoked device holds are renewed while a member remains.
        bool memberLeft = false;
        for (const QString &device : kHonest)
            memberLeft = memberLeft || standing(first, device);
        if (memberLeft) {
            EXPECT_FALSE(first.renewNeeded) << describe(first).toStdString();
        }
        // An honest device is cut off only by a device in a thief's hands.
        for (const QString &device : kHonest) {
            EXPECT_TRUE(first.members.contains(device)) << device.toStdString();
            const auto revokers = first.revokedBy.find(device);
            if (revokers == first.revokedBy.end())
                continue;
            for (const QString &writer : revokers->second) {
                EXPECT_FALSE(std::find(kHonest.begin(), kHonest.end(), writer) != kHonest.end())
                    << writer.toStdString() << " revoked " << device.toStdString();
            }
        }
    }

    static QString describe(const MembershipHistory::Settled &settled) {
        QString text = QStringLiteral("members");
        for (const QString &device : settled.members)
            text += QLatin1Char(' ') + device;
        text += QStringLiteral("; cuts");
        for (const auto &[device, last] : settled.cuts)
            text += QStringLiteral(" %1@%2").arg(device).arg(last);
        return text + QStringLiteral("; keys ") + QString::fromLatin1(settled.current.toHex()) +
               QStringLiteral("\n");
    }

    Random _random;
    std::vector<Logs> _servers{2};
    std::vector<Reader> _readers;
    std::map<QString, QString> _introducer;
    std::vector<QString> _controlled;
    int _sleepers = 0;
};

int scheduleCount() {
    if (const char *count = std::getenv("TVM_MEMBERSHIP_SCHEDULES"))
        return std::max(1, std::atoi(count));
    return 300;
}

uint64_t firstSeed() {
    if (const char *first = std::getenv("TVM_MEMBERSHIP_FIRST_SEED"))
        return std::max<uint64_t>(1, std::strtoull(first, nullptr, 10));
    return 1;
}

TEST(MembershipSchedules, HonestDevicesAgreeAndNoRevokedDeviceHoldsTheCurrentKeys) {
    const uint64_t first = firstSeed();
    const uint64_t end = first + uint64_t(scheduleCount());
    for (uint64_t seed = first; seed < end; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const QString once = Schedule(seed).run(4);
        EXPECT_EQ(Schedule(seed).run(4), once) << "the same seed settles alike";
        if (testing::Test::HasFailure())
            break;
    }
}

} // namespace
} // namespace synctest::test_membership_schedules
