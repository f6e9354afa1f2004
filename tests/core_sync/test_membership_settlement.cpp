// The settlement against the straightforward one it replaced, over seeded
// random histories: members with and without known introductions, trusted
// devices and newcomers, old cuts, doubled places, renewals, and
// revocations by any device of any device (made-up ones too) with any cut,
// planted as scattered ones, pairs that revoke each other over and over,
// rings and chains. Both must answer alike on every field.
//
// TVM_MEMBERSHIP_SETTLEMENTS sets the number of histories for a run by hand.

#include "ReferenceSettlement.h"
#include "sync/MembershipHistory.h"

#include "QStringPrinting.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace synctest::test_membership_settlement {
namespace {

using tvmcore::MembershipHistory;

class History {
public:
    // `scale` multiplies the devices, the revocations and the places.
    History(uint64_t seed, int scale) : random_(seed), scale_(scale) {}

    MembershipHistory make() {
        MembershipHistory history;
        const int devices = 2 + below(12 * scale_);
        for (int n = 0; n < devices; ++n)
            names_.push_back(QStringLiteral("d%1").arg(n));
        for (int n = 0; n < 3; ++n)
            madeUp_.push_back(QStringLiteral("x%1").arg(n));
        history.trusted.insert(names_[0]);
        for (size_t k = 0; k < names_.size(); ++k) {
            const QString &device = names_[k];
            if (chance(60))
                history.trusted.insert(device);
            else if (chance(80))
                history.newcomers.insert(device);
            if (chance(10))
                history.cuts[device] = place();
            if (chance(8))
                history.doubled[device] = place();
            if (device != names_[0] && chance(85)) {
                MembershipHistory::Introduction intro;
                // Mostly a device listed before it, so that lines of
                // introductions form, at times one placed after a cut.
                intro.introducer = chance(70) ? names_[size_t(below(int(k)))] : chance(90) ? any() : device;
                if (chance(85))
                    intro.place = place();
                history.introductions[device] = intro;
            }
        }
        if (chance(10))
            history.cuts[madeUp_[0]] = place();
        // Scattered revocations.
        for (int n = below(12 * scale_ * scale_); n > 0; --n)
            revoke(history, any(), chance(20) ? madeUpOrAny() : any());
        // A pair that revoke each other over and over.
        if (chance(40)) {
            const QString one = any(), other = any();
            for (int n = 1 + below(6 * scale_); n > 0; --n) {
                revoke(history, one, other);
                revoke(history, other, one);
            }
        }
        // A ring, or a chain when it is not closed.
        if (chance(40)) {
            const int length = 2 + below(int(names_.size()) - 1);
            const size_t from = size_t(below(int(names_.size())));
            const bool closed = chance(50);
            for (int k = 0; k + (closed ? 0 : 1) < length; ++k)
                for (int times = 1 + below(3); times > 0; --times)
                    revoke(history, names_[(from + size_t(k)) % names_.size()],
                           names_[(from + size_t(k) + 1) % names_.size()]);
        }
        // The same revocation twice, and one of a device by itself.
        if (!history.revocations.empty() && chance(20))
            history.revocations.push_back(history.revocations[size_t(below(int(history.revocations.size())))]);
        if (chance(10))
            revoke(history, names_[0], names_[0]);
        history.originKeys = QByteArrayLiteral("k0");
        for (int n = below(6); n > 0; --n) {
            MembershipHistory::Renewal renewal;
            renewal.keyId = QByteArray("k") + QByteArray::number(below(5));
            renewal.from = QByteArray("k") + QByteArray::number(below(5));
            renewal.writer = any();
            renewal.sequence = place();
            for (const QString &device : names_)
                if (chance(30))
                    renewal.holders.insert(device);
            history.renewals.push_back(renewal);
        }
        return history;
    }

private:
    int below(int n) { return int(random_() % uint64_t(n)); }
    bool chance(int percent) { return below(100) < percent; }
    uint64_t place() { return uint64_t(below(16 * scale_)); }
    QString any() { return names_[size_t(below(int(names_.size())))]; }
    QString madeUpOrAny() { return chance(50) ? madeUp_[size_t(below(3))] : any(); }
    void revoke(MembershipHistory &history, const QString &writer, const QString &target) {
        history.revocations.push_back(
            {.writer = writer, .sequence = 1 + place(), .target = target, .last = place()});
    }

    std::mt19937_64 random_;
    int scale_;
    std::vector<QString> names_;
    std::vector<QString> madeUp_;
};

std::string describe(const MembershipHistory::Settled &settled) {
    std::string text = "members:";
    for (const QString &device : settled.members)
        text += " " + device.toStdString();
    text += "\ncuts:";
    for (const auto &[device, last] : settled.cuts)
        text += " " + device.toStdString() + "@" + std::to_string(last);
    text += "\ncounted:";
    for (const auto &one : settled.counted)
        text += " " + one.writer.toStdString() + "#" + std::to_string(one.sequence) + "->" +
                one.target.toStdString() + "@" + std::to_string(one.last);
    text += "\nrevokedBy:";
    for (const auto &[target, writers] : settled.revokedBy) {
        text += " " + target.toStdString() + "<-";
        for (const QString &writer : writers)
            text += writer.toStdString() + ",";
    }
    text += "\nremoved:";
    for (const QString &device : settled.removed)
        text += " " + device.toStdString();
    text += "\ncurrent: " + settled.current.toStdString() +
            (settled.renewNeeded ? " (renew)" : "") + "\n";
    return text;
}

void expectAlike(int histories, int scale) {
    int failures = 0;
    for (int seed = 1; seed <= histories && failures < 5; ++seed) {
        const MembershipHistory history = History(uint64_t(seed), scale).make();
        const std::string fast = describe(history.settle());
        const std::string reference = describe(settlementreference::settle(history));
        EXPECT_EQ(fast, reference) << "seed " << seed << ", scale " << scale;
        failures += fast != reference;
    }
}

TEST(MembershipSettlement, AnswersAsTheStraightforwardSettlement) {
    int histories = 2000;
    if (const char *count = std::getenv("TVM_MEMBERSHIP_SETTLEMENTS"))
        histories = std::atoi(count);
    expectAlike(histories, 1);
}

// Long histories: groups that split many times, long lines of relays.
TEST(MembershipSettlement, AnswersAsTheStraightforwardSettlementOnLongHistories) {
    expectAlike(30, 6);
}

} // namespace
} // namespace synctest::test_membership_settlement
