// What a record of a trusted device carries into the account is bounded: a
// thief holding B's key writes into B's log on the server what that key
// allows (an account name no header holds, a clock near its end, a record
// larger than any the app writes, revocations of made-up ids with logs
// planted under them), and A, the genuine core, stays openable and keeps
// pushing its changes.

#include "SyncTest.h"

#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/AccountStore.h"
#include "account/IdentityKeys.h"
#include "corelib_abi.h"
#include "crypto/SecureBuffer.h"
#include "crypto/SigningKey.h"
#include "ffi/api/types/AccountData.h"
#include "ffi/api/types/KeyRenewalProgress.h"
#include "ffi/api/types/Secret.h"
#include "sync/RemoteLayout.h"
#include "sync/SyncClock.h"
#include "sync/SyncEngine.h"
#include "sync/SyncRecord.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <limits>

namespace synctest::test_record_bounds {
namespace {

using namespace tvmcore;

class RecordBounds : public SyncOver {
protected:
    void SetUp() override {
        SyncOver::SetUp();
        makeB();
        EXPECT_EQ(errorOf(a->syncAll()), QString());
        EXPECT_EQ(errorOf(b->syncAll()), QString());
        idB = b->answer<AccountData>(88).deviceId;
    }

    QString logOf(const QString &deviceId) const {
        return server.filePath(RemoteLayout::log(a->address, deviceId));
    }

    uint64_t logLength(const QString &deviceId) const {
        return uint64_t(QDir(logOf(deviceId)).entryList(QDir::Files).size());
    }

    // The next record of B's log on the server, as a thief holding B's key
    // and the account's keys writes it.
    void writeAsThief(SyncRecord record) {
        withSession(*b, [&](AccountSession &session) {
            if (!record.clock)
                record.clock = uint64_t(QDateTime::currentMSecsSinceEpoch()) << 16;
            const SigningKey key = IdentityKeys::load(*session.database(), *session.keyring(),
                                                      QLatin1String(IdentityKeys::kDevice));
            const uint64_t sequence = logLength(idB) + 1;
            record.prev = hashOnServer(idB, sequence - 1, key.publicKey(), *session.keyring());
            const QByteArray bytes = record.seal(
                *session.keyring(), key,
                SyncRecord::Place{.address = a->address, .deviceId = idB, .sequence = sequence});
            QFile file(logOf(idB) + QLatin1Char('/') + SyncRecord::sequenceName(sequence));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        });
    }

    void writeName(const QString &name, uint64_t clock = 0) {
        SyncRecord record;
        record.kind = SyncRecord::Kind::AccountName;
        record.name = name;
        record.clock = clock;
        writeAsThief(std::move(record));
    }

    // A file of `bytes` bytes at `sequence` of `deviceId`'s log: a
    // well-formed head, then a hole (a sparse file, so nothing is written).
    void plant(const QString &deviceId, uint64_t sequence, qint64 bytes) {
        ASSERT_TRUE(QDir().mkpath(logOf(deviceId)));
        QFile file(logOf(deviceId) + QLatin1Char('/') + SyncRecord::sequenceName(sequence));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray head("TVMS");
        head.append(char(SyncRecord::kFormatVersion));
        head.append(char(0));
        head.append(QByteArray(16, '\0'));
        file.write(head);
        ASSERT_TRUE(file.resize(bytes));
    }

    // A note A writes after the thief acted reaches B: A still pushes.
    void expectANotePushed(const QString &label) {
        const Summary folder = a->folderFlagged(1);
        const QUuid note = a->create(folder, label, QStringLiteral("x"));
        a->syncAll();
        EXPECT_EQ(errorOf(b->syncAll()), QString());
        EXPECT_TRUE(b->read(b->folderFlagged(1), note)) << label.toStdString();
    }

    // A signs out and in again: its header still opens.
    void expectAOpens() {
        a->signOut();
        a->signIn(a->address);
    }

    QString idB;
};

QString textOf(Device &device, const Summary &folder, const QUuid &id) {
    const std::optional<SecretData> data = device.read(folder, id);
    const Secret_Note *note = data ? data->secret.as<Secret_Note>() : nullptr;
    return note ? note->text : QString();
}

TEST_P(RecordBounds, AnAccountNameNoHeaderHoldsIsRefusedAndTheAccountStillOpens) {
    const QString before = a->answer<AccountData>(88).account.name;
    const QString huge(70000, QLatin1Char('n'));

    // Renamed here: refused with a sentence, the header as it was.
    const Message renamed = a->call(108, [&](WireWriter &w) { w.writeText(huge); });
    EXPECT_NE(renamed.action, CORELIB_ACTION_SUCCESS);
    EXPECT_TRUE(renamed.text().contains(QStringLiteral("256 characters"))) << renamed.text().toStdString();

    // From B's log: refused as damaged.
    writeName(huge);
    EXPECT_NE(errorOf(a->syncAll()), QString());
    EXPECT_EQ(a->answer<AccountData>(88).account.name, before);
    expectAOpens();
    EXPECT_EQ(a->answer<AccountData>(88).account.name, before);
    expectANotePushed(QStringLiteral("After the long name"));
}

// A clock near 2^64, taken in, would be A's from then on: A's next changes
// would carry the end of the clock and then start again from the time, so
// the later one loses to the earlier on B.
TEST_P(RecordBounds, AClockNearItsEndIsRefusedAndEditsKeepCrossing) {
    const Summary folder = a->folderFlagged(1);
    const QUuid note = a->create(folder, QStringLiteral("Edited"), QStringLiteral("zero"));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(errorOf(b->syncAll()), QString());

    const QString before = a->answer<AccountData>(88).account.name;
    writeName(QStringLiteral("Named at the end of time"), std::numeric_limits<uint64_t>::max() - 1);
    EXPECT_NE(errorOf(a->syncAll()), QString());
    EXPECT_EQ(a->answer<AccountData>(88).account.name, before);

    a->update(folder, note, QStringLiteral("Edited"), QStringLiteral("one"));
    a->update(folder, note, QStringLiteral("Edited"), QStringLiteral("two"));
    a->syncAll();
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    EXPECT_EQ(textOf(*b, b->folderFlagged(1), note), QStringLiteral("two"));
}

// B's computer runs two days ahead while B edits a note and renames the
// account. A, whose clock is right, takes neither, nor what B's log holds
// after them (a renaming sealed with the time of now); it says why, and
// still pushes. Once A's clock comes within a day of B's, A takes them all.
TEST_P(RecordBounds, ARecordWhoseClockIsAheadWaitsUntilThisComputersClockComesNear) {
    const Summary folder = a->folderFlagged(1);
    const QUuid note = a->create(folder, QStringLiteral("Edited"), QStringLiteral("zero"));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    const QString before = a->answer<AccountData>(88).account.name;

    const auto restore = qScopeGuard([] { SyncClock::set({}); });
    const auto twoDaysAhead = [] {
        return QDateTime::currentMSecsSinceEpoch() + int64_t(2) * 24 * 60 * 60 * 1000;
    };
    SyncClock::set(twoDaysAhead);
    b->update(b->folderFlagged(1), note, QStringLiteral("Edited"), QStringLiteral("ahead"));
    const Message renamed =
        b->call(108, [](WireWriter &w) { w.writeText(QStringLiteral("Named ahead")); });
    ASSERT_EQ(renamed.action, CORELIB_ACTION_SUCCESS) << renamed.text().toStdString();
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    SyncClock::set({});
    writeName(QStringLiteral("Named now"));

    for (int sync = 0; sync < 2; ++sync) {
        EXPECT_EQ(errorOf(a->syncAll()), SyncEngine::clockAheadMessage());
        EXPECT_EQ(textOf(*a, folder, note), QStringLiteral("zero"));
        EXPECT_EQ(a->answer<AccountData>(88).account.name, before);
    }
    expectANotePushed(QStringLiteral("While B's clock is ahead"));

    SyncClock::set(twoDaysAhead);
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(textOf(*a, folder, note), QStringLiteral("ahead"));
    // The later clock wins, as between any two renamings.
    EXPECT_EQ(a->answer<AccountData>(88).account.name, QStringLiteral("Named ahead"));
}

// Larger than any record the app writes, at the end of B's log: passed
// over, said once, and A's changes go out at that sync and after.
TEST_P(RecordBounds, AnOversizedRecordIsPassedOverAndPushesGoOn) {
    plant(idB, logLength(idB) + 1, SyncRecord::kMaxBytes + 1);
    expectANotePushed(QStringLiteral("Past the large record"));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    expectANotePushed(QStringLiteral("At the next sync"));

    // A device of the account never writes one: the change is refused as
    // it is sealed, with a sentence.
    withSession(*a, [&](AccountSession &session) {
        SyncRecord record;
        record.kind = SyncRecord::Kind::AccountName;
        record.name = QString(qsizetype(SyncRecord::kMaxBytes / 2), QChar(0x00e9));
        const SigningKey key = IdentityKeys::load(*session.database(), *session.keyring(),
                                                  QLatin1String(IdentityKeys::kDevice));
        EXPECT_THROW(record.seal(*session.keyring(), key,
                                 SyncRecord::Place{.address = a->address,
                                                   .deviceId = session.accountData().deviceId,
                                                   .sequence = 1}),
                     AccountError);
    });
}

// Revocations of ids no log introduces, each with a log planted under it
// holding a record larger than any the app writes: no log is read for
// them, no push stops, and no device lists them as revoked.
TEST_P(RecordBounds, RevocationsOfMadeUpIdsWithPlantedLogsCostNothing) {
    std::set<QString> madeUp;
    for (const char digit : {'1', '2', '3'}) {
        const QString id(32, QLatin1Char(digit));
        madeUp.insert(id);
        plant(id, 1, SyncRecord::kMaxBytes + 1);
        SyncRecord record;
        record.kind = SyncRecord::Kind::DeviceRevoked;
        record.publicId = id;
        record.lastSequence = 5;
        writeAsThief(std::move(record));
    }
    expectANotePushed(QStringLiteral("After the planting"));
    EXPECT_EQ(errorOf(a->syncAll()), QString());

    // Renewed since: the revoked devices the renewal names are devices.
    withSession(*a, [](AccountSession &session) { session.renewKeys(); });
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    for (const TrustedDevice &revoked : a->answer<KeyRenewalProgress>(139).revoked)
        EXPECT_FALSE(madeUp.contains(revoked.publicId)) << revoked.publicId.toStdString();
    expectANotePushed(QStringLiteral("After the renewal"));
}

// Heads past their bound in a membership record of B's: refused, the rest
// of B's log waits behind it, and A keeps pushing and opening.
TEST_P(RecordBounds, AMembershipRecordWithTooManyHeadsIsRefusedAndPushesGoOn) {
    SyncRecord record;
    record.kind = SyncRecord::Kind::DeviceRevoked;
    record.publicId = QString(32, QLatin1Char('7'));
    record.lastSequence = 1;
    for (int i = 0; i <= SyncRecord::kMaxHeads; ++i)
        record.heads.push_back({.deviceId = QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0')),
                                .sequence = 1,
                                .hash = QByteArray(SyncRecord::kHashBytes, 'h')});
    writeAsThief(std::move(record));
    EXPECT_EQ(errorOf(a->syncAll()), QStringLiteral("A record on the server is damaged or was not "
                                                    "written by a device of this account."));
    expectAOpens();
    expectANotePushed(QStringLiteral("After the heads"));
}

INSTANTIATE_TEST_SUITE_P(Transports, RecordBounds, everyTransport, TransportName());

} // namespace
} // namespace synctest::test_record_bounds
