// Who belongs to the account is settled alike on every device, whatever the
// order the logs are listed in: devices A and B run the real core, and a
// device in a thief's hands (T) is played by the test, writing records of
// its own choosing into its log on the server: a revocation of the device
// that revoked it, an introduction after its revocation; holding the keys
// it was given, it tries to open what the others write after revoking it.
// Every case runs with T's log (and the log of the device it brings in)
// sorting first, between A's and B's, and last.

#include "SyncTest.h"

#include "account/AccountDatabase.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/AccountStore.h"
#include "account/DeviceRecords.h"
#include "account/FolderTable.h"
#include "account/IdentityKeys.h"
#include "corelib_abi.h"
#include "crypto/SecureBuffer.h"
#include "crypto/SigningKey.h"
#include "ffi/api/types/AccountData.h"
#include "ffi/api/types/IntroducedDevice.h"
#include "ffi/api/types/KeyRenewalProgress.h"
#include "ffi/api/types/TrustedDevice.h"
#include "sync/KeyShare.h"
#include "sync/MembershipHistory.h"
#include "sync/RemoteLayout.h"
#include "sync/SyncEngine.h"
#include "sync/SyncError.h"
#include "sync/SyncJournal.h"
#include "sync/SyncRecord.h"
#include "sync/SyncState.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <map>
#include <set>

namespace synctest::test_membership {
namespace {

using namespace tvmcore;

// Where a played device's log sorts among A's and B's.
enum class Place { First, Between, Last };

// A device of the account played by the test: its own key, and a log on the
// server it writes whatever it likes into.
struct Played {
    SigningKey key;
    TrustedDevice device;
    uint64_t written = 0;
    // The hash of each record written, by place: what the next one names.
    std::map<uint64_t, QByteArray> hashes{};
};

Played playedAt(Place place, const QString &idA, const QString &idB, const QString &name) {
    const QString low = std::min(idA, idB);
    const QString high = std::max(idA, idB);
    for (int tries = 0; tries < 100000; ++tries) {
        SigningKey key = SigningKey::generate();
        const QString id = DeviceRecords::publicIdOf(key.publicKey());
        const bool fits = place == Place::First  ? id < low
                          : place == Place::Last ? id > high
                                                 : id > low && id < high;
        if (fits) {
            TrustedDevice device = DeviceRecords::describe(
                key.publicKey(), QStringLiteral(R"({"computerName":"%1"})").arg(name));
            return Played{.key = std::move(key), .device = std::move(device), .written = 0};
        }
    }
    ADD_FAILURE() << "no key sorts there";
    SigningKey key = SigningKey::generate();
    return Played{.key = std::move(key), .device = {}, .written = 0};
}

uint64_t clockNow() {
    return uint64_t(QDateTime::currentMSecsSinceEpoch()) << 16;
}

// A process ending at a step of adopting renewed keys.
struct SimulatedCrash {};

// The records of a log past `after`, held back as a server may, until it goes.
class HeldBack {
public:
    HeldBack(const QString &log, uint64_t after) : _log(log) {
        for (uint64_t sequence = after + 1;; ++sequence) {
            const QString name = SyncRecord::sequenceName(sequence);
            if (!QFile::rename(_log + QLatin1Char('/') + name, _aside.filePath(name)))
                break;
            _names << name;
        }
        EXPECT_FALSE(_names.isEmpty()) << "nothing held back";
    }
    ~HeldBack() {
        for (const QString &name : _names)
            EXPECT_TRUE(QFile::rename(_aside.filePath(name), _log + QLatin1Char('/') + name));
    }
    HeldBack(const HeldBack &) = delete;
    HeldBack &operator=(const HeldBack &) = delete;

private:
    QString _log;
    QTemporaryDir _aside;
    QStringList _names;
};

class Membership : public SyncTest,
                   public ::testing::WithParamInterface<std::tuple<Transport, Place>> {
protected:
    void SetUp() override {
        transport = std::get<0>(GetParam());
        place = std::get<1>(GetParam());
        SyncTest::SetUp();
        makeB();
        idA = a->answer<AccountData>(88).deviceId;
        idB = b->answer<AccountData>(88).deviceId;
    }

    // Puts the next record of `played`'s log on the server, sealed with the
    // account's keys as A has them (with `retired`, the keys A's last
    // renewal retired).
    void write(Played &played, SyncRecord record, bool retired = false, Device *sealer = nullptr) {
        withSession(sealer ? *sealer : *a, [&](AccountSession &session) {
            if (!record.clock)
                record.clock = clockNow();
            const std::vector<std::shared_ptr<AccountKeyring>> before =
                session.keyring()->retired();
            retired = retired || sealRetired;
            ASSERT_TRUE(!retired || !before.empty());
            const AccountKeyring &keys = retired ? *before.front() : *session.keyring();
            const uint64_t sequence = ++played.written;
            const SyncRecord::Place place{
                .address = a->address, .deviceId = played.device.publicId, .sequence = sequence};
            // Chained as the device itself chains its log.
            if (sequence > 1) {
                const auto known = played.hashes.find(sequence - 1);
                record.prev = known != played.hashes.end()
                                  ? known->second
                                  : hashOnServer(played.device.publicId, sequence - 1,
                                                 played.key.publicKey(), *session.keyring());
            }
            const QByteArray bytes = record.seal(keys, played.key, place);
            played.hashes[sequence] = SyncRecord::hashOf(place, record.identity());
            const QString log =
                server.filePath(RemoteLayout::log(a->address, played.device.publicId));
            QDir().mkpath(log);
            QFile file(log + QLatin1Char('/') + SyncRecord::sequenceName(sequence));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        });
    }

    // `played`'s first record: its introduction, countersigned by
    // `introducer` (A's key when null).
    void introduce(Played &played, const Played *introducer = nullptr) {
        QByteArray endorsement;
        QString by;
        if (introducer) {
            endorsement = SyncRecord::endorse(introducer->key, a->address, played.device);
            by = introducer->device.publicId;
        } else {
            // A's own record of the newcomer, with its keys, as pairing writes it.
            withSession(*a, [&](AccountSession &session) {
                endorsement =
                    SyncRecord::endorse(IdentityKeys::load(*session.database(), *session.keyring(),
                                                           QLatin1String(IdentityKeys::kDevice)),
                                        a->address, played.device);
                AccountDatabase::Transaction transaction(*session.database());
                DeviceRecords::insert(*session.database(), *session.keyring(), played.device);
                SyncJournal(session, *session.database(), *session.keyring())
                    .deviceTrusted(played.device);
                transaction.commit();
            });
            by = idA;
        }
        SyncRecord record;
        record.kind = SyncRecord::Kind::DeviceIntroduced;
        record.device = played.device;
        record.publicId = by;
        record.endorsement = endorsement;
        write(played, std::move(record));
    }

    void writeTrusted(Played &writer, const TrustedDevice &device) {
        SyncRecord record;
        record.kind = SyncRecord::Kind::DeviceTrusted;
        record.device = device;
        write(writer, std::move(record));
    }

    // Sealed with the keys A holds now, or with `retired`, the keys its
    // last renewal retired (those a revoked device kept).
    void writeRevoked(Played &writer, const QString &publicId, uint64_t last,
                      Device *sealer = nullptr, bool retired = false) {
        SyncRecord record;
        record.kind = SyncRecord::Kind::DeviceRevoked;
        record.publicId = publicId;
        record.lastSequence = last;
        write(writer, std::move(record), retired, sealer);
    }

    // Keys renewed by `writer` under an id of its choosing, from the keys
    // A holds now, shared with A and B and holding every folder.
    void writeRenewal(Played &writer, const QByteArray &keyId) {
        SyncRecord record;
        withSession(*a, [&](AccountSession &session) {
            const AccountKeyring &keys = *session.keyring();
            AccountKeyring next(SecureBuffer::random(32), keys.accountCipher());
            record.kind = SyncRecord::Kind::KeysRenewed;
            record.keyId = keyId;
            record.cipher = keys.accountCipher();
            const SecureBuffer accountKey = next.copyAccountKey();
            for (const TrustedDevice &device : DeviceRecords::list(*session.database(), keys))
                if (device.publicId == idA || device.publicId == idB)
                    record.shares.push_back(
                        {.publicId = device.publicId,
                         .sealed = KeyShare::seal(device.rawBytes, accountKey)});
            for (const Summary &folder :
                 FolderTable::list(*session.database(), keys, FolderTable::Role::User)) {
                ASSERT_TRUE(keys.shareFolderKey(next, folder.id));
                record.folderKeys.push_back(
                    {.folderId = folder.id,
                     .cipher = next.folderCipher(folder.id).value_or(next.accountCipher()),
                     .wrapped = next.wrappedFolderKey(folder.id).value_or(QByteArray())});
            }
        });
        write(writer, std::move(record));
    }

    // `device` as a thief holding it, or a copy of its data folder, plays
    // it: its own key, and its log on the server as it stands.
    Played playing(Device &device) {
        std::optional<Played> played;
        withSession(device, [&](AccountSession &session) {
            const QString self = session.accountData().deviceId;
            for (const TrustedDevice &known :
                 DeviceRecords::list(*session.database(), *session.keyring()))
                if (known.publicId == self)
                    played.emplace(
                        Played{.key = IdentityKeys::load(*session.database(), *session.keyring(),
                                                         QLatin1String(IdentityKeys::kDevice)),
                               .device = known,
                               .written = logLength(self)});
        });
        EXPECT_TRUE(played);
        return std::move(*played);
    }

    // The kind of the record at `sequence` of `deviceId`'s log, opened with
    // `keys`; nothing when it does not open.
    std::optional<SyncRecord::Kind> kindAt(const SecureBuffer &keys, const QString &deviceId,
                                           const QByteArray &publicKey, uint64_t sequence) {
        const std::shared_ptr<AccountKeyring> keyring = AccountKeyring::importKeys(keys);
        QFile file(server.filePath(RemoteLayout::record(a->address, deviceId, sequence)));
        if (!keyring || !file.open(QIODevice::ReadOnly))
            return std::nullopt;
        try {
            return SyncRecord::open(file.readAll(), *keyring, publicKey,
                                    SyncRecord::Place{.address = a->address,
                                                      .deviceId = deviceId,
                                                      .sequence = sequence})
                .kind;
        } catch (const SyncError &) {
            return std::nullopt;
        }
    }

    static void revokeOn(Device &device, const QString &publicId) {
        for (const TrustedDevice &known : device.answer<std::vector<TrustedDevice>>(86))
            if (known.publicId == publicId) {
                const Message reply =
                    device.call(112, [&](WireWriter &w) { tvm::wire::write(w, known); });
                EXPECT_EQ(reply.action, CORELIB_ACTION_SUCCESS) << reply.text().toStdString();
            }
    }

    void writeAccountName(Played &writer, const QString &name, bool retired = false) {
        SyncRecord record;
        record.kind = SyncRecord::Kind::AccountName;
        record.name = name;
        write(writer, std::move(record), retired);
    }

    QByteArray keyIdOf(Device &device) {
        QByteArray keyId;
        withSession(device, [&](AccountSession &session) { keyId = session.keyId(); });
        return keyId;
    }

    uint64_t logLength(const QString &deviceId) const {
        return uint64_t(QDir(server.filePath(RemoteLayout::log(a->address, deviceId)))
                            .entryList(QDir::Files)
                            .size());
    }

    static std::set<QString> trusted(Device &device) {
        std::set<QString> ids;
        for (const TrustedDevice &known : device.answer<std::vector<TrustedDevice>>(86))
            ids.insert(known.publicId);
        return ids;
    }

    void revokeOnA(const TrustedDevice &device) {
        for (const TrustedDevice &known : a->answer<std::vector<TrustedDevice>>(86)) {
            if (known.publicId == device.publicId) {
                EXPECT_EQ(a->call(112, [&](WireWriter &w) { tvm::wire::write(w, known); }).action,
                          CORELIB_ACTION_SUCCESS);
            }
        }
    }

    // T, introduced by A, and trusted by both A and B.
    Played trustedThief() {
        Played thief = playedAt(place, idA, idB, QStringLiteral("T"));
        introduce(thief);
        EXPECT_EQ(errorOf(a->syncAll()), QString());
        EXPECT_EQ(errorOf(b->syncAll()), QString());
        return thief;
    }

    // B, then A: each syncs without an error, then trusts exactly
    // `members`, and `check` holds on it.
    void syncBothExpecting(const std::set<QString> &members,
                           const std::function<void(Device &)> &check = {}) {
        for (Device *device : {b.get(), a.get()}) {
            SCOPED_TRACE(device == a.get() ? "on A" : "on B");
            EXPECT_EQ(errorOf(device->syncAll()), QString());
            EXPECT_EQ(trusted(*device), members);
            if (check)
                check(*device);
        }
    }

    // The devices `device` names as brought in by the one with `publicId`.
    static std::set<QString> introducedBy(Device &device, const QString &publicId) {
        std::set<QString> ids;
        for (const TrustedDevice &known : device.answer<std::vector<TrustedDevice>>(86)) {
            if (known.publicId != publicId)
                continue;
            for (const IntroducedDevice &brought : device.answer<std::vector<IntroducedDevice>>(
                     138, [&](WireWriter &w) { tvm::wire::write(w, known); }))
                ids.insert(brought.device.publicId);
        }
        return ids;
    }

    // T brought in N, and N brought in M: every device says so.
    static void expectChain(Device &device, const Played &t, const Played &n, const Played &m) {
        EXPECT_EQ(introducedBy(device, t.device.publicId),
                  (std::set<QString>{n.device.publicId, m.device.publicId}));
        EXPECT_EQ(introducedBy(device, n.device.publicId), (std::set<QString>{m.device.publicId}));
        EXPECT_EQ(introducedBy(device, m.device.publicId), std::set<QString>{});
    }

    // The account's keys as `device` holds them now (retired ones aside),
    // as a device that kept them would.
    SecureBuffer keysOf(Device &device) {
        SecureBuffer keys;
        withSession(device,
                    [&](AccountSession &session) { keys = session.keyring()->exportKeys(); });
        return keys;
    }

    // How many of the records of `deviceId`'s log on the server past
    // `after` open with `keys`.
    int openingWith(const SecureBuffer &keys, const QString &deviceId, uint64_t after) {
        const std::shared_ptr<AccountKeyring> keyring = AccountKeyring::importKeys(keys);
        EXPECT_TRUE(keyring);
        QByteArray publicKey;
        for (Device *device : {a.get(), b.get()})
            for (const TrustedDevice &known : device->answer<std::vector<TrustedDevice>>(86))
                if (known.publicId == deviceId)
                    publicKey = known.rawBytes;
        EXPECT_FALSE(publicKey.isEmpty());
        if (!keyring || publicKey.isEmpty())
            return -1;
        int opened = 0;
        for (uint64_t sequence = after + 1; sequence <= logLength(deviceId); ++sequence) {
            QFile file(server.filePath(RemoteLayout::record(a->address, deviceId, sequence)));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            try {
                SyncRecord::open(file.readAll(), *keyring, publicKey,
                                 SyncRecord::Place{.address = a->address,
                                                   .deviceId = deviceId,
                                                   .sequence = sequence});
                ++opened;
            } catch (const SyncError &) {
            }
        }
        return opened;
    }

    void expectCounterRevocationCounts(bool heldBack);
    void expectRevokedNewcomersRecordsCount(bool heldBack);

    // Every record played from here on is sealed with the keys A's last
    // renewal retired: A renewed them on revoking, the thief kept the old.
    bool sealRetired = false;

    Place place = Place::First;
    QString idA;
    QString idB;
};

// T, revoked on A, revokes A in return, reaching back to before A's
// revocation. Both revocations count, whatever order they are read in (the
// server keeping A's revocation from B at first, or not): B is the one
// device left, takes nothing A wrote past its cut, and renews the keys, so
// that neither T nor A opens what it writes next; A learns it is revoked.
TEST_P(Membership, TwoRevocationsCuttingEachOtherOffBothCount) {
    expectCounterRevocationCounts(false);
}

TEST_P(Membership, TwoRevocationsCuttingEachOtherOffBothCountWhicheverIsReadFirst) {
    expectCounterRevocationCounts(true);
}

void Membership::expectCounterRevocationCounts(bool heldBack) {
    {
        Played thief = trustedThief();
        const SecureBuffer heldByThief = keysOf(*b);
        const uint64_t beforeRevoking = logLength(idA);
        revokeOnA(thief.device);
        const QUuid after = a->create(a->folderFlagged(1), QStringLiteral("After revoking T"),
                                      QStringLiteral("kept from T"));
        EXPECT_EQ(errorOf(a->syncAll()), QString());
        writeRevoked(thief, idA, beforeRevoking, nullptr, true);
        if (heldBack) {
            const HeldBack held(server.filePath(RemoteLayout::log(a->address, idA)),
                                beforeRevoking);
            EXPECT_EQ(errorOf(b->syncAll()), QString());
            EXPECT_EQ(trusted(*b), (std::set<QString>{idB, thief.device.publicId}));
        }
        EXPECT_EQ(errorOf(b->syncAll()), QString());
        EXPECT_EQ(trusted(*b), std::set<QString>{idB});
        EXPECT_FALSE(b->read(b->folderFlagged(1), after));
        EXPECT_EQ(errorOf(a->syncAll()), SyncEngine::revokedMessage());

        const uint64_t writtenByB = logLength(idB);
        const QUuid fromB =
            b->create(b->folderFlagged(1), QStringLiteral("From B"), QStringLiteral("b"));
        EXPECT_EQ(errorOf(b->syncAll()), QString());
        ASSERT_TRUE(b->read(b->folderFlagged(1), fromB));
        EXPECT_EQ(openingWith(heldByThief, idB, writtenByB), 0);
        EXPECT_EQ(openingWith(keysOf(*a), idB, writtenByB), 0);
    }
}

// T, revoked on A, revokes A and B in return, reaching back to before A's
// revocation; the server keeps A's revocation from B at first. B reads T's
// revocation of itself alone and stops; once A's records arrive, T's
// revocation of B falls past T's cut (A's revocation of T counts, cut off
// by T's of A as it is), so B syncs again, as the one device left, and what
// it wrote meanwhile goes out.
TEST_P(Membership, ADeviceStoppedByARevocationThatDoesNotCountSyncsAgain) {
    Played thief = trustedThief();

    const uint64_t beforeRevoking = logLength(idA);
    revokeOnA(thief.device);
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    sealRetired = true;
    writeRevoked(thief, idA, beforeRevoking);
    writeRevoked(thief, idB, logLength(idB));
    {
        const HeldBack held(server.filePath(RemoteLayout::log(a->address, idA)), beforeRevoking);
        EXPECT_EQ(errorOf(b->syncAll()), SyncEngine::revokedMessage());
    }
    const uint64_t writtenByB = logLength(idB);
    const QUuid meanwhile =
        b->create(b->folderFlagged(1), QStringLiteral("While stopped"), QStringLiteral("b"));

    EXPECT_EQ(errorOf(b->syncAll()), QString());
    EXPECT_EQ(trusted(*b), std::set<QString>{idB});
    EXPECT_TRUE(b->read(b->folderFlagged(1), meanwhile));
    EXPECT_GT(logLength(idB), writtenByB);
}

// T, once revoked, introduces a device N of its own making (its own record
// of N, and N's log beginning with T's countersigned introduction). No
// device trusts N, nor takes what N writes.
TEST_P(Membership, AnIntroductionAfterTheIntroducersRevocationCountsNowhere) {
    Played thief = trustedThief();

    revokeOnA(thief.device);
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    sealRetired = true;
    Played newcomer = playedAt(place, idA, idB, QStringLiteral("N"));
    writeTrusted(thief, newcomer.device);
    introduce(newcomer, &thief);
    writeAccountName(newcomer, QStringLiteral("Renamed by N"));
    const QString name = b->answer<AccountData>(88).account.name;

    syncBothExpecting({idA, idB}, [&](Device &device) {
        EXPECT_EQ(device.answer<AccountData>(88).account.name, name);
    });
}

// T introduces N while still trusted, as far as B can tell, and B takes N
// in. A had revoked T before T's record of N: once B reads the revocation,
// N goes on B too, and A never trusts it.
TEST_P(Membership, ARevocationBeforeTheIntroductionRemovesTheDeviceIntroduced) {
    Played thief = trustedThief();

    Played newcomer = playedAt(place, idA, idB, QStringLiteral("N"));
    writeTrusted(thief, newcomer.device);
    introduce(newcomer, &thief);
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    ASSERT_EQ(trusted(*b),
              (std::set<QString>{idA, idB, thief.device.publicId, newcomer.device.publicId}));

    // A revokes T having read only T's introduction.
    revokeOnA(thief.device);
    writeAccountName(newcomer, QStringLiteral("Renamed by N"));
    const QString name = a->answer<AccountData>(88).account.name;
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    syncBothExpecting({idA, idB}, [&](Device &device) {
        EXPECT_EQ(device.answer<AccountData>(88).account.name, name);
    });
}

// T brings N in, and A takes N's renaming of the account, then revokes N;
// N renames the account again, past its cut. B reads it all at once, or
// with T's log (its record of N) held back by the server at first: B
// reports no error either way, takes nothing of N's before T's record of N
// comes, then the renaming N made up to its cut and not the one after it.
TEST_P(Membership, ARevokedNewcomersRecordsUpToItsCutCount) {
    expectRevokedNewcomersRecordsCount(false);
}

TEST_P(Membership, ARevokedNewcomersRecordsWaitForItsIntroducersRecordHeldBack) {
    expectRevokedNewcomersRecordsCount(true);
}

void Membership::expectRevokedNewcomersRecordsCount(bool heldBack) {
    Played introducer = trustedThief();
    const QString name = QStringLiteral("Renamed by N");
    Played newcomer = playedAt(place, idA, idB, QStringLiteral("N"));
    writeTrusted(introducer, newcomer.device);
    introduce(newcomer, &introducer);
    writeAccountName(newcomer, name);
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    ASSERT_EQ(a->answer<AccountData>(88).account.name, name);
    revokeOnA(newcomer.device);
    writeAccountName(newcomer, QStringLiteral("Renamed by N past its cut"));
    EXPECT_EQ(errorOf(a->syncAll()), QString());

    if (heldBack) {
        const QString before = b->answer<AccountData>(88).account.name;
        const HeldBack held(
            server.filePath(RemoteLayout::log(a->address, introducer.device.publicId)), 1);
        EXPECT_EQ(errorOf(b->syncAll()), QString());
        EXPECT_EQ(b->answer<AccountData>(88).account.name, before);
    }
    syncBothExpecting({idA, idB, introducer.device.publicId}, [&](Device &device) {
        EXPECT_EQ(device.answer<AccountData>(88).account.name, name);
    });
}

// T introduces N, N introduces M: every device names N and M as brought in
// by T, M alone by N, and none by A or B, whatever order the logs sort in.
TEST_P(Membership, TheDevicesADeviceBroughtInAreFollowedThroughTheOnesItBroughtIn) {
    Played thief = playedAt(place, idA, idB, QStringLiteral("T"));
    introduce(thief);
    Played newcomer = playedAt(place, idA, idB, QStringLiteral("N"));
    writeTrusted(thief, newcomer.device);
    introduce(newcomer, &thief);
    for (Device *device : {b.get(), a.get()})
        EXPECT_EQ(errorOf(device->syncAll()), QString());
    Played third = playedAt(place, idA, idB, QStringLiteral("M"));
    writeTrusted(newcomer, third.device);
    introduce(third, &newcomer);

    syncBothExpecting(
        {idA, idB, thief.device.publicId, newcomer.device.publicId, third.device.publicId},
        [&](Device &device) {
            expectChain(device, thief, newcomer, third);
            EXPECT_EQ(introducedBy(device, idB), std::set<QString>{});
        });
}

// T, still trusted, writes its record of N; N's own log has not come (it
// may come only after T's revocation). Revoking T, A is offered N too,
// named by its id, never seen syncing, and revokes it with T.
TEST_P(Membership, ADeviceKnownOnlyByItsIntroducersRecordIsOfferedForRevoking) {
    Played thief = trustedThief();
    Played newcomer = playedAt(place, idA, idB, QStringLiteral("N"));
    writeTrusted(thief, newcomer.device);
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    ASSERT_EQ(trusted(*a), (std::set<QString>{idA, idB, thief.device.publicId}));

    const auto offered = a->answer<std::vector<IntroducedDevice>>(
        138, [&](WireWriter &w) { tvm::wire::write(w, thief.device); });
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered.front().device.publicId, newcomer.device.publicId);
    EXPECT_TRUE(offered.front().lastSeen.isEmpty());
    const Message revoked = a->call(140, [&](WireWriter &w) {
        tvm::wire::write(w, std::vector<TrustedDevice>{thief.device, offered.front().device});
        tvm::wire::write(w, false);
    });
    ASSERT_EQ(revoked.action, CORELIB_ACTION_SUCCESS) << revoked.text().toStdString();
    withSession(*a, [&](AccountSession &session) {
        const std::map<QString, uint64_t> cuts =
            SyncState(*session.database(), *session.keyring()).revoked();
        EXPECT_TRUE(cuts.contains(thief.device.publicId));
        EXPECT_TRUE(cuts.contains(newcomer.device.publicId));
    });
    EXPECT_TRUE(a->answer<std::vector<IntroducedDevice>>(138, [&](WireWriter &w) {
                     tvm::wire::write(w, thief.device);
                 }).empty());
}

// The same chain, all of it on the server before either device reads it:
// one sync trusts all three, whatever order their logs are read in. A's
// own record of T (the introduction B needs) goes out with A's first sync,
// which reads the chain in the same sync.
TEST_P(Membership, AChainOfIntroductionsReadInOneSyncIsTrustedAtOnce) {
    Played thief = playedAt(place, idA, idB, QStringLiteral("T"));
    introduce(thief);
    Played newcomer = playedAt(place, idA, idB, QStringLiteral("N"));
    writeTrusted(thief, newcomer.device);
    introduce(newcomer, &thief);
    Played third = playedAt(place, idA, idB, QStringLiteral("M"));
    writeTrusted(newcomer, third.device);
    introduce(third, &newcomer);
    const std::set<QString> members = {idA, idB, thief.device.publicId, newcomer.device.publicId,
                                       third.device.publicId};

    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(trusted(*a), members);
    syncBothExpecting(members,
                      [&](Device &device) { expectChain(device, thief, newcomer, third); });
}

// The key sets: renewals after a revocation, and what waits on them. The
// same log orders as the membership above.
class MembershipKeys : public Membership {};

// B renews the keys before it hears that A revoked T, so its renewal hands
// them to T too. A adopts them and renews again at once; B then takes A's
// keys, and both end on one key set T holds no share of.
TEST_P(MembershipKeys, KeysRenewedForARevokedDeviceAreRenewedAgain) {
    Played thief = trustedThief();

    revokeOnA(thief.device);
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    const Message renewed = b->call(137);
    ASSERT_EQ(renewed.action, CORELIB_ACTION_SUCCESS) << renewed.text().toStdString();
    const QByteArray leaked = keyIdOf(*b);
    EXPECT_EQ(errorOf(b->syncAll()), QString());

    EXPECT_EQ(errorOf(a->syncAll()), QString());
    const QByteArray current = keyIdOf(*a);
    EXPECT_NE(current, leaked);
    const QUuid after =
        a->create(a->folderFlagged(1), QStringLiteral("After renewing"), QStringLiteral("new"));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    EXPECT_EQ(keyIdOf(*b), current);
    EXPECT_TRUE(b->read(b->folderFlagged(1), after));
    EXPECT_EQ(trusted(*b), trusted(*a));
}

// B renews the keys before it has read a folder A made: its renewal leaves
// that folder with the key it had. A, adopting it, renews again, and the
// folder's new key reaches B with A's renewal.
TEST_P(MembershipKeys, KeysRenewedWithoutAFolderAreRenewedAgain) {
    const auto [travel, pushed] = a->answer<std::pair<Summary, SyncResult>>(
        56, [](WireWriter &w) { w.writeText(QStringLiteral("Travel")); });
    EXPECT_EQ(errorOf(pushed), QString());
    const Message renewed = b->call(137);
    ASSERT_EQ(renewed.action, CORELIB_ACTION_SUCCESS) << renewed.text().toStdString();
    const QByteArray partial = keyIdOf(*b);
    EXPECT_EQ(errorOf(b->syncAll()), QString());

    EXPECT_EQ(errorOf(a->syncAll()), QString());
    const QByteArray current = keyIdOf(*a);
    EXPECT_NE(current, partial);
    const QUuid inside = a->create(travel, QStringLiteral("Passport"), QStringLiteral("P1"));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    EXPECT_EQ(keyIdOf(*b), current);
    EXPECT_TRUE(b->read(travel, inside));
}

// A revokes T and renews the keys; B, not having synced since, writes a
// secret and makes a folder (whose making syncs), before reading the
// renewal: the sync reads it first, and what B wrote goes out sealed with
// the renewed keys. T, holding the keys it was given, opens nothing B
// wrote since; A and B read all of it.
TEST_P(MembershipKeys, RecordsWaitingWhenKeysAreRenewedGoOutSealedWithTheNewOnes) {
    Played thief = trustedThief();
    EXPECT_EQ(errorOf(a->syncAll()), QString()) << "A learns of B";
    const SecureBuffer heldByThief = keysOf(*b);
    const uint64_t writtenByB = logLength(idB);
    ASSERT_GT(openingWith(heldByThief, idB, 0), 0) << "T opens what B wrote before";
    revokeOnA(thief.device);
    ASSERT_EQ(a->call(137).action, CORELIB_ACTION_SUCCESS);
    EXPECT_EQ(errorOf(a->syncAll()), QString());

    const QUuid waiting = b->create(b->folderFlagged(1), QStringLiteral("Before the renewal"),
                                    QStringLiteral("not for T"));
    const auto made = b->answer<std::pair<Summary, SyncResult>>(
        56, [](WireWriter &w) { w.writeText(QStringLiteral("Travel")); });
    const QUuid travel = made.first.id;
    EXPECT_EQ(errorOf(made.second), QString());
    ASSERT_GT(logLength(idB), writtenByB);
    EXPECT_EQ(openingWith(heldByThief, idB, writtenByB), 0);

    syncBothExpecting({idA, idB}, [&](Device &device) {
        EXPECT_TRUE(device.read(device.folderFlagged(1), waiting));
        const std::vector<Summary> folders = device.folders();
        EXPECT_TRUE(std::any_of(folders.begin(), folders.end(),
                                [&](const Summary &folder) { return folder.id == travel; }));
    });
    EXPECT_EQ(keyIdOf(*a), keyIdOf(*b));
}

// A renames the account, not sent yet, then revokes T and renews the keys:
// the renaming goes out after the renewal, sealed with the renewed keys,
// which T was not given. T opens the revocation and the renewal (sealed with
// the keys they replace) and nothing else; B takes the name.
TEST_P(MembershipKeys, RecordsWaitingWhenThisDeviceRenewsGoOutAfterItsRenewal) {
    Played thief = trustedThief();
    const SecureBuffer heldByThief = keysOf(*a);
    const uint64_t writtenByA = logLength(idA);
    const QString name = QStringLiteral("Renamed before the renewal");
    withSession(*a, [&](AccountSession &session) { session.rename(name); });
    revokeOnA(thief.device);
    ASSERT_EQ(a->call(137).action, CORELIB_ACTION_SUCCESS);
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    ASSERT_EQ(logLength(idA), writtenByA + 3);
    EXPECT_EQ(openingWith(heldByThief, idA, writtenByA), 2);
    EXPECT_EQ(openingWith(keysOf(*a), idA, writtenByA + 2), 1);

    syncBothExpecting({idA, idB}, [&](Device &device) {
        EXPECT_EQ(device.answer<AccountData>(88).account.name, name);
    });
    EXPECT_EQ(keyIdOf(*a), keyIdOf(*b));
}

// The same, with B's process ending at a step of adopting the renewed keys
// (before they are committed, and after), then signed in again: nothing it
// wrote is lost, and it still goes out sealed only with the keys renewed.
TEST_P(MembershipKeys, RecordsWaitingWhenKeysAreRenewedSurviveACrashWhileAdopting) {
    Played thief = trustedThief();
    EXPECT_EQ(errorOf(a->syncAll()), QString()) << "A learns of B";
    revokeOnA(thief.device);
    for (const AccountSession::CipherChangeStep step :
         {AccountSession::CipherChangeStep::HeaderPrepared,
          AccountSession::CipherChangeStep::DatabaseCommitted}) {
        SCOPED_TRACE(step == AccountSession::CipherChangeStep::HeaderPrepared ? "before commit"
                                                                              : "after commit");
        const SecureBuffer before = keysOf(*b);
        const uint64_t writtenByB = logLength(idB);
        ASSERT_EQ(a->call(137).action, CORELIB_ACTION_SUCCESS);
        EXPECT_EQ(errorOf(a->syncAll()), QString());
        // Waiting, without the sync a secret's change starts.
        const QString waiting = QStringLiteral("Renamed before the renewal %1").arg(int(step));
        withSession(*b, [&](AccountSession &session) {
            session.rename(waiting);
            session.setCipherChangeCheckpoint([step](AccountSession::CipherChangeStep reached) {
                if (reached == step)
                    throw SimulatedCrash{};
            });
            EXPECT_THROW(SyncEngine(session).syncAll(false), SimulatedCrash);
        });
        EXPECT_EQ(logLength(idB), writtenByB) << "nothing goes out before the keys are adopted";

        EXPECT_EQ(errorOf(b->syncAll()), QString());
        EXPECT_GT(logLength(idB), writtenByB);
        EXPECT_EQ(openingWith(before, idB, writtenByB), 0);
        EXPECT_EQ(b->answer<AccountData>(88).account.name, waiting);
        EXPECT_EQ(errorOf(a->syncAll()), QString());
        EXPECT_EQ(a->answer<AccountData>(88).account.name, waiting);
    }

    // A push cut off before it was noted left B's record on the server as
    // it was sealed then; B adopts renewed keys before its next push, which
    // finds that record at its place and lets it stand.
    const uint64_t writtenByB = logLength(idB);
    const QUuid cutOff = b->create(b->folderFlagged(1), QStringLiteral("Cut off"),
                                   QStringLiteral("left on the server"));
    withSession(*b, [&](AccountSession &session) {
        const SyncState state(*session.database(), *session.keyring());
        for (const auto &[sequence, bytes] : state.logAfter(writtenByB)) {
            QFile file(server.filePath(RemoteLayout::record(a->address, idB, sequence)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
    });
    ASSERT_GT(logLength(idB), writtenByB);
    ASSERT_EQ(a->call(137).action, CORELIB_ACTION_SUCCESS);
    const QUuid later =
        b->create(b->folderFlagged(1), QStringLiteral("Later"), QStringLiteral("after it"));
    for (Device *device : {a.get(), b.get(), a.get()})
        EXPECT_EQ(errorOf(device->syncAll()), QString());
    EXPECT_TRUE(a->read(a->folderFlagged(1), cutOff));
    EXPECT_TRUE(a->read(a->folderFlagged(1), later));
}

// A and B renew the keys at the same time, each before reading the other's
// renewal, and each writes a secret with its own keys. Whichever syncs
// first, both end on one current set (the same one either way) and read
// both secrets; the other set is kept as retired.
TEST_P(MembershipKeys, ConcurrentRenewalsEndOnOneKeySet) {
    for (Device *device : {a.get(), b.get(), a.get()})
        EXPECT_EQ(errorOf(device->syncAll()), QString());
    for (const bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst ? "A syncs first" : "B syncs first");
        ASSERT_EQ(a->call(137).action, CORELIB_ACTION_SUCCESS);
        ASSERT_EQ(b->call(137).action, CORELIB_ACTION_SUCCESS);
        const QByteArray keysA = keyIdOf(*a);
        const QByteArray keysB = keyIdOf(*b);
        ASSERT_NE(keysA, keysB);
        const QUuid fromA =
            a->create(a->folderFlagged(1), QStringLiteral("Sealed on A"), QStringLiteral("a"));
        const QUuid fromB =
            b->create(b->folderFlagged(1), QStringLiteral("Sealed on B"), QStringLiteral("b"));
        Device &first = aFirst ? *a : *b;
        Device &second = aFirst ? *b : *a;
        for (Device *device : {&first, &second, &first, &second})
            EXPECT_EQ(errorOf(device->syncAll()), QString());
        const QByteArray current = keyIdOf(*a);
        EXPECT_EQ(current, std::min(keysA, keysB));
        EXPECT_EQ(keyIdOf(*b), current);
        for (Device *device : {a.get(), b.get()}) {
            EXPECT_TRUE(device->read(device->folderFlagged(1), fromA));
            EXPECT_TRUE(device->read(device->folderFlagged(1), fromB));
        }
        // What either writes next reads on the other.
        const QUuid later =
            b->create(b->folderFlagged(1), QStringLiteral("After"), QStringLiteral("c"));
        EXPECT_EQ(errorOf(b->syncAll()), QString());
        EXPECT_EQ(errorOf(a->syncAll()), QString());
        EXPECT_TRUE(a->read(a->folderFlagged(1), later));
    }
}

// After A revokes T and renews the keys, A waits for B under them (B's own
// page, adopting them, waits for no one: A made them). B stays awaited when
// it syncs without writing, and has moved once A reads a record B wrote.
TEST_P(MembershipKeys, ARenewalAwaitsEachRemainingDeviceUntilItWritesWithTheNewKeys) {
    Played thief = playedAt(place, idA, idB, QStringLiteral("T"));
    introduce(thief);
    for (Device *device : {a.get(), b.get(), a.get()})
        EXPECT_EQ(errorOf(device->syncAll()), QString());
    EXPECT_EQ(a->answer<KeyRenewalProgress>(139).devices, std::vector<DeviceKeyRenewal>{});

    revokeOnA(thief.device);
    ASSERT_EQ(a->call(137).action, CORELIB_ACTION_SUCCESS);
    const auto awaited = [](const QString &id, bool moved) {
        return std::vector<DeviceKeyRenewal>{{.publicId = id, .moved = moved, .refusedRecords = 0}};
    };
    KeyRenewalProgress progress = a->answer<KeyRenewalProgress>(139);
    // The revoked device as it was, though its record was sealed with the
    // keys the renewal retired.
    ASSERT_EQ(progress.revoked.size(), size_t(1));
    EXPECT_EQ(progress.revoked.front().publicId, thief.device.publicId);
    EXPECT_EQ(progress.revoked.front().deviceInfo, thief.device.deviceInfo);
    EXPECT_EQ(progress.devices, awaited(idB, false));

    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    const KeyRenewalProgress onB = b->answer<KeyRenewalProgress>(139);
    ASSERT_EQ(onB.revoked.size(), size_t(1));
    EXPECT_EQ(onB.revoked.front().publicId, thief.device.publicId);
    EXPECT_EQ(onB.devices, awaited(idA, true));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(a->answer<KeyRenewalProgress>(139).devices, awaited(idB, false));

    b->create(b->folderFlagged(1), QStringLiteral("Written by B"), QStringLiteral("b"));
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    progress = a->answer<KeyRenewalProgress>(139);
    EXPECT_EQ(progress.devices, awaited(idB, true));
    EXPECT_EQ(progress.revoked.size(), size_t(1));
}

// H moves to A's renewed keys, then writes with the keys they retired: in
// the same sync as the record that shows it had moved (a secret's record,
// which A applies after the account-wide one that follows it) and in a later
// one. A refuses both and counts them; H's next record is taken as usual.
TEST_P(MembershipKeys, RecordsSealedWithRetiredKeysAfterMovingAreRefusedAndCounted) {
    Played thief = playedAt(place, idA, idB, QStringLiteral("T"));
    Played helper = playedAt(place, idA, idB, QStringLiteral("H"));
    introduce(thief);
    introduce(helper);
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    revokeOnA(thief.device);
    ASSERT_EQ(a->call(137).action, CORELIB_ACTION_SUCCESS);
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    const QString before = a->answer<AccountData>(88).account.name;
    const auto helperState = [&] {
        for (const DeviceKeyRenewal &device : a->answer<KeyRenewalProgress>(139).devices)
            if (device.publicId == helper.device.publicId)
                return device;
        ADD_FAILURE() << "H is not watched";
        return DeviceKeyRenewal{};
    };
    EXPECT_FALSE(helperState().moved);

    SyncRecord deleted;
    deleted.kind = SyncRecord::Kind::SecretDelete;
    deleted.folderId = a->folderFlagged(1).id;
    deleted.secretId = QUuid::createUuid();
    write(helper, std::move(deleted));
    writeAccountName(helper, QStringLiteral("Renamed with retired keys"), true);
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_TRUE(helperState().moved);
    EXPECT_EQ(helperState().refusedRecords, uint64_t(1));
    EXPECT_EQ(a->answer<AccountData>(88).account.name, before);

    writeAccountName(helper, QStringLiteral("Again with retired keys"), true);
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(helperState().refusedRecords, uint64_t(2));
    EXPECT_EQ(a->answer<AccountData>(88).account.name, before);

    writeAccountName(helper, QStringLiteral("Renamed by H"));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(a->answer<AccountData>(88).account.name, QStringLiteral("Renamed by H"));
    EXPECT_EQ(helperState().refusedRecords, uint64_t(2));
}

// T, while trusted, brings in S, whose own record says it joined in 2001.
// A revokes S and renews the keys; S revokes A in return, reaching back to
// before A's revocation. No date decides: both revocations count, B is left
// with T, takes none of the keys A or S made or held, and what it writes
// next opens with none of them.
TEST_P(Membership, ABackdatedDeviceWinsNothingByItsDate) {
    Played thief = trustedThief();
    Played sleeper = playedAt(place, idA, idB, QStringLiteral("S"));
    sleeper.device.created = QStringLiteral("2001-01-01T00:00:00Z");
    writeTrusted(thief, sleeper.device);
    introduce(sleeper, &thief);
    for (Device *device : {b.get(), a.get(), b.get()})
        EXPECT_EQ(errorOf(device->syncAll()), QString());
    ASSERT_EQ(trusted(*a),
              (std::set<QString>{idA, idB, thief.device.publicId, sleeper.device.publicId}));
    const SecureBuffer heldBySleeper = keysOf(*b);

    const uint64_t beforeRevoking = logLength(idA);
    revokeOnA(sleeper.device);
    ASSERT_EQ(a->call(137).action, CORELIB_ACTION_SUCCESS);
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    const SecureBuffer madeByA = keysOf(*a);
    writeRevoked(sleeper, idA, beforeRevoking, nullptr, true);

    EXPECT_EQ(errorOf(b->syncAll()), QString());
    EXPECT_EQ(trusted(*b), (std::set<QString>{idB, thief.device.publicId}));
    EXPECT_EQ(errorOf(a->syncAll()), SyncEngine::revokedMessage());
    const uint64_t writtenByB = logLength(idB);
    const QUuid fromB =
        b->create(b->folderFlagged(1), QStringLiteral("After S"), QStringLiteral("b"));
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    EXPECT_TRUE(b->read(b->folderFlagged(1), fromB));
    EXPECT_EQ(openingWith(heldBySleeper, idB, writtenByB), 0);
    EXPECT_EQ(openingWith(madeByA, idB, writtenByB), 0);
}

// T, while trusted, writes records of S into its log that hold no keys, or
// keys that are not S's (its own), and S's log begins with its introduction,
// countersigned by T. A marker without the newcomer's keys introduces no
// one: S is trusted nowhere.
TEST_P(Membership, ATrustedMarkerWithoutTheNewcomersKeysIntroducesNoOne) {
    Played thief = trustedThief();
    Played sleeper = playedAt(place, idA, idB, QStringLiteral("S"));
    sleeper.device.created = QStringLiteral("2001-01-01T00:00:00Z");
    TrustedDevice keyless = sleeper.device;
    keyless.rawBytes.clear();
    TrustedDevice othersKeys = sleeper.device;
    othersKeys.rawBytes = thief.device.rawBytes;
    writeTrusted(thief, keyless);
    writeTrusted(thief, othersKeys);
    introduce(sleeper, &thief);
    // The markers are refused as damaged records of T's log.
    for (Device *device : {b.get(), a.get(), b.get(), a.get()}) {
        SCOPED_TRACE(device == a.get() ? "on A" : "on B");
        device->syncAll();
        EXPECT_EQ(trusted(*device), (std::set<QString>{idA, idB, thief.device.publicId}));
    }
    // A signed in again still opens the account, and takes what B writes.
    keyIdOf(*a);
    const QUuid fromB =
        b->create(b->folderFlagged(1), QStringLiteral("From B"), QStringLiteral("b"));
    b->syncAll();
    a->syncAll();
    EXPECT_TRUE(a->read(a->folderFlagged(1), fromB));
}

// A device still trusted renews the keys under an id of its own picking:
// sixteen zero bytes (lower than any id made from a key) or a single byte
// (which no account header holds). Every device refuses the renewal as
// damaged, keeps its keys and still opens the account after signing in
// again, and goes on taking what the other devices write.
TEST_P(MembershipKeys, RenewedKeysUnderAPickedIdAreRefusedAsDamaged) {
    const QString damaged = QStringLiteral(
        "A record on the server is damaged or was not written by a device of this account.");
    Played zeros = playedAt(place, idA, idB, QStringLiteral("P"));
    Played oneByte = playedAt(place, idA, idB, QStringLiteral("Q"));
    introduce(zeros);
    introduce(oneByte);
    for (Device *device : {a.get(), b.get()})
        EXPECT_EQ(errorOf(device->syncAll()), QString());
    const QByteArray before = keyIdOf(*b);
    writeRenewal(zeros, QByteArray(16, '\0'));
    writeRenewal(oneByte, QByteArray(1, '\x01'));
    const QUuid fromA =
        a->create(a->folderFlagged(1), QStringLiteral("From A"), QStringLiteral("a"));
    for (Device *device : {a.get(), b.get(), a.get()}) {
        SCOPED_TRACE(device == a.get() ? "on A" : "on B");
        EXPECT_EQ(errorOf(device->syncAll()), damaged);
        EXPECT_EQ(keyIdOf(*device), before);
        EXPECT_TRUE(device->read(device->folderFlagged(1), fromA));
    }
    const QUuid fromB =
        b->create(b->folderFlagged(1), QStringLiteral("From B"), QStringLiteral("b"));
    EXPECT_EQ(errorOf(b->syncAll()), damaged);
    EXPECT_EQ(errorOf(a->syncAll()), damaged);
    EXPECT_TRUE(a->read(a->folderFlagged(1), fromB));
}

// A revokes T and renews the keys; the server swaps A's renewal with the
// record after it. B cannot read the renewal (and says so), counts the
// revocation all the same, and renews the keys itself rather than go on
// writing under keys T holds.
TEST_P(MembershipKeys, ADeviceThatCannotReadTheRevokersRenewalRenewsItself) {
    Played thief = trustedThief();
    EXPECT_EQ(errorOf(a->syncAll()), QString()) << "A learns of B";
    const SecureBuffer heldByThief = keysOf(*b);
    revokeOnA(thief.device);
    ASSERT_EQ(a->call(137).action, CORELIB_ACTION_SUCCESS);
    a->create(a->folderFlagged(1), QStringLiteral("After renewing"), QStringLiteral("a"));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    const uint64_t last = logLength(idA);
    QByteArray publicKeyA;
    for (const TrustedDevice &known : b->answer<std::vector<TrustedDevice>>(86))
        if (known.publicId == idA)
            publicKeyA = known.rawBytes;
    ASSERT_EQ(kindAt(heldByThief, idA, publicKeyA, last - 1), SyncRecord::Kind::KeysRenewed);
    const QString renewal = server.filePath(RemoteLayout::record(a->address, idA, last - 1));
    const QString after = server.filePath(RemoteLayout::record(a->address, idA, last));
    ASSERT_TRUE(QFile::rename(renewal, renewal + QStringLiteral(".swap")));
    ASSERT_TRUE(QFile::rename(after, renewal));
    ASSERT_TRUE(QFile::rename(renewal + QStringLiteral(".swap"), after));

    EXPECT_NE(errorOf(b->syncAll()), QString());
    EXPECT_FALSE(trusted(*b).contains(thief.device.publicId));
    const uint64_t writtenByB = logLength(idB);
    b->create(b->folderFlagged(1), QStringLiteral("Not for T"), QStringLiteral("b"));
    b->syncAll();
    ASSERT_GT(logLength(idB), writtenByB);
    EXPECT_EQ(openingWith(heldByThief, idB, writtenByB), 0);
}

// A, the device the account began on, is stolen; B and C stay with the
// owner, who revokes A from B and renews the keys. The thief revokes B from
// A, kept offline since the theft (the real core), or writes that
// revocation into A's log from a copy of A's data folder taken at the
// theft. A wins nothing by being the oldest, and a revocation neither
// device had seen of the other's counts as much offline as from the copy:
// what A wrote before it learnt it was revoked goes out like any record, so
// its revocation and B's both count, and C, the one device left, renews the
// keys itself. Nothing C writes afterwards opens with the keys either of
// them holds.
class StolenDevice : public Membership {
protected:
    void SetUp() override {
        Membership::SetUp();
        c = std::make_unique<Device>(QStringLiteral(R"({"computerName":"desktop C"})"));
        join(*c);
        idC = c->answer<AccountData>(88).deviceId;
        for (Device *device : {a.get(), b.get(), c.get(), a.get(), b.get(), c.get()})
            EXPECT_EQ(errorOf(device->syncAll()), QString());
        ASSERT_EQ(trusted(*c), (std::set<QString>{idA, idB, idC}));
        heldByThief = keysOf(*a);
        beforeRevoking = logLength(idB);
        revokeOn(*b, idA);
        ASSERT_EQ(b->call(137).action, CORELIB_ACTION_SUCCESS);
        EXPECT_EQ(errorOf(b->syncAll()), QString());
    }
    void TearDown() override {
        c.reset();
        Membership::TearDown();
    }

    // What C writes next opens with none of `keys`.
    void expectCWritesUnreadableWith(const std::vector<const SecureBuffer *> &keys) {
        const uint64_t writtenByC = logLength(idC);
        const QUuid fromC =
            c->create(c->folderFlagged(1), QStringLiteral("After the theft"), QStringLiteral("c"));
        EXPECT_EQ(errorOf(c->syncAll()), QString());
        EXPECT_TRUE(c->read(c->folderFlagged(1), fromC));
        ASSERT_GT(logLength(idC), writtenByC);
        for (const SecureBuffer *held : keys)
            EXPECT_EQ(openingWith(*held, idC, writtenByC), 0);
    }

    std::unique_ptr<Device> c;
    QString idC;
    SecureBuffer heldByThief;
    uint64_t beforeRevoking = 0;
};

TEST_P(StolenDevice, RevokingBackWhileOfflineTakesOnlyTheRevoker) {
    revokeOn(*a, idB);
    EXPECT_EQ(errorOf(a->syncAll()), SyncEngine::revokedMessage());
    // Its revocation of B went out all the same, and nothing A writes now.
    const uint64_t sentByA = logLength(idA);
    a->create(a->folderFlagged(1), QStringLiteral("After learning"), QStringLiteral("a"));
    EXPECT_EQ(errorOf(a->syncAll()), SyncEngine::revokedMessage());
    EXPECT_EQ(logLength(idA), sentByA);
    EXPECT_EQ(errorOf(c->syncAll()), QString());
    EXPECT_EQ(trusted(*c), std::set<QString>{idC});
    EXPECT_EQ(errorOf(b->syncAll()), SyncEngine::revokedMessage());
    const SecureBuffer madeByB = keysOf(*b);
    expectCWritesUnreadableWith({&heldByThief, &madeByB});
}

TEST_P(StolenDevice, RevokingBackFromACopyOfItsDataFolderTakesOnlyTheRevoker) {
    Device copy(QStringLiteral(R"({"computerName":"thief's copy"})"));
    copyA(copy);
    Played thief = playing(copy);
    writeRevoked(thief, idB, beforeRevoking, &copy);
    EXPECT_EQ(errorOf(c->syncAll()), QString());
    EXPECT_EQ(trusted(*c), std::set<QString>{idC});
    EXPECT_EQ(errorOf(b->syncAll()), SyncEngine::revokedMessage());
    const SecureBuffer madeByB = keysOf(*b);
    expectCWritesUnreadableWith({&heldByThief, &madeByB});
}

INSTANTIATE_TEST_SUITE_P(Transports, StolenDevice,
                         ::testing::Combine(everyTransport, ::testing::Values(Place::First)),
                         [](const auto &info) { return transportName(std::get<0>(info.param)); });

// Every transport with every place of the revoker's log among the others.
const auto logOrders = ::testing::Combine(
    everyTransport, ::testing::Values(Place::First, Place::Between, Place::Last));

std::string logOrderName(const ::testing::TestParamInfo<std::tuple<Transport, Place>> &info) {
    const Place place = std::get<1>(info.param);
    return transportName(std::get<0>(info.param)) + (place == Place::First     ? "First"
                                                     : place == Place::Between ? "Between"
                                                                               : "Last");
}

INSTANTIATE_TEST_SUITE_P(LogOrders, Membership, logOrders, logOrderName);
INSTANTIATE_TEST_SUITE_P(LogOrders, MembershipKeys, logOrders, logOrderName);

// The rule between renewals, on lines of key sets given directly: the
// winner is the same whichever set a device holds when it reads the other.
TEST(MembershipHistory, ConcurrentRenewalsSettleOnOneBranch) {
    const QByteArray p("p"), k1("1"), k2("2"), k3("3"), k9("9");
    using Line = std::vector<QByteArray>;
    EXPECT_TRUE(MembershipHistory::renewalReplaces(Line{p}, Line{p, k9}));
    EXPECT_TRUE(MembershipHistory::renewalReplaces(Line{p, k3}, Line{p, k1}));
    EXPECT_FALSE(MembershipHistory::renewalReplaces(Line{p, k1}, Line{p, k3}));
    // A later renewal on the losing branch still loses, one on the winning
    // branch still wins, whatever its own id.
    EXPECT_FALSE(MembershipHistory::renewalReplaces(Line{p, k1}, Line{p, k3, k2}));
    EXPECT_TRUE(MembershipHistory::renewalReplaces(Line{p, k3}, Line{p, k1, k9}));
    EXPECT_TRUE(MembershipHistory::renewalReplaces(Line{p, k1}, Line{p, k1, k9}));
    EXPECT_FALSE(MembershipHistory::renewalReplaces(Line{p, k1, k9}, Line{p, k3}));
    // Sets already passed are not taken again.
    EXPECT_FALSE(MembershipHistory::renewalReplaces(Line{p, k1, k9}, Line{p, k1}));
}

// A thief's renewal back to keys it held before, under their own (lowest)
// id and placed before its cut, neither wins nor stops the members'
// renewal after its revocation, in whatever order the renewals are read.
TEST(MembershipHistory, ARenewalBackToKeysPassedStopsNoRenewalAfterIt) {
    const QString a = QStringLiteral("a"), t = QStringLiteral("t");
    MembershipHistory history;
    history.trusted = {a, t};
    history.originKeys = "o";
    history.revocations = {{.writer = a, .sequence = 5, .target = t, .last = 3}};
    std::vector<MembershipHistory::Renewal> renewals = {
        {.keyId = "1", .from = "o", .writer = t, .sequence = 1, .holders = {a, t}},
        {.keyId = "5", .from = "1", .writer = a, .sequence = 2, .holders = {a, t}},
        {.keyId = "1", .from = "5", .writer = t, .sequence = 3, .holders = {a, t}},
        {.keyId = "7", .from = "5", .writer = a, .sequence = 6, .holders = {a}},
    };
    std::sort(renewals.begin(), renewals.end(),
              [](const auto &x, const auto &y) { return x.sequence < y.sequence; });
    do {
        history.renewals = renewals;
        const MembershipHistory::Settled settled = history.settle();
        EXPECT_EQ(settled.current, QByteArray("7"));
        EXPECT_FALSE(settled.renewNeeded);
    } while (
        std::next_permutation(renewals.begin(), renewals.end(), [](const auto &x, const auto &y) {
            return x.sequence < y.sequence;
        }));
    // Before the members renew, the set the thief holds is current and owed.
    history.renewals = renewals;
    history.renewals.pop_back();
    const MembershipHistory::Settled before = history.settle();
    EXPECT_EQ(before.current, QByteArray("5"));
    EXPECT_TRUE(before.renewNeeded);
}

// The rule itself, on histories given directly: every order of the same
// revocations settles alike, and two that cut each other off both count
// (T's revocation of B, past T's cut, does not).
TEST(MembershipHistory, RevocationsCuttingEachOtherOffBothCount) {
    MembershipHistory history;
    history.trusted = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("t")};
    std::vector<MembershipHistory::Revocation> revocations = {
        {.writer = QStringLiteral("a"), .sequence = 9, .target = QStringLiteral("t"), .last = 3},
        {.writer = QStringLiteral("t"), .sequence = 4, .target = QStringLiteral("a"), .last = 8},
        {.writer = QStringLiteral("t"), .sequence = 5, .target = QStringLiteral("b"), .last = 1},
    };
    std::sort(revocations.begin(), revocations.end());
    std::optional<MembershipHistory::Settled> first;
    do {
        history.revocations = revocations;
        const MembershipHistory::Settled settled = history.settle();
        EXPECT_EQ(settled.cuts, (std::map<QString, uint64_t>{{QStringLiteral("a"), 8},
                                                             {QStringLiteral("t"), 3}}));
        EXPECT_EQ(settled.members, history.trusted);
        EXPECT_TRUE(settled.renewNeeded);
        if (!first)
            first = settled;
        EXPECT_EQ(settled.counted, first->counted);
    } while (std::next_permutation(revocations.begin(), revocations.end()));
}

} // namespace
} // namespace synctest::test_membership
