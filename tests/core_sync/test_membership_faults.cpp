// What a thief can do to membership, driven through the real engine: A and B
// (and C where named) run genuine cores, and the thief is the test writing
// into a log on the server whatever the key it holds allows, or a genuine
// core on a copy of a stolen data folder. Each case says what a person
// sees on the honest devices: who is trusted, a secret or a name there or
// not, the key set, a sync error or none; and that nothing an honest device
// writes afterwards opens with a key the thief holds. Where a case leaves
// an honest device revoked too, that is the rule for revocations that are
// concurrent: both count, and the revoker keeps what it wrote up to its own
// revocation of the thief.

#include "SyncTest.h"

#include "account/AccountDatabase.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/DeviceRecords.h"
#include "account/FolderTable.h"
#include "account/KeyGeneration.h"
#include "corelib_abi.h"
#include "crypto/SecureBuffer.h"
#include "ffi/api/types/AccountData.h"
#include "ffi/api/types/TrustedDevice.h"
#include "sync/KeyShare.h"
#include "sync/RemoteLayout.h"
#include "sync/SyncEngine.h"
#include "sync/SyncRecord.h"

#include <set>
#include <vector>

namespace synctest::test_membership_faults {
namespace {

using namespace tvmcore;

// A renewal a played device wrote, and the keys it made, as it keeps them.
struct Renewal {
    SecureBuffer keys;
    QByteArray keyId;
};

class MembershipFaults : public SyncOver {
protected:
    void SetUp() override {
        SyncOver::SetUp();
        if (HasFatalFailure())
            return;
        makeB();
        EXPECT_EQ(errorOf(a->syncAll()), QString());
        EXPECT_EQ(errorOf(b->syncAll()), QString());
        idA = idOf(*a);
        idB = idOf(*b);
    }

    // T, brought in by A and trusted by A and B, each having read the
    // other's record since.
    PlayedDevice trustedThief() {
        PlayedDevice thief = newPlayed(QStringLiteral("laptop T"));
        introducePlayed(thief, *a);
        for (Device *device : {a.get(), b.get(), a.get()})
            EXPECT_EQ(errorOf(device->syncAll()), QString());
        EXPECT_EQ(trusted(*b), (std::set<QString>{idA, idB, thief.device.publicId}));
        return thief;
    }

    // Revokes `ids` on `device` in one step, renewing the keys with `renew`,
    // as the revoke dialog does; the device does not sync.
    static void revokeTogether(Device &device, const std::vector<QString> &ids, bool renew) {
        std::vector<TrustedDevice> devices;
        for (const QString &id : ids)
            devices.push_back(known(device, id));
        const Message reply = device.call(140, [&](WireWriter &w) {
            tvm::wire::write(w, devices);
            tvm::wire::write(w, renew);
        });
        EXPECT_EQ(reply.action, CORELIB_ACTION_SUCCESS) << reply.text().toStdString();
    }

    void writeTrusted(PlayedDevice &writer, const TrustedDevice &device, const SecureBuffer &keys) {
        SyncRecord record;
        record.kind = SyncRecord::Kind::DeviceTrusted;
        record.device = device;
        writePlayed(writer, std::move(record), keys);
    }

    // A revocation naming no head: all its writer had seen of the other
    // logs is what its own introduction names.
    void writeRevoked(PlayedDevice &writer, const QString &publicId, uint64_t last,
                      const SecureBuffer &keys) {
        SyncRecord record;
        record.kind = SyncRecord::Kind::DeviceRevoked;
        record.publicId = publicId;
        record.lastSequence = last;
        writePlayed(writer, std::move(record), keys);
    }

    void writeName(PlayedDevice &writer, const QString &name, const SecureBuffer &keys) {
        SyncRecord record;
        record.kind = SyncRecord::Kind::AccountName;
        record.name = name;
        writePlayed(writer, std::move(record), keys);
    }

    // Keys renewed by `writer` from `from` (keys it holds), shared with
    // `holders` and holding every folder `source` has; with `below`, new
    // keys are drawn until their id sorts below it, as a thief grinds one.
    Renewal writeRenewal(PlayedDevice &writer, const SecureBuffer &from, Device &source,
                         const std::vector<TrustedDevice> &holders, const QByteArray &below = {}) {
        const std::shared_ptr<AccountKeyring> keys = AccountKeyring::importKeys(from);
        EXPECT_TRUE(keys);
        std::vector<Summary> folders;
        withSession(source, [&](AccountSession &session) {
            folders =
                FolderTable::list(*session.database(), *session.keyring(), FolderTable::Role::User);
        });
        for (int tries = 0; tries < 100000; ++tries) {
            AccountKeyring next(SecureBuffer::random(32), keys->accountCipher());
            const SecureBuffer accountKey = next.copyAccountKey();
            const QByteArray keyId = KeyGeneration::idOf(accountKey);
            if (!below.isEmpty() && !(keyId < below))
                continue;
            SyncRecord record;
            record.kind = SyncRecord::Kind::KeysRenewed;
            record.keyId = keyId;
            record.cipher = keys->accountCipher();
            for (const TrustedDevice &holder : holders)
                record.shares.push_back({.publicId = holder.publicId,
                                         .sealed = KeyShare::seal(holder.rawBytes, accountKey)});
            for (const Summary &folder : folders) {
                EXPECT_TRUE(keys->shareFolderKey(next, folder.id));
                record.folderKeys.push_back(
                    {.folderId = folder.id,
                     .cipher = next.folderCipher(folder.id).value_or(next.accountCipher()),
                     .wrapped = next.wrappedFolderKey(folder.id).value_or(QByteArray())});
            }
            writePlayed(writer, std::move(record), from);
            return Renewal{.keys = next.exportKeys(), .keyId = keyId};
        }
        ADD_FAILURE() << "no key id sorts there";
        return {};
    }

    // `device` writes a note and syncs: the note is there, and nothing of
    // what it pushed opens with any of `keys`.
    void expectWritesUnreadableWith(Device &device, const std::vector<const SecureBuffer *> &keys) {
        const QString id = idOf(device);
        const QByteArray publicKey = known(device, id).rawBytes;
        const uint64_t written = logLength(id);
        const QUuid note = device.create(
            device.folderFlagged(1), QStringLiteral("Not for the thief"), QStringLiteral("kept"));
        EXPECT_EQ(errorOf(device.syncAll()), QString());
        EXPECT_TRUE(device.read(device.folderFlagged(1), note));
        ASSERT_GT(logLength(id), written);
        for (const SecureBuffer *held : keys)
            EXPECT_EQ(openingWith(*held, id, publicKey, written), 0);
    }

    QString idA;
    QString idB;
};

// T, trusted, brought in the tablet N; the owner revokes both together on
// A, renewing the keys. N then revokes A in return, reaching back to before
// A revoked anything, and T plants a renaming and a renewal under an id
// ground below A's. N had not seen A's revocations: they count, so neither
// T nor N is trusted again; N's counts too, concurrent with A's revocation
// of N, so A is out as well. B, the one member left, takes neither T's
// renaming nor its keys, and nothing it writes next opens with keys the
// thief holds.
TEST_P(MembershipFaults, ARevokedThiefComesNotBackThroughADeviceItBroughtIn) {
    PlayedDevice thief = trustedThief();
    const SecureBuffer stolen = keysOf(*b);
    PlayedDevice tablet = newPlayed(QStringLiteral("tablet N"));
    writeTrusted(thief, tablet.device, stolen);
    introducePlayed(tablet, thief, stolen);
    for (Device *device : {b.get(), a.get(), b.get()})
        EXPECT_EQ(errorOf(device->syncAll()), QString());
    ASSERT_EQ(trusted(*a),
              (std::set<QString>{idA, idB, thief.device.publicId, tablet.device.publicId}));
    const QString name = b->answer<AccountData>(88).account.name;
    const uint64_t beforeRevoking = logLength(idA);
    const TrustedDevice deviceA = known(*b, idA);
    const TrustedDevice deviceB = known(*b, idB);

    revokeTogether(*a, {thief.device.publicId, tablet.device.publicId}, true);
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    writeRevoked(tablet, idA, beforeRevoking, stolen);
    writeName(thief, QStringLiteral("Renamed by the thief"), stolen);
    const Renewal planted =
        writeRenewal(thief, stolen, *b, {deviceA, deviceB, thief.device}, keyIdOf(*a));

    for (int sync = 0; sync < 2; ++sync) {
        EXPECT_EQ(errorOf(b->syncAll()), QString());
        EXPECT_EQ(trusted(*b), std::set<QString>{idB});
        EXPECT_EQ(b->answer<AccountData>(88).account.name, name);
        EXPECT_NE(keyIdOf(*b), planted.keyId);
    }
    expectWritesUnreadableWith(*b, {&stolen, &planted.keys});
    EXPECT_EQ(errorOf(a->syncAll()), SyncEngine::revokedMessage());
}

// T, trusted, writes its record of the sleeper S, a marker with no log
// behind it yet, and A and B read it. A revokes T and renews. Only then
// does S's log appear: its introduction by T's marker, then keys renewed
// from the set of before the revocation under an id ground below A's.
// T's marker counts (T belonged when it wrote it), so S is a member and can
// be revoked; of the two renewals from that set, A's wins, A coming first
// in the order of introductions, so S's is never adopted.
TEST_P(MembershipFaults, ASleeperAppearingAfterItsIntroducersRevocationRenewsNothing) {
    PlayedDevice thief = trustedThief();
    const SecureBuffer stolen = keysOf(*b);
    PlayedDevice sleeper = newPlayed(QStringLiteral("sleeper S"));
    writeTrusted(thief, sleeper.device, stolen);
    for (Device *device : {a.get(), b.get()})
        EXPECT_EQ(errorOf(device->syncAll()), QString());
    revokeTogether(*a, {thief.device.publicId}, true);
    for (Device *device : {a.get(), b.get()})
        EXPECT_EQ(errorOf(device->syncAll()), QString());
    const QByteArray renewedByA = keyIdOf(*a);
    ASSERT_EQ(keyIdOf(*b), renewedByA);

    introducePlayed(sleeper, thief, stolen);
    const Renewal fromSleeper = writeRenewal(
        sleeper, stolen, *b, {known(*b, idA), known(*b, idB), sleeper.device}, renewedByA);
    const std::set<QString> members{idA, idB, sleeper.device.publicId};
    for (Device *device : {b.get(), a.get(), b.get()}) {
        SCOPED_TRACE(device == a.get() ? "on A" : "on B");
        EXPECT_EQ(errorOf(device->syncAll()), QString());
        EXPECT_EQ(trusted(*device), members);
        EXPECT_EQ(keyIdOf(*device), renewedByA);
    }

    revokeTogether(*a, {sleeper.device.publicId}, true);
    for (Device *device : {a.get(), b.get()}) {
        EXPECT_EQ(errorOf(device->syncAll()), QString());
        EXPECT_EQ(trusted(*device), (std::set<QString>{idA, idB}));
    }
    expectWritesUnreadableWith(*b, {&stolen, &fromSleeper.keys});
}

// T, still trusted, revokes A, the device that brought it in, naming
// nothing of A's log past its own introduction. A, before reading it,
// revokes T and renews. A's revocation and renewal go out though A then
// learns it is revoked; both revocations count, concurrent, so B trusts
// neither, and renews rather than go on writing under keys T holds.
TEST_P(MembershipFaults, AThiefRevokingTheDeviceThatBroughtItInIsRevokedWithIt) {
    PlayedDevice thief = trustedThief();
    const SecureBuffer stolen = keysOf(*b);
    writeRevoked(thief, idA, 0, stolen);

    revokeTogether(*a, {thief.device.publicId}, true);
    const uint64_t writtenByA = logLength(idA);
    EXPECT_EQ(errorOf(a->syncAll()), SyncEngine::revokedMessage());
    EXPECT_GT(logLength(idA), writtenByA) << "A's revocation and renewal stayed on A";

    for (int sync = 0; sync < 2; ++sync) {
        EXPECT_EQ(errorOf(b->syncAll()), QString());
        EXPECT_EQ(trusted(*b), std::set<QString>{idB});
    }
    expectWritesUnreadableWith(*b, {&stolen});
    EXPECT_EQ(errorOf(a->syncAll()), SyncEngine::revokedMessage());
}

// A brought in T, then C, and wrote a note; then A revokes T and renews. T
// revokes A in return, with a cut at the place before C's introduction and
// no head of A's log: its own introduction is all it had seen of A. Its
// revocation and A's are concurrent and both count; A keeps what it wrote
// up to its revocation of T, so C, brought in before it, stays a member
// with B, and A's note stays on both.
TEST_P(MembershipFaults, ACounterRevocationReachesNoFurtherBackThanItsWriterHadSeen) {
    PlayedDevice thief = trustedThief();
    const SecureBuffer stolen = keysOf(*b);
    const uint64_t beforeC = logLength(idA);
    Device c(QStringLiteral(R"({"computerName":"phone C"})"));
    join(c);
    const QString idC = idOf(c);
    const QUuid note =
        a->create(a->folderFlagged(1), QStringLiteral("Written by A"), QStringLiteral("a"));
    for (Device *device : {a.get(), b.get(), &c, a.get()})
        EXPECT_EQ(errorOf(device->syncAll()), QString());
    revokeTogether(*a, {thief.device.publicId}, true);
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    writeRevoked(thief, idA, beforeC, stolen);

    for (Device *device : {b.get(), &c, b.get(), &c}) {
        SCOPED_TRACE(device == &c ? "on C" : "on B");
        EXPECT_EQ(errorOf(device->syncAll()), QString());
        EXPECT_EQ(trusted(*device), (std::set<QString>{idB, idC}));
        EXPECT_TRUE(device->read(device->folderFlagged(1), note));
    }
    EXPECT_EQ(errorOf(a->syncAll()), SyncEngine::revokedMessage());
    EXPECT_EQ(keyIdOf(*b), keyIdOf(c));
    expectWritesUnreadableWith(c, {&stolen});
}

// T, trusted, renews the keys, sharing them with B alone, and B adopts them,
// writing a note under them. A had not read T's renewal when it revokes T,
// without renewing: T's renewal lies past what A's revocation had seen of
// T, so it counts for nothing, and the set of before it is current and
// must be renewed. Both end on one set made after it, A does not say a
// record is damaged, and the note B wrote under T's keys reaches A.
TEST_P(MembershipFaults, KeysAdoptedFromADeviceRevokedThenDoNotSplitTheHonestDevices) {
    PlayedDevice thief = trustedThief();
    const SecureBuffer stolen = keysOf(*b);
    const Renewal renewal = writeRenewal(thief, stolen, *b, {known(*b, idB), thief.device});
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    ASSERT_EQ(keyIdOf(*b), renewal.keyId);
    const QUuid underThiefKeys =
        b->create(b->folderFlagged(1), QStringLiteral("Under T's keys"), QStringLiteral("b"));
    EXPECT_EQ(errorOf(b->syncAll()), QString());

    revokeTogether(*a, {thief.device.publicId}, false);
    for (Device *device : {a.get(), b.get(), a.get(), b.get(), a.get()}) {
        SCOPED_TRACE(device == a.get() ? "on A" : "on B");
        EXPECT_EQ(errorOf(device->syncAll()), QString());
        EXPECT_EQ(trusted(*device), (std::set<QString>{idA, idB}));
    }
    EXPECT_EQ(keyIdOf(*a), keyIdOf(*b));
    EXPECT_NE(keyIdOf(*b), renewal.keyId);
    EXPECT_TRUE(a->read(a->folderFlagged(1), underThiefKeys));
    expectWritesUnreadableWith(*b, {&stolen, &renewal.keys});
    expectWritesUnreadableWith(*a, {&stolen, &renewal.keys});
}

// A revokes T without renewing. B, with A's revocation kept from it by the
// server, renews the keys and shares them with T. A has a renaming waiting
// to go out when it adopts B's set, which T holds, so A renews again in
// that sync: the renaming goes out sealed with A's new set, never with the
// one T holds, and B takes it.
TEST_P(MembershipFaults, RecordsWaitingWhenALeakedSetIsAdoptedGoOutUnderTheSetMadeAfter) {
    PlayedDevice thief = trustedThief();
    const uint64_t beforeRevoking = logLength(idA);
    revokeTogether(*a, {thief.device.publicId}, false);
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    {
        const HeldBackLog held(server.filePath(RemoteLayout::log(a->address, idA)), beforeRevoking);
        ASSERT_EQ(b->call(137).action, CORELIB_ACTION_SUCCESS);
        EXPECT_EQ(errorOf(b->syncAll()), QString());
    }
    const SecureBuffer leaked = keysOf(*b);

    const QString waiting = QStringLiteral("Renamed while waiting");
    withSession(*a, [&](AccountSession &session) { session.rename(waiting); });
    const uint64_t writtenByA = logLength(idA);
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    ASSERT_GT(logLength(idA), writtenByA);
    EXPECT_EQ(openingWith(leaked, idA, known(*a, idA).rawBytes, writtenByA), 0);
    EXPECT_NE(keyIdOf(*a),
              KeyGeneration::idOf(AccountKeyring::importKeys(leaked)->copyAccountKey()));

    for (Device *device : {b.get(), a.get(), b.get()})
        EXPECT_EQ(errorOf(device->syncAll()), QString());
    EXPECT_EQ(b->answer<AccountData>(88).account.name, waiting);
    EXPECT_EQ(keyIdOf(*a), keyIdOf(*b));
    expectWritesUnreadableWith(*b, {&leaked});
}

// Two devices: the phone A and the laptop B, stolen. From a copy of B's
// data folder, the thief revokes A first. A, offline, revokes B, then
// syncs: it reads the copy's revocation of itself, and its own revocation
// of B still goes out and counts, concurrent with the thief's, so the
// copy is told it is revoked, as is the laptop. A note A wrote after
// revoking B, before it learned of its own revocation, goes out too.
TEST_P(MembershipFaults, ARevocationWrittenOfflineAfterTheThiefActedStillCounts) {
    Device copy(QStringLiteral(R"({"computerName":"laptop B, copied"})"));
    copyDevice(*b, copy);
    revokeTogether(copy, {idA}, false);
    EXPECT_EQ(errorOf(copy.syncAll()), QString());

    const uint64_t writtenByA = logLength(idA);
    revokeTogether(*a, {idB}, false);
    a->create(a->folderFlagged(1), QStringLiteral("Before learning"), QStringLiteral("a"));
    EXPECT_EQ(errorOf(a->syncAll()), SyncEngine::revokedMessage());
    EXPECT_GE(logLength(idA), writtenByA + 2) << "A's revocation of B or its note stayed on A";

    for (Device *device : {&copy, b.get()})
        EXPECT_EQ(errorOf(device->syncAll()), SyncEngine::revokedMessage());
    EXPECT_EQ(errorOf(a->syncAll()), SyncEngine::revokedMessage());
}

INSTANTIATE_TEST_SUITE_P(Transports, MembershipFaults, everyTransport, TransportName());

} // namespace
} // namespace synctest::test_membership_faults
