// Revoking a lost device from another: what it brought in is named (never
// the device asking), with when each was last seen syncing; the revocations
// and the renewal the person confirms are one step, done whole or not at all.

#include "SyncTest.h"

#include "account/AccountDatabase.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "corelib_abi.h"
#include "ffi/api/types/AccountData.h"
#include "ffi/api/types/IntroducedDevice.h"
#include "ffi/api/types/RevokedDevice.h"
#include "ffi/api/types/TrustedDevice.h"
#include "sync/SyncEngine.h"
#include "sync/SyncState.h"

#include <QDateTime>

#include <algorithm>
#include <map>
#include <set>

namespace synctest::test_revoke_together {
namespace {

class RevokeTogether : public SyncOver {
protected:
    // A (the account's first device) brought in B and C, its records of
    // them on the server; C has synced once.
    void SetUp() override {
        SyncOver::SetUp();
        if (HasFatalFailure())
            return;
        makeB();
        c = std::make_unique<Device>(QStringLiteral(R"({"computerName":"phone C"})"));
        join(*c);
        EXPECT_EQ(errorOf(a->syncAll()), QString());
        EXPECT_EQ(errorOf(c->syncAll()), QString());
        EXPECT_EQ(errorOf(b->syncAll()), QString());
    }
    void TearDown() override {
        c.reset();
        SyncOver::TearDown();
    }

    static TrustedDevice known(Device &on, const QString &publicId) {
        for (const TrustedDevice &device : on.answer<std::vector<TrustedDevice>>(86))
            if (device.publicId == publicId)
                return device;
        ADD_FAILURE() << "not trusted: " << publicId.toStdString();
        return {};
    }
    static std::set<QString> trusted(Device &on) {
        std::set<QString> ids;
        for (const TrustedDevice &device : on.answer<std::vector<TrustedDevice>>(86))
            ids.insert(device.publicId);
        return ids;
    }
    static QString idOf(Device &device) { return device.answer<AccountData>(88).deviceId; }
    static Args revoking(const std::vector<TrustedDevice> &devices, bool renew) {
        return [devices, renew](WireWriter &w) {
            tvm::wire::write(w, devices);
            tvm::wire::write(w, renew);
        };
    }

    std::unique_ptr<Device> c;
};

// B asks what A brought in: C, seen syncing, and never B itself (which A
// brought in too, and which cannot revoke itself).
TEST_P(RevokeTogether, WhatTheRevokedDeviceBroughtInLeavesOutTheDeviceAsking) {
    const TrustedDevice deviceA = known(*b, idOf(*a));
    const std::vector<IntroducedDevice> offered = b->answer<std::vector<IntroducedDevice>>(
        138, [&](WireWriter &w) { tvm::wire::write(w, deviceA); });
    ASSERT_EQ(offered.size(), size_t(1));
    EXPECT_EQ(offered.front().device.publicId, idOf(*c));
    const QDateTime seen = QDateTime::fromString(offered.front().lastSeen, Qt::ISODateWithMs);
    EXPECT_TRUE(seen.isValid()) << offered.front().lastSeen.toStdString();
    EXPECT_LE(seen.secsTo(QDateTime::currentDateTimeUtc()), 600);
}

// A list with the asking device in it is refused before anything is done:
// the other device stays trusted and the keys stay. Then both others go
// with the renewal in one call, and each learns it was revoked.
TEST_P(RevokeTogether, TheRevocationsAndTheRenewalSucceedOrFailTogether) {
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    const std::set<QString> all{idOf(*a), idOf(*b), idOf(*c)};
    ASSERT_EQ(trusted(*a), all);
    const TrustedDevice deviceB = known(*a, idOf(*b));
    const TrustedDevice deviceC = known(*a, idOf(*c));
    const TrustedDevice self = known(*a, idOf(*a));
    const QStringList before = serverFiles();

    EXPECT_EQ(a->failure(140, revoking({deviceB, self}, true)),
              QStringLiteral("This device cannot revoke itself."));
    EXPECT_EQ(a->failure(140, revoking({deviceB, deviceB}, true)),
              QStringLiteral("The device is not trusted by the account."));
    EXPECT_EQ(trusted(*a), all);
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(serverFiles(), before) << "nothing was written";

    EXPECT_EQ(a->call(140, revoking({deviceB, deviceC}, true)).action, CORELIB_ACTION_SUCCESS);
    EXPECT_EQ(trusted(*a), std::set<QString>{idOf(*a)});
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    for (Device *revoked : {b.get(), c.get()})
        EXPECT_EQ(errorOf(revoked->syncAll()), tvmcore::SyncEngine::revokedMessage());
}

// B is revoked by A, and again by D, which A brought in after B last synced
// and which had not heard of the first: B says it was revoked (not that the
// sync failed), and by whom, each named by its own record; D's comes from its
// introduction, since a revoked device takes no record of a device.
TEST_P(RevokeTogether, ADeviceRevokedTwiceIsToldByWhom) {
    EXPECT_TRUE(b->answer<std::vector<TrustedDevice>>(141).empty());
    Device d(QStringLiteral(R"({"computerName":"tablet D"})"));
    join(d);
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(errorOf(d.syncAll()), QString());
    const std::vector<TrustedDevice> onA = a->answer<std::vector<TrustedDevice>>(86);
    for (Device *revoker : {a.get(), &d}) {
        EXPECT_EQ(revoker->call(140, revoking({known(*revoker, idOf(*b))}, true)).action,
                  CORELIB_ACTION_SUCCESS);
        EXPECT_EQ(errorOf(revoker->syncAll()), QString());
    }
    EXPECT_EQ(errorOf(b->syncAll()), tvmcore::SyncEngine::revokedMessage());
    std::set<QString> by;
    for (const TrustedDevice &revoker : b->answer<std::vector<TrustedDevice>>(141)) {
        by.insert(revoker.publicId);
        const auto named = std::find_if(onA.begin(), onA.end(), [&](const TrustedDevice &known) {
            return known.publicId == revoker.publicId;
        });
        ASSERT_NE(named, onA.end()) << revoker.publicId.toStdString();
        EXPECT_EQ(revoker.deviceInfo, named->deviceInfo);
    }
    EXPECT_EQ(by, (std::set<QString>{idOf(*a), idOf(d)}));
    // A, having read D's revocation too, names both writers for the pages
    // that say who revoked whom.
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    const std::map<QString, std::set<QString>> expected{{idOf(*b), by}};
    for (Device *reader : {a.get(), b.get()})
        withSession(*reader, [&](tvmcore::AccountSession &session) {
            EXPECT_EQ(tvmcore::SyncState(*session.database(), *session.keyring()).revokedBy(),
                      expected);
        });
}

// The devices that stay say who revoked whom: A revokes C, and both A and
// B, once it has synced, list C as revoked by A, each named by its record;
// no one is listed as revoked before.
TEST_P(RevokeTogether, TheDevicesThatStayListWhoRevokedWhom) {
    EXPECT_TRUE(b->answer<std::vector<RevokedDevice>>(145).empty());
    const TrustedDevice deviceC = known(*a, idOf(*c));
    const TrustedDevice deviceA = known(*b, idOf(*a));
    EXPECT_EQ(a->call(140, revoking({deviceC}, true)).action, CORELIB_ACTION_SUCCESS);
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    for (Device *staying : {a.get(), b.get()}) {
        SCOPED_TRACE(staying == a.get() ? "on A" : "on B");
        const auto listed = staying->answer<std::vector<RevokedDevice>>(145);
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed.front().device.publicId, deviceC.publicId);
        EXPECT_EQ(listed.front().device.deviceInfo, deviceC.deviceInfo);
        ASSERT_EQ(listed.front().revokedBy.size(), 1u);
        EXPECT_EQ(listed.front().revokedBy.front().publicId, deviceA.publicId);
        EXPECT_EQ(listed.front().revokedBy.front().deviceInfo, deviceA.deviceInfo);
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, RevokeTogether, everyTransport, TransportName());

} // namespace
} // namespace synctest::test_revoke_together
