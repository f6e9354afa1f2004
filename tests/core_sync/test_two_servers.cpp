// An account kept on two servers: a sync that leaves one of them behind
// says so, and the other takes what it was given.

#include "SyncTest.h"

#include "corelib_abi.h"
#include "ffi/api/types/AccountData.h"
#include "sync/RemoteLayout.h"
#include "sync/SyncCalls.h"
#include "sync/SyncEngine.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace synctest::test_two_servers {
namespace {

using namespace tvmcore;

class TwoServers : public SyncOver {
protected:
    void SetUp() override {
        SyncOver::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QDir().mkpath(server.filePath(QStringLiteral("second"))));
    }

    // The second server: a folder beside the first, reached the same way.
    QString secondUrl() const {
        if (webDav)
            return serverUrl() + QStringLiteral("second/");
        return QUrl::fromLocalFile(server.filePath(QStringLiteral("second"))).toString();
    }
    QString onSecond(const QString &relative) const {
        return server.filePath(QStringLiteral("second/") + relative);
    }
    QString onFirst(const QString &relative) const { return server.filePath(relative); }

    void TearDown() override {
        _copy.reset();
        _c.reset();
        SyncOver::TearDown();
    }

    static QString idOf(Device &device) { return device.answer<AccountData>(88).deviceId; }

    // B joined and both in step, then A's data folder copied to another
    // computer (`_copy`); A's device id.
    QString copiedA() {
        makeB();
        EXPECT_EQ(errorOf(a->syncAll()), QString());
        EXPECT_EQ(errorOf(b->syncAll()), QString());
        _copy = std::make_unique<Device>(QStringLiteral(R"({"computerName":"desk A, copied"})"));
        copyA(*_copy);
        return idOf(*a);
    }
    std::unique_ptr<Device> _copy;
    std::unique_ptr<Device> _c;

    void expectRecordsUpToTheCutCount(bool revocationFirst);

    // A sync of the one server at `url`: its error, or "" on success.
    static QString syncOnly(Device &device, const QString &url) {
        const SyncResult result =
            device
                .answer<std::pair<SyncResult, std::optional<SyncResult>>>(130,
                                                                          [&](WireWriter &w) {
                                                                              w.writeText(url);
                                                                              w.writeBool(false);
                                                                          })
                .first;
        return errorOf(result);
    }
};

// A's log folder on the second server cannot be written to (a file stands
// where it goes): the sync is no plain success there, and says that this
// device's changes were not sent; the first server took them. Once the
// folder can be written again, the next sync sends them.
TEST_P(TwoServers, ASyncThatCouldNotPushSaysSo) {
    a->addServer(secondUrl());
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    const QString idA = idOf(*a);
    const QString log = onSecond(RemoteLayout::log(a->address, idA));
    const uint64_t written = uint64_t(QDir(log).entryList(QDir::Files).size());
    ASSERT_GT(written, 0u);
    ASSERT_TRUE(QDir(log).removeRecursively());
    {
        QFile blocker(log);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }

    a->create(a->folderFlagged(1), QStringLiteral("Left behind"), QStringLiteral("x"));
    const SyncResult result = a->syncAll();
    ASSERT_EQ(result.remotes.size(), 2u);
    EXPECT_TRUE(result.remotes[0].result.is<RemoteResultValue_Ok>());
    const auto *err = result.remotes[1].result.as<RemoteResultValue_Err>();
    ASSERT_TRUE(err) << "the second server reported as synced";
    EXPECT_TRUE(err->field0.startsWith(QStringLiteral("This device's changes were not sent to "
                                                      "this server: ")))
        << err->field0.toStdString();
    EXPECT_TRUE(QFile::exists(onFirst(RemoteLayout::record(a->address, idA, written + 1))));

    ASSERT_TRUE(QFile::remove(log));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_TRUE(QFile::exists(onSecond(RemoteLayout::record(a->address, idA, written + 1))));
}

// The errors of every server of a result, joined; "" when all succeeded.
QString errorsOf(const SyncResult &result) {
    QStringList errors;
    for (const RemoteResult &remote : result.remotes)
        if (const auto *err = remote.result.as<RemoteResultValue_Err>())
            errors << err->field0;
    return errors.join(QLatin1Char('\n'));
}

// The next notification of the change feed at `port`.
std::optional<ChangeNotification> nextChange(Device &device, int64_t port) {
    const std::optional<Message> message = device.box.next(port);
    if (!message)
        return std::nullopt;
    EXPECT_EQ(message->action, CORELIB_ACTION_SUCCESS) << message->text().toStdString();
    WireReader reader(message->payload);
    return tvm::wire::read<ChangeNotification>(reader);
}

// The change feed of every server of a device, looking often.
int64_t listenTo(Device &device) {
    setListenInterval(std::chrono::milliseconds(100));
    return device.startStream(87,
                              [](WireWriter &w) { tvm::wire::write(w, std::optional<Origin>()); });
}

// The next notification of the change feed at `port` about the server at
// `url`; before it, those of other servers are handed to `other`.
std::optional<ChangeNotification>
nextOf(Device &device, int64_t port, const QString &url,
       const std::function<void(const ChangeNotification &)> &other = {}) {
    while (std::optional<ChangeNotification> heard = nextChange(device, port)) {
        if (heard->result.origin.url == url)
            return heard;
        if (other)
            other(*heard);
    }
    return std::nullopt;
}

QString errorIn(const ChangeNotification &heard) {
    const auto *err = heard.result.result.as<RemoteResultValue_Err>();
    return err ? err->field0 : QString();
}

// A look of the change feed that could not send this device's changes to
// the second server says so, as that server's error, once however many
// looks find it so (each look known here by a change of B's that it brings
// from the first server); the look that sends them once the log folder can
// be written again is told as a success.
TEST_P(TwoServers, TheChangeFeedTellsOfAServerLeftBehindOnce) {
    makeB();
    ASSERT_EQ(errorOf(b->syncAll()), QString());
    a->addServer(secondUrl());
    ASSERT_EQ(errorsOf(a->syncAll()), QString());
    const QString log = onSecond(RemoteLayout::log(a->address, idOf(*a)));
    ASSERT_TRUE(QDir(log).removeRecursively());
    {
        QFile blocker(log);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    const int64_t changes = listenTo(*a);
    a->create(a->folderFlagged(1), QStringLiteral("Left behind"), QStringLiteral("x"));

    const std::optional<ChangeNotification> told = nextOf(*a, changes, secondUrl());
    ASSERT_TRUE(told);
    const QString error = errorIn(*told);
    EXPECT_TRUE(
        error.startsWith(QStringLiteral("This device's changes were not sent to this server: ")))
        << error.toStdString();

    int fromB = 0;
    for (int look = 0; look < 2; ++look) {
        b->create(b->folderFlagged(1), QStringLiteral("From B %1").arg(look), QStringLiteral("b"));
        while (const std::optional<ChangeNotification> heard = nextChange(*a, changes)) {
            ASSERT_NE(heard->result.origin.url, secondUrl()) << errorIn(*heard).toStdString();
            if (heard->result.result.is<RemoteResultValue_Ok>() && heard->outcome.changes > 0) {
                ++fromB;
                break;
            }
        }
    }
    EXPECT_EQ(fromB, 2);

    ASSERT_TRUE(QFile::remove(log));
    const std::optional<ChangeNotification> back = nextOf(*a, changes, secondUrl());
    setListenInterval(std::chrono::seconds(2));
    ASSERT_TRUE(back);
    EXPECT_EQ(errorIn(*back), QString());
    EXPECT_TRUE(back->result.result.is<RemoteResultValue_Ok>());
}

// The error of a server that a sync call told is not told again by the
// change feed (not at the look that brings B's change either); the first
// look that goes through is told, though it changed and sent nothing.
TEST_P(TwoServers, TheChangeFeedTellsThatAnErrorIsOver) {
    makeB();
    ASSERT_EQ(errorOf(b->syncAll()), QString());
    a->addServer(secondUrl());
    ASSERT_EQ(errorsOf(a->syncAll()), QString());
    const QString second = server.filePath(QStringLiteral("second"));
    ASSERT_TRUE(QDir().rename(second, second + QStringLiteral(".away")));
    const SyncResult failed = a->syncAll();
    ASSERT_EQ(failed.remotes.size(), 2u);
    ASSERT_TRUE(failed.remotes[1].result.is<RemoteResultValue_Err>());

    const int64_t changes = listenTo(*a);
    b->create(b->folderFlagged(1), QStringLiteral("From B"), QStringLiteral("b"));
    std::optional<ChangeNotification> heard;
    while ((heard = nextChange(*a, changes)))
        if (heard->result.origin.url == secondUrl() || heard->outcome.changes > 0)
            break;
    ASSERT_TRUE(heard);
    EXPECT_NE(heard->result.origin.url, secondUrl()) << errorIn(*heard).toStdString();

    ASSERT_TRUE(QDir().rename(second + QStringLiteral(".away"), second));
    const std::optional<ChangeNotification> back = nextOf(*a, changes, secondUrl());
    setListenInterval(std::chrono::seconds(2));
    ASSERT_TRUE(back);
    EXPECT_EQ(errorIn(*back), QString());
    EXPECT_EQ(back->outcome.changes, 0u);
}

// The devices a device trusts, by id.
std::set<QString> trustedOn(Device &device) {
    std::set<QString> ids;
    for (const TrustedDevice &known : device.answer<std::vector<TrustedDevice>>(86))
        ids.insert(known.publicId);
    return ids;
}

// A's data folder copied to another computer: the copy writes a different
// record at the place A writes next, on the second server alone (the first
// holds A's). B, reading both servers, counts A revoked
// before that place: it stops trusting A and takes nothing more of its log,
// after a restart too.
TEST_P(TwoServers, TwoRecordsAtOnePlaceOnTwoServersRevokeThatDevice) {
    const QString idA = copiedA();
    Device &copy = *_copy;

    a->create(a->folderFlagged(1), QStringLiteral("From A"), QStringLiteral("a"));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    // The change syncs at once, to both servers: the second takes the
    // copy's log, the first refuses it (A's record stands there), and the
    // copy, its key met on another computer, writes nothing more.
    copy.addServer(secondUrl());
    copy.create(copy.folderFlagged(1), QStringLiteral("From the copy"), QStringLiteral("c"));
    const QStringList onSecondServer =
        QDir(onSecond(RemoteLayout::log(a->address, idA))).entryList(QDir::Files);
    ASSERT_FALSE(onSecondServer.isEmpty());
    ASSERT_TRUE(QDir(onFirst(RemoteLayout::log(a->address, idA))).exists(onSecondServer.last()));

    b->addServer(secondUrl());
    b->syncAll();
    EXPECT_EQ(trustedOn(*b), std::set<QString>{idOf(*b)});

    // A's next record is not taken, here or after B is signed in again.
    const QUuid later =
        a->create(a->folderFlagged(1), QStringLiteral("After the copy"), QStringLiteral("x"));
    a->syncAll();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        b->syncAll();
        EXPECT_FALSE(b->read(b->folderFlagged(1), later));
        EXPECT_EQ(trustedOn(*b), std::set<QString>{idOf(*b)});
        b->signOut();
        b->signIn(b->address);
    }
}

// The copy, writing at the place A wrote already, meets A's record there on
// the first server, and sends its log to the second in the same sync (no
// record stands in its way there). It counts itself revoked for its key used
// on two computers, as every other device counts it: it says so, names its
// own key among its revokers (what the server page asks), writes nothing
// more of its log to either server (what it writes now stays here) and
// still opens its own secrets; after it is signed in again too. The proof
// of the two records goes to both servers, for the devices that read only
// one. A's record stands.
TEST_P(TwoServers, ADeviceThatMeetsItsKeyUsedOnAnotherComputerCountsItselfRevoked) {
    const QString idA = copiedA();
    Device &copy = *_copy;

    a->create(a->folderFlagged(1), QStringLiteral("From A"), QStringLiteral("a"));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    const QString log = RemoteLayout::log(a->address, idA);
    const QString placeTaken = QDir(onFirst(log)).entryList(QDir::Files).last();
    QFile fromA(onFirst(log + QLatin1Char('/') + placeTaken));
    ASSERT_TRUE(fromA.open(QIODevice::ReadOnly));
    const QByteArray recordOfA = fromA.readAll();
    fromA.close();

    const Summary folder = copy.folderFlagged(1);
    copy.addServer(secondUrl());
    EXPECT_TRUE(copy.answer<std::vector<TrustedDevice>>(141).empty());
    // The change syncs at once, to both servers.
    const QUuid own = copy.create(folder, QStringLiteral("From the copy"), QStringLiteral("c"));
    EXPECT_TRUE(QFile::exists(onSecond(log + QLatin1Char('/') + placeTaken)));
    ASSERT_TRUE(fromA.open(QIODevice::ReadOnly));
    EXPECT_EQ(fromA.readAll(), recordOfA) << "the copy wrote over A's record";
    fromA.close();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::set<QString> revokers;
        for (const TrustedDevice &revoker : copy.answer<std::vector<TrustedDevice>>(141))
            revokers.insert(revoker.publicId);
        EXPECT_EQ(revokers, std::set<QString>{idA});
        EXPECT_EQ(copy.failure(124,
                               [](WireWriter &w) {
                                   tvm::wire::write(w, std::optional<std::vector<Origin>>());
                               }),
                  SyncEngine::revokedMessage());
        const auto logs = [&] {
            QStringList files = serverFiles();
            files.removeIf(
                [](const QString &path) { return path.contains(QStringLiteral("/forks/")); });
            return files;
        };
        const QStringList before = logs();
        const QUuid later =
            copy.create(folder, QStringLiteral("Later on the copy"), QStringLiteral("x"));
        EXPECT_EQ(errorsOf(copy.syncAll()),
                  SyncEngine::revokedMessage() + QLatin1Char('\n') + SyncEngine::revokedMessage());
        EXPECT_EQ(logs(), before);
        for (const QString &server : {QString(), QStringLiteral("second/")})
            EXPECT_TRUE(std::ranges::any_of(serverFiles(), [&](const QString &path) {
                return path.startsWith(server + a->address) &&
                       path.contains(QStringLiteral("/forks/"));
            })) << server.toStdString();
        EXPECT_TRUE(copy.read(folder, own));
        EXPECT_TRUE(copy.read(folder, later));
        copy.signOut();
        copy.signIn(copy.address);
    }
}

// One server: B took the copy's record first, then A's stands in its place
// (A's log on a server of its own, put there by anyone with write access to
// the account's folder). B counts A revoked before that place.
TEST_P(TwoServers, ARecordPutInPlaceOfOneTakenRevokesThatDevice) {
    const QString idA = copiedA();
    Device &copy = *_copy;

    const QUuid fromCopy =
        copy.create(copy.folderFlagged(1), QStringLiteral("From the copy"), QStringLiteral("c"));
    EXPECT_EQ(errorOf(copy.syncAll()), QString());
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    EXPECT_TRUE(b->read(b->folderFlagged(1), fromCopy));
    EXPECT_TRUE(trustedOn(*b).contains(idA));

    // The change syncs at once, to both servers: the first refuses it (the
    // copy's record stands there), the second takes it.
    a->addServer(secondUrl());
    a->create(a->folderFlagged(1), QStringLiteral("From A"), QStringLiteral("a"));
    const QString log = RemoteLayout::log(a->address, idA);
    const QString place = QDir(onSecond(log)).entryList(QDir::Files).last();
    ASSERT_TRUE(QFile::remove(onFirst(log + QLatin1Char('/') + place)));
    ASSERT_TRUE(QFile::copy(onSecond(log + QLatin1Char('/') + place),
                            onFirst(log + QLatin1Char('/') + place)));

    b->syncAll();
    EXPECT_EQ(trustedOn(*b), std::set<QString>{idOf(*b)});
    const QUuid later =
        copy.create(copy.folderFlagged(1), QStringLiteral("After A"), QStringLiteral("x"));
    copy.syncAll();
    b->syncAll();
    EXPECT_FALSE(b->read(b->folderFlagged(1), later));
}

// B's record reached the first server only (its log on the second could
// not be written to), under the keys of then. A renews the keys; B adopts
// them and sends the record to the second server sealed with the new ones.
// A takes it there first, then meets the old sealing on the first server:
// one record sealed two ways, taken once, and B stays trusted.
TEST_P(TwoServers, ARecordSealedTwoWaysOnTwoServersIsOneRecord) {
    a->addServer(secondUrl());
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    makeB();
    const QString idA = idOf(*a);
    const QString idB = idOf(*b);
    b->syncAll();
    EXPECT_EQ(syncOnly(*b, secondUrl()), QString());
    a->syncAll();
    ASSERT_EQ(trustedOn(*a), (std::set<QString>{idA, idB}));

    const QString log = onSecond(RemoteLayout::log(a->address, idB));
    const QString aside = log + QStringLiteral(".aside");
    ASSERT_TRUE(QDir().rename(log, aside));
    {
        QFile blocker(log);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    const QUuid waiting =
        b->create(b->folderFlagged(1), QStringLiteral("Sealed twice"), QStringLiteral("b"));
    b->syncAll(); // the first server takes it, the second cannot
    ASSERT_TRUE(QFile::remove(log));
    ASSERT_TRUE(QDir().rename(aside, log));
    const QStringList onFirstServer =
        QDir(onFirst(RemoteLayout::log(a->address, idB))).entryList(QDir::Files);
    ASSERT_FALSE(QFile::exists(log + QLatin1Char('/') + onFirstServer.last()));

    ASSERT_EQ(a->call(137).action, CORELIB_ACTION_SUCCESS);
    EXPECT_EQ(syncOnly(*a, secondUrl()), QString());
    EXPECT_EQ(syncOnly(*b, secondUrl()), QString());
    QFile first(onFirst(RemoteLayout::log(a->address, idB)) + QLatin1Char('/') +
                onFirstServer.last());
    QFile second(log + QLatin1Char('/') + onFirstServer.last());
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    ASSERT_NE(first.readAll(), second.readAll()) << "sealed alike on both servers";

    EXPECT_EQ(syncOnly(*a, secondUrl()), QString());
    EXPECT_TRUE(a->read(a->folderFlagged(1), waiting));
    EXPECT_EQ(errorsOf(a->syncAll()), QString());
    EXPECT_EQ(trustedOn(*a), (std::set<QString>{idA, idB}));
    const QUuid after =
        b->create(b->folderFlagged(1), QStringLiteral("After it"), QStringLiteral("b"));
    b->syncAll();
    a->syncAll();
    EXPECT_TRUE(a->read(a->folderFlagged(1), after));
    EXPECT_EQ(trustedOn(*a), (std::set<QString>{idA, idB}));
}

// A revokes `device` (trusted on it), renewing nothing itself.
void revokeOn(Device &on, const QString &device) {
    for (const TrustedDevice &known : on.answer<std::vector<TrustedDevice>>(86))
        if (known.publicId == device) {
            const Message reply = on.call(112, [&](WireWriter &w) { tvm::wire::write(w, known); });
            EXPECT_EQ(reply.action, CORELIB_ACTION_SUCCESS) << reply.text().toStdString();
        }
}

// C, brought in by A, wrote a secret that A took, then another; A revoked
// C between the two. C's log is on the first server alone, A's (its record
// of C, the revocation) on both. B, which had never heard of C, reads the
// revocation first (the second server alone) or C's introduction first:
// either way it takes what C wrote up to its cut, refuses what C wrote
// after, quietly, and trusts C no more, after a restart too.
void TwoServers::expectRecordsUpToTheCutCount(bool revocationFirst) {
    makeB();
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    _c = std::make_unique<Device>(QStringLiteral(R"({"computerName":"phone C"})"));
    join(*_c);
    const QString idC = idOf(*_c);
    const QUuid kept =
        _c->create(_c->folderFlagged(1), QStringLiteral("Before the cut"), QStringLiteral("c"));
    EXPECT_EQ(errorOf(_c->syncAll()), QString());
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    ASSERT_TRUE(a->read(a->folderFlagged(1), kept));
    const QUuid refused =
        _c->create(_c->folderFlagged(1), QStringLiteral("After the cut"), QStringLiteral("x"));
    EXPECT_EQ(errorOf(_c->syncAll()), QString());
    revokeOn(*a, idC);
    a->addServer(secondUrl());
    EXPECT_EQ(errorsOf(a->syncAll()), QString());
    ASSERT_FALSE(QDir(onSecond(RemoteLayout::log(a->address, idC))).exists());

    b->addServer(secondUrl());
    EXPECT_EQ(syncOnly(*b, revocationFirst ? secondUrl() : serverUrl()), QString());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(errorsOf(b->syncAll()), QString());
        EXPECT_TRUE(b->read(b->folderFlagged(1), kept));
        EXPECT_FALSE(b->read(b->folderFlagged(1), refused));
        EXPECT_EQ(trustedOn(*b), (std::set<QString>{idOf(*a), idOf(*b)}));
        b->signOut();
        b->signIn(b->address);
    }
}

TEST_P(TwoServers, ARevokedDevicesRecordsUpToItsCutCountReadAfterItsRevocation) {
    expectRecordsUpToTheCutCount(true);
}

TEST_P(TwoServers, ARevokedDevicesRecordsUpToItsCutCountReadAfterItsIntroduction) {
    expectRecordsUpToTheCutCount(false);
}

INSTANTIATE_TEST_SUITE_P(Transports, TwoServers, everyTransport, TransportName());

} // namespace
} // namespace synctest::test_two_servers
