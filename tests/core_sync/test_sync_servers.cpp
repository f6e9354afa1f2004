// Adding, finding, renaming and removing servers, and their status.

#include "SyncTest.h"
#include "TimeScale.h"
#include "ffi/api/types/FolderFlags.h"

#include "account/FolderTable.h"
#include "corelib_abi.h"
#include "dispatch/StreamSink.h"
#include "ffi/api/types/SysMessage.h"
#include "sync/SyncEngine.h"
#include "sync/TransferQueue.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QUrl>

#include <sqlite3.h>

namespace synctest::test_sync_servers {
namespace {

TEST_F(SyncTest, ServersAreListedFoundRenamedAndKeptAcrossSignIn) {
    const Origin added{serverUrl(), serverUrl()};
    EXPECT_EQ(a->answer<std::vector<Origin>>(85), std::vector<Origin>{added});
    const Origin named{QStringLiteral("Home share"), serverUrl()};
    EXPECT_EQ(a->call(133, [&](WireWriter &w) { tvm::wire::write(w, named); }).action,
              CORELIB_ACTION_SUCCESS);
    EXPECT_EQ(
        a->answer<std::optional<Origin>>(73, [&](WireWriter &w) { tvm::wire::write(w, added); }),
        std::optional<Origin>(named));
    EXPECT_EQ(a->answer<std::optional<Origin>>(
                  73,
                  [](WireWriter &w) {
                      tvm::wire::write(w, Origin{QStringLiteral("file:///nowhere"),
                                                 QStringLiteral("file:///nowhere")});
                  }),
              std::nullopt);

    a->signOut();
    const SignInResponse response = a->signIn(a->address);
    EXPECT_EQ(response.servers, std::vector<Origin>{named});
}

struct Refusal {
    const char *name;
    QString url;
};

class AddServerRefusals : public SyncTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(AddServerRefusals, RefusedWithASentenceAndNothingStored) {
    QString url = GetParam().url;
    if (url == QLatin1String("same"))
        url = serverUrl();
    if (url == QLatin1String("under-a-file")) {
        QFile blocker(server.filePath(QStringLiteral("plain-file")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        url = QUrl::fromLocalFile(server.filePath(QStringLiteral("plain-file/inside"))).toString();
    }
    const QString error = a->failure(47, [&](WireWriter &w) {
        tvm::wire::write(w, Origin{url, url});
    });
    EXPECT_TRUE(error.endsWith(QLatin1Char('.'))) << error.toStdString();
    EXPECT_EQ(a->answer<std::vector<Origin>>(85).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Sync, AddServerRefusals,
    ::testing::Values(Refusal{"duplicate", QStringLiteral("same")},
                      Refusal{"relative", QStringLiteral("file:relative/path")},
                      Refusal{"remoteHost", QStringLiteral("file://fileserver/share")},
                      Refusal{"otherScheme", QStringLiteral("ftp://example.com/x")},
                      Refusal{"notAUrl", QStringLiteral("just words")},
                      Refusal{"dotSegments", QStringLiteral("file:///tmp/a/../b")},
                      Refusal{"empty", QString()},
                      Refusal{"cannotBeMade", QStringLiteral("under-a-file")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SyncTest, RemovingAServerKeepsOrDeletesItsData) {
    const QString accountOnServer = server.filePath(a->address);
    ASSERT_TRUE(QDir(accountOnServer).exists());
    EXPECT_EQ(a->call(107,
                      [&](WireWriter &w) {
                          tvm::wire::write(w, Origin{serverUrl(), serverUrl()});
                          w.writeBool(false);
                      })
                  .action,
              CORELIB_ACTION_SUCCESS);
    EXPECT_TRUE(a->answer<std::vector<Origin>>(85).empty());
    EXPECT_TRUE(QDir(accountOnServer).exists());
    EXPECT_TRUE(a->syncAll().remotes.empty());

    // Added again, the whole log goes up again; then removed with its data.
    a->addServer(serverUrl());
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(a->call(107,
                      [&](WireWriter &w) {
                          tvm::wire::write(w, Origin{serverUrl(), serverUrl()});
                          w.writeBool(true);
                      })
                  .action,
              CORELIB_ACTION_SUCCESS);
    EXPECT_FALSE(QDir(accountOnServer).exists());
    EXPECT_FALSE(a->failure(107, [&](WireWriter &w) {
                      tvm::wire::write(w, Origin{serverUrl(), serverUrl()});
                      w.writeBool(false);
                  }).isEmpty());
}

TEST_F(SyncTest, AServerThatVanishedIsThatServersErrorOnly) {
    const QString second =
        QUrl::fromLocalFile(server.filePath(QStringLiteral("second"))).toString();
    a->addServer(second);
    QDir(server.filePath(QStringLiteral("second"))).removeRecursively();

    const Summary folder = a->folderFlagged(FolderFlags::Default);
    const FileProgressEvent_Done done =
        a->update(folder, a->create(folder, QStringLiteral("x"), QStringLiteral("y")),
                  QStringLiteral("z"), QStringLiteral("w"));
    ASSERT_EQ(done.syncResult.remotes.size(), 2u);
    EXPECT_TRUE(done.syncResult.remotes[0].result.is<RemoteResultValue_Ok>());
    const auto *err = done.syncResult.remotes[1].result.as<RemoteResultValue_Err>();
    ASSERT_TRUE(err);
    EXPECT_EQ(err->field0, QStringLiteral("The server folder is missing or cannot be reached."));

    EXPECT_EQ(a->failure(114, [&](WireWriter &w) { w.writeText(second); }),
              QStringLiteral("The server folder is missing or cannot be reached."));
    const SyncResult one =
        a->answer<std::pair<SyncResult, std::optional<SyncResult>>>(130, [&](WireWriter &w) {
             w.writeText(second);
             w.writeBool(true);
         }).first;
    EXPECT_FALSE(errorOf(one).isEmpty());
    // Back again: the next sync catches up.
    QDir().mkpath(server.filePath(QStringLiteral("second")));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_FALSE(a->failure(130, [](WireWriter &w) {
                      w.writeText(QStringLiteral("file:///not/a/server/of/ours"));
                      w.writeBool(true);
                  }).isEmpty());
}

// A failed sync's message is keyed by the server's address; an account from
// before keys lost the server's login holds it there, in the clear. Signing
// in moves the key to the address alone and leaves the login in no file.
TEST_F(SyncTest, AMessageKeyLosesTheServersLogin) {
    const QString plain = QStringLiteral("urn:tvm:sync:https://dav.example.org/sync/");
    const QString held =
        QStringLiteral("urn:tvm:sync:https://ada:s3cr3t-Pass@dav.example.org/sync/");
    const SysMessage message{.created = QStringLiteral("2024-05-01T10:00:00.000Z"),
                             .title = QStringLiteral("Sync failed"),
                             .priority = 80,
                             .level = SysMessageLevel::error};
    const auto insert = [&](const QString &key) {
        EXPECT_EQ(a->call(81,
                          [&](WireWriter &w) {
                              w.writeText(key);
                              tvm::wire::write(w, message);
                          })
                      .action,
                  CORELIB_ACTION_SUCCESS);
    };
    const auto keys = [&] {
        QStringList found;
        for (const auto &[key, kept] : a->answer<std::vector<std::pair<QString, SysMessage>>>(95))
            found << key;
        return found;
    };

    insert(plain);
    a->signOut();
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(
            sqlite3_open(QFile::encodeName(a->accountDirectory() + "/account.db").constData(), &db),
            SQLITE_OK);
        sqlite3_stmt *update = nullptr;
        sqlite3_prepare_v2(db, "UPDATE messages SET key = ?1", -1, &update, nullptr);
        const QByteArray key = held.toUtf8();
        sqlite3_bind_text(update, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
        sqlite3_finalize(update);
        sqlite3_close(db);
    }
    ASSERT_TRUE(everythingUnder(a->accountDirectory()).contains("s3cr3t-Pass"));

    a->signIn(a->address);
    EXPECT_EQ(keys(), QStringList{plain});
    EXPECT_FALSE(everythingUnder(a->accountDirectory()).contains("s3cr3t-Pass"));
}

} // namespace
} // namespace synctest::test_sync_servers

namespace synctest {
namespace {

TEST_F(SyncTest, TransfersCanBeCancelledWaitingOrRunning) {
    QTemporaryDir files;
    auto source = [&](const QString &name, qsizetype size) {
        QFile file(files.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'q'));
        return file.fileName();
    };
    const int64_t port = a->box.openPort();
    tvmcore::StreamSink sink(a->runtime.host(), port, 122);
    {
        tvmcore::TransferQueue queue;
        queue.addSink(&sink);
        // The first is large, so the others still wait when cancelled.
        for (const auto &[name, size] : {std::pair(QStringLiteral("big"), qsizetype(64) << 20),
                                         std::pair(QStringLiteral("second"), qsizetype(10)),
                                         std::pair(QStringLiteral("third"), qsizetype(10))})
            queue.enqueue(tvmcore::TransferQueue::Job{.upload = true,
                                                      .url = serverUrl(),
                                                      .remotePath = QStringLiteral("up/") + name,
                                                      .localPath = source(name, size),
                                                      .name = name});
        EXPECT_TRUE(queue.cancel(3));
        EXPECT_TRUE(queue.cancel(1));
        EXPECT_FALSE(queue.cancel(99));
        EXPECT_TRUE(queue.waitIdle(tvmtest::scaled(std::chrono::seconds(60))));
        queue.removeSink(&sink);
    }
    std::map<uint64_t, InflightNotification> last;
    while (const std::optional<Message> message =
               a->box.next(port, std::chrono::milliseconds(200))) {
        WireReader reader(message->payload);
        const InflightNotification event = tvm::wire::read<InflightNotification>(reader);
        const uint64_t request =
            std::visit([](const auto &e) { return e.requestId; },
                       static_cast<const InflightNotification::variant &>(event));
        last.insert_or_assign(request, event);
    }
    const InflightNotification canceled = InflightNotification_TransferError{
        .transferId = 0,
        .requestId = 0,
        .reason = TransferError_Canceled{.field0 = CancelReason::userCanceled}};
    for (const uint64_t request : {uint64_t(1), uint64_t(3)}) {
        ASSERT_TRUE(last.contains(request));
        const auto *error = last.at(request).as<InflightNotification_TransferError>();
        ASSERT_TRUE(error) << request;
        EXPECT_EQ(error->reason, canceled.as<InflightNotification_TransferError>()->reason);
    }
    ASSERT_TRUE(last.contains(2));
    EXPECT_TRUE(last.at(2).is<InflightNotification_TransferDone>());
    EXPECT_FALSE(QFileInfo(server.filePath(QStringLiteral("up/third"))).exists());
    EXPECT_TRUE(QFileInfo(server.filePath(QStringLiteral("up/second"))).isFile());
    sink.end();
}

} // namespace
} // namespace synctest

namespace synctest {
namespace {

// Over WebDAV, so that the server can stop answering: its process is
// stopped, and every request waits for an answer that never comes while it
// is. (A time limit of nothing against a server that answers at once would
// race the answer.)
class SyncOverWebDav : public SyncTest {
protected:
    void SetUp() override {
        transport = Transport::WebDav;
        SyncTest::SetUp();
    }
};

TEST_F(SyncOverWebDav, AServerThatDoesNotAnswerInTimeIsGivenUp) {
    makeB();
    const Summary folder = a->folderFlagged(FolderFlags::Default);
    const QUuid id = a->create(folder, QStringLiteral("Slow"), QStringLiteral("x"));
    webDav->pause();
    tvmcore::SyncEngine::setTimeLimit(std::chrono::milliseconds(300));
    EXPECT_EQ(errorOf(b->syncAll()), QStringLiteral("The server did not answer in time."));
    EXPECT_EQ(b->failure(114, [&](WireWriter &w) { w.writeText(serverUrl()); }),
              QStringLiteral("The server did not answer in time."));
    EXPECT_FALSE(b->read(folder, id));
    webDav->resume();
    tvmcore::SyncEngine::setTimeLimit(tvmtest::scaled(std::chrono::seconds(10)));
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    EXPECT_TRUE(b->read(folder, id));
}

} // namespace
} // namespace synctest

namespace synctest {
namespace {

TEST_F(SyncTest, SigningOutEndsListeningAndTransfers) {
    const int64_t changes =
        a->startStream(87, [](WireWriter &w) { tvm::wire::write(w, std::optional<Origin>()); });
    const int64_t transfers = a->startStream(122);
    a->signOut();
    for (const int64_t port : {changes, transfers}) {
        std::optional<Message> last;
        while (const std::optional<Message> message =
                   a->box.next(port, tvmtest::scaled(std::chrono::seconds(10)))) {
            last = message;
            if (message->action != CORELIB_ACTION_SUCCESS)
                break;
        }
        ASSERT_TRUE(last) << "stream " << port << " did not end";
        EXPECT_NE(last->action, CORELIB_ACTION_SUCCESS);
        EXPECT_NE(last->action, CORELIB_ACTION_PANIC);
    }
}

} // namespace
} // namespace synctest
