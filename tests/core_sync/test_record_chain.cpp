// Each record of a log names the one before it, and a membership record the
// heads of the logs its writer had taken; a record is known by a hash that
// sealing it again keeps. Two records of one device that do not fit in one
// chain are published as a proof, and every device that checks it (the
// device itself, a copy of its data folder, any other) cuts that log at the
// same place; a proof that does not hold is passed over.

#include "SyncTest.h"

#include "account/AccountDatabase.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/IdentityKeys.h"
#include "crypto/SecureBuffer.h"
#include "crypto/SigningKey.h"
#include "ffi/api/types/AccountData.h"
#include "sync/ForkProof.h"
#include "sync/RemoteLayout.h"
#include "sync/SyncEngine.h"
#include "sync/SyncError.h"
#include "sync/SyncRecord.h"
#include "sync/SyncState.h"

#include <QDir>
#include <QFile>

#include <sodium.h>

#include <functional>
#include <map>

namespace synctest::test_record_chain {
namespace {

using namespace tvmcore;

const QString kAddress = QStringLiteral("0x8e5b2c1d0f3a4b6c7d8e9f0a1b2c3d4e5f607182");

QString idOf(char fill) {
    return QString(32, QLatin1Char(fill));
}

QByteArray hashOf(char fill) {
    return QByteArray(SyncRecord::kHashBytes, fill);
}

struct Writer {
    SigningKey key = SigningKey::generate();
    AccountKeyring keys{SecureBuffer::random(32), Cipher::xChaCha20Poly1305};
    QString deviceId = idOf('d');

    SyncRecord::Place at(uint64_t sequence) const {
        return {.address = kAddress, .deviceId = deviceId, .sequence = sequence};
    }
    SyncRecord open(const QByteArray &bytes, uint64_t sequence) const {
        return SyncRecord::open(bytes, keys, key.publicKey(), at(sequence));
    }
};

// A revocation at place 2, naming the record before it and two heads.
SyncRecord revocation() {
    SyncRecord record;
    record.kind = SyncRecord::Kind::DeviceRevoked;
    record.clock = uint64_t(1) << 40;
    record.publicId = idOf('e');
    record.lastSequence = 3;
    record.prev = hashOf('p');
    record.heads = {{.deviceId = idOf('a'), .sequence = 4, .hash = hashOf('a')},
                    {.deviceId = idOf('b'), .sequence = 9, .hash = hashOf('b')}};
    return record;
}

TEST(RecordChain, PrevAndHeadsReadBackAndTheHashOutlivesASealingWithRenewedKeys) {
    ASSERT_GE(sodium_init(), 0);
    const Writer writer;
    const SyncRecord written = revocation();
    const SyncRecord read = writer.open(written.seal(writer.keys, writer.key, writer.at(2)), 2);
    EXPECT_EQ(read.prev, written.prev);
    EXPECT_EQ(read.heads, written.heads);
    const QByteArray hash = SyncRecord::hashOf(writer.at(2), read.identity());

    // Sealed again with other keys, as waiting records are after a renewal:
    // other bytes, the same record.
    const AccountKeyring renewed(SecureBuffer::random(32), Cipher::xChaCha20Poly1305);
    const QByteArray resealed = read.seal(renewed, writer.key, writer.at(2));
    EXPECT_EQ(
        SyncRecord::hashOf(
            writer.at(2),
            SyncRecord::open(resealed, renewed, writer.key.publicKey(), writer.at(2)).identity()),
        hash);

    // What a record names is part of what it is; and so is its place.
    const std::vector<std::pair<const char *, std::function<void(SyncRecord &)>>> changes{
        {"another record before it", [](SyncRecord &r) { r.prev = hashOf('q'); }},
        {"another head", [](SyncRecord &r) { r.heads[1].sequence = 10; }},
        {"a head fewer", [](SyncRecord &r) { r.heads.pop_back(); }},
    };
    for (const auto &[name, change] : changes) {
        SyncRecord other = revocation();
        change(other);
        EXPECT_NE(SyncRecord::hashOf(writer.at(2), other.identity()), hash) << name;
    }
    EXPECT_NE(SyncRecord::hashOf(writer.at(3), read.identity()), hash);
}

TEST(RecordChain, ARecordOfAnotherFormatIsRefusedWithItsSentence) {
    ASSERT_GE(sodium_init(), 0);
    const Writer writer;
    const QByteArray bytes = revocation().seal(writer.keys, writer.key, writer.at(2));
    ASSERT_EQ(uint8_t(bytes[4]), SyncRecord::kFormatVersion);
    for (const uint8_t version : {uint8_t(1), uint8_t(3), uint8_t(255)}) {
        QByteArray other = bytes;
        other[4] = char(version);
        try {
            writer.open(other, 2);
            ADD_FAILURE() << "format " << int(version) << " was read";
        } catch (const SyncError &e) {
            EXPECT_EQ(e.message(), SyncRecord::unknownFormatMessage()) << int(version);
        }
    }
}

// What a writer may put in prev and heads is bounded when read: anything
// else is refused as damaged, never taken into the reader's state.
TEST(RecordChain, PrevAndHeadsOutOfTheirBoundsAreRefused) {
    ASSERT_GE(sodium_init(), 0);
    const Writer writer;
    const std::vector<std::tuple<const char *, uint64_t, std::function<void(SyncRecord &)>>> cases{
        {"a first record naming one before it", 1, [](SyncRecord &) {}},
        {"a later record naming none", 2, [](SyncRecord &r) { r.prev.clear(); }},
        {"a prev that is no hash", 2, [](SyncRecord &r) { r.prev.chop(1); }},
        {"more heads than an account has devices", 2,
         [](SyncRecord &r) {
             r.heads.clear();
             for (int i = 0; i <= SyncRecord::kMaxHeads; ++i)
                 r.heads.push_back(
                     {.deviceId = QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0')),
                      .sequence = 1,
                      .hash = hashOf('h')});
         }},
        {"one log named twice", 2,
         [](SyncRecord &r) { r.heads[1].deviceId = r.heads[0].deviceId; }},
        {"a log id that is no device id", 2,
         [](SyncRecord &r) { r.heads[0].deviceId = QStringLiteral("not a device") + idOf('a'); }},
        {"a log id in capitals", 2, [](SyncRecord &r) { r.heads[0].deviceId = idOf('A'); }},
        {"the writer's own log", 2, [](SyncRecord &r) { r.heads[0].deviceId = idOf('d'); }},
        {"a head at place 0", 2, [](SyncRecord &r) { r.heads[0].sequence = 0; }},
        {"a head past any log's numbering", 2,
         [](SyncRecord &r) { r.heads[0].sequence = 10000000000000000ULL; }},
        {"a head without a hash", 2, [](SyncRecord &r) { r.heads[0].hash.clear(); }},
    };
    for (const auto &[name, sequence, spoil] : cases) {
        SyncRecord record = revocation();
        spoil(record);
        const QByteArray bytes = record.seal(writer.keys, writer.key, writer.at(sequence));
        EXPECT_THROW(writer.open(bytes, sequence), SyncError) << name;
    }
    // The most heads there may be read.
    SyncRecord full = revocation();
    full.heads.clear();
    for (int i = 0; i < SyncRecord::kMaxHeads; ++i)
        full.heads.push_back({.deviceId = QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0')),
                              .sequence = 1,
                              .hash = hashOf('h')});
    EXPECT_EQ(writer.open(full.seal(writer.keys, writer.key, writer.at(2)), 2).heads.size(),
              size_t(SyncRecord::kMaxHeads));
}

// Every device's view of the chains: the first place of each log found
// doubled, and where each revoked device's log is cut.
struct ChainView {
    std::map<QString, uint64_t> doubled;
    std::map<QString, uint64_t> revoked;
};

class ChainTest : public SyncTest {
protected:
    ChainView chainsOn(Device &device) {
        ChainView view;
        withSession(device, [&](AccountSession &session) {
            const SyncState state(*session.database(), *session.keyring());
            view.doubled = state.doubled();
            view.revoked = state.revoked();
        });
        return view;
    }

    uint64_t logEnd(Device &device) {
        uint64_t end = 0;
        withSession(device, [&](AccountSession &session) {
            end = SyncState(*session.database(), *session.keyring()).lastSequence();
        });
        return end;
    }
};

// Which device writes the place both hold first, and who reads the proof
// first after it.
enum class Order { CopyFirstThenThird, CopyFirstThenCopy, RealFirst };

class ForkedDevice : public ChainTest,
                     public ::testing::WithParamInterface<std::tuple<Transport, Order>> {
protected:
    void SetUp() override {
        transport = std::get<0>(GetParam());
        ChainTest::SetUp();
        makeB();
        EXPECT_EQ(errorOf(a->syncAll()), QString());
        EXPECT_EQ(errorOf(b->syncAll()), QString());
        idA = a->answer<AccountData>(88).deviceId;
    }

    QString idA;
};

// A's data folder copied to another computer: both write a note as A, at
// the same place. Whoever meets the other's record there publishes both;
// A, the copy and B all cut A's log before that place, whichever of them
// reads the proof first.
TEST_P(ForkedDevice, TheRealDeviceTheCopyAndAThirdDeviceCutTheLogAtTheSamePlace) {
    Device copy(QStringLiteral(R"({"computerName":"desk A, copied"})"));
    copyA(copy);
    const uint64_t place = logEnd(*a) + 1;
    // A change is pushed as it is made.
    const auto writeOnCopy = [&] {
        copy.create(copy.folderFlagged(1), QStringLiteral("From the copy"), QStringLiteral("c"));
    };
    const auto writeOnA = [&] {
        a->create(a->folderFlagged(1), QStringLiteral("From A"), QStringLiteral("a"));
    };
    const QString revoked = SyncEngine::revokedMessage();
    switch (std::get<1>(GetParam())) {
    case Order::CopyFirstThenThird:
        writeOnCopy();
        EXPECT_EQ(errorOf(b->syncAll()), QString());
        writeOnA();
        EXPECT_EQ(errorOf(a->syncAll()), revoked);
        b->syncAll();
        EXPECT_EQ(errorOf(copy.syncAll()), revoked);
        break;
    case Order::CopyFirstThenCopy:
        writeOnCopy();
        writeOnA();
        EXPECT_EQ(errorOf(copy.syncAll()), revoked);
        b->syncAll();
        break;
    case Order::RealFirst:
        writeOnA();
        EXPECT_EQ(errorOf(a->syncAll()), QString());
        writeOnCopy();
        EXPECT_EQ(errorOf(copy.syncAll()), revoked);
        b->syncAll();
        EXPECT_EQ(errorOf(a->syncAll()), revoked);
        break;
    }
    // One proof on the server, made of the two signed records.
    const QStringList proofs =
        QDir(server.filePath(RemoteLayout::forks(a->address))).entryList(QDir::Files);
    ASSERT_EQ(proofs.size(), 1);
    EXPECT_EQ(ForkProof::parseName(proofs.front()), std::pair(idA, place));

    for (Device *device : {a.get(), &copy, b.get()}) {
        const ChainView view = chainsOn(*device);
        EXPECT_EQ(view.doubled, (std::map<QString, uint64_t>{{idA, place}}));
        ASSERT_TRUE(view.revoked.contains(idA));
        EXPECT_EQ(view.revoked.at(idA), place - 1);
    }
    EXPECT_EQ(errorOf(a->syncAll()), revoked);
    EXPECT_EQ(errorOf(copy.syncAll()), revoked);
    // B goes on syncing.
    EXPECT_EQ(errorOf(b->syncAll()), QString());
}

std::string forkName(const ::testing::TestParamInfo<std::tuple<Transport, Order>> &info) {
    const char *orders[] = {"CopyFirstThenThird", "CopyFirstThenCopy", "RealFirst"};
    return transportName(std::get<0>(info.param)) + orders[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Orders, ForkedDevice,
                         ::testing::Combine(everyTransport,
                                            ::testing::Values(Order::CopyFirstThenThird,
                                                              Order::CopyFirstThenCopy,
                                                              Order::RealFirst)),
                         forkName);

class HandedOverHeads : public ChainTest, public ::testing::WithParamInterface<Transport> {
protected:
    void SetUp() override {
        transport = GetParam();
        ChainTest::SetUp();
        makeB();
    }
};

// B was handed a head of A's log that is not the record the server holds
// at that place (another computer wrote it as A): B cuts A's log there
// when it reads that place, and takes nothing of it past the cut.
TEST_P(HandedOverHeads, ARecordThatIsNotTheHeadHandedOverCutsTheLogThere) {
    const QString idA = a->answer<AccountData>(88).deviceId;
    const uint64_t place = logEnd(*a) + 1;
    a->create(a->folderFlagged(1), QStringLiteral("From A"), QStringLiteral("a"));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    withSession(*b, [&](AccountSession &session) {
        AccountDatabase &db = *session.database();
        AccountDatabase::Transaction transaction(db);
        SyncState(db, *session.keyring()).setAnchor(idA, place, hashOf('x'));
        transaction.commit();
    });
    b->syncAll();
    const ChainView view = chainsOn(*b);
    EXPECT_EQ(view.doubled, (std::map<QString, uint64_t>{{idA, place}}));
    ASSERT_TRUE(view.revoked.contains(idA));
    EXPECT_EQ(view.revoked.at(idA), place - 1);
}

INSTANTIATE_TEST_SUITE_P(Transports, HandedOverHeads, everyTransport, TransportName());

class ForgedProofs : public ChainTest, public ::testing::WithParamInterface<Transport> {
protected:
    void SetUp() override {
        transport = GetParam();
        ChainTest::SetUp();
        makeB();
        b->create(b->folderFlagged(1), QStringLiteral("B's first"), QStringLiteral("1"));
        b->create(b->folderFlagged(1), QStringLiteral("B's second"), QStringLiteral("2"));
        EXPECT_EQ(errorOf(b->syncAll()), QString());
        EXPECT_EQ(errorOf(a->syncAll()), QString());
        idA = a->answer<AccountData>(88).deviceId;
        idB = b->answer<AccountData>(88).deviceId;
    }

    QByteArray recordOf(const QString &deviceId, uint64_t sequence) const {
        QFile file(server.filePath(RemoteLayout::record(a->address, deviceId, sequence)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    void publish(const QString &name, const QByteArray &bytes) {
        QDir().mkpath(server.filePath(RemoteLayout::forks(a->address)));
        QFile file(server.filePath(RemoteLayout::fork(a->address, name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void publish(const ForkProof &proof) { publish(proof.fileName(), proof.encode()); }

    QString idA;
    QString idB;
};

// Proofs a server or a thief without the device's key can make: none of
// them cuts a log, and both devices go on syncing.
TEST_P(ForgedProofs, AProofThatDoesNotHoldIsPassedOver) {
    const uint64_t end = logEnd(*b);
    ASSERT_GE(end, 3u);
    // B's last record sealed a second time: other bytes, the same record.
    QByteArray resealed;
    withSession(*b, [&](AccountSession &session) {
        const SigningKey key = IdentityKeys::load(*session.database(), *session.keyring(),
                                                  QLatin1String(IdentityKeys::kDevice));
        const SyncRecord::Place place{.address = a->address, .deviceId = idB, .sequence = end};
        resealed = SyncRecord::open(recordOf(idB, end), *session.keyring(), key.publicKey(), place)
                       .seal(*session.keyring(), key, place);
    });
    ASSERT_NE(resealed, recordOf(idB, end));

    publish(ForkProof{.deviceId = idB,
                      .firstSequence = end,
                      .first = recordOf(idB, end),
                      .secondSequence = end,
                      .second = resealed});
    // Two records of B that chain.
    publish(ForkProof{.deviceId = idB,
                      .firstSequence = end - 1,
                      .first = recordOf(idB, end - 1),
                      .secondSequence = end,
                      .second = recordOf(idB, end)});
    // B's records, named as A's.
    publish(ForkProof{.deviceId = idA,
                      .firstSequence = end - 1,
                      .first = recordOf(idB, end - 1),
                      .secondSequence = end - 1,
                      .second = recordOf(idB, end)});
    // Places that do not follow each other.
    publish(ForkProof{.deviceId = idB,
                      .firstSequence = end - 2,
                      .first = recordOf(idB, end - 2),
                      .secondSequence = end,
                      .second = recordOf(idB, end)});
    // Not a proof at all, under a proof's name; and a name that is none.
    publish(idA + QStringLiteral("-0000000000000002-") + QString(32, QLatin1Char('0')),
            QByteArrayLiteral("no records here"));
    publish(QStringLiteral("notes.txt"), QByteArrayLiteral("hello"));

    const QUuid fromA =
        a->create(a->folderFlagged(1), QStringLiteral("After"), QStringLiteral("x"));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    EXPECT_TRUE(b->read(b->folderFlagged(1), fromA));
    for (Device *device : {a.get(), b.get()}) {
        const ChainView view = chainsOn(*device);
        EXPECT_TRUE(view.doubled.empty());
        EXPECT_TRUE(view.revoked.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, ForgedProofs, everyTransport, TransportName());

} // namespace
} // namespace synctest::test_record_chain
