// Adding, finding, renaming and removing servers, and their status.

#include "SyncTest.h"

#include "account/FolderTable.h"
#include "corelib_abi.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace synctest {
namespace {

TEST_F(SyncTest, ServersAreListedFoundRenamedAndKeptAcrossSignIn) {
    const Origin added{serverUrl(), serverUrl()};
    EXPECT_EQ(a->answer<std::vector<Origin>>(85), std::vector<Origin>{added});
    const Origin named{QStringLiteral("Home share"), serverUrl()};
    EXPECT_EQ(a->call(133, [&](WireWriter &w) { tvm::wire::write(w, named); }).action,
              CORELIB_ACTION_SUCCESS);
    EXPECT_EQ(a->answer<std::optional<Origin>>(73, [&](WireWriter &w) {
        tvm::wire::write(w, added);
    }),
              std::optional<Origin>(named));
    EXPECT_EQ(a->answer<std::optional<Origin>>(73, [](WireWriter &w) {
        tvm::wire::write(w, Origin{QStringLiteral("file:///nowhere"), QStringLiteral("file:///nowhere")});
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
    const QString error = a->failure(47, [&](WireWriter &w) { tvm::wire::write(w, Origin{url, url}); });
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
    EXPECT_EQ(a->call(107, [&](WireWriter &w) {
                   tvm::wire::write(w, Origin{serverUrl(), serverUrl()});
                   w.writeBool(false);
               }).action,
              CORELIB_ACTION_SUCCESS);
    EXPECT_TRUE(a->answer<std::vector<Origin>>(85).empty());
    EXPECT_TRUE(QDir(accountOnServer).exists());
    EXPECT_TRUE(a->syncAll().remotes.empty());

    // Added again, the whole log goes up again; then removed with its data.
    a->addServer(serverUrl());
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(a->call(107, [&](WireWriter &w) {
                   tvm::wire::write(w, Origin{serverUrl(), serverUrl()});
                   w.writeBool(true);
               }).action,
              CORELIB_ACTION_SUCCESS);
    EXPECT_FALSE(QDir(accountOnServer).exists());
    EXPECT_FALSE(a->failure(107, [&](WireWriter &w) {
                       tvm::wire::write(w, Origin{serverUrl(), serverUrl()});
                       w.writeBool(false);
                   }).isEmpty());
}

TEST_F(SyncTest, AServerThatVanishedIsThatServersErrorOnly) {
    const QString second = QUrl::fromLocalFile(server.filePath(QStringLiteral("second"))).toString();
    a->addServer(second);
    QDir(server.filePath(QStringLiteral("second"))).removeRecursively();

    const Summary folder = a->folderFlagged(tvmcore::FolderTable::kDefault);
    const FileProgressEvent_Done done = a->update(folder, a->create(folder, QStringLiteral("x"),
                                                                    QStringLiteral("y")),
                                                  QStringLiteral("z"), QStringLiteral("w"));
    ASSERT_EQ(done.syncResult.remotes.size(), 2u);
    EXPECT_TRUE(done.syncResult.remotes[0].result.is<RemoteResultValue_Ok>());
    const auto *err = done.syncResult.remotes[1].result.as<RemoteResultValue_Err>();
    ASSERT_TRUE(err);
    EXPECT_EQ(err->field0, QStringLiteral("The server folder is missing or cannot be reached."));

    EXPECT_EQ(a->failure(114, [&](WireWriter &w) { w.writeText(second); }),
              QStringLiteral("The server folder is missing or cannot be reached."));
    const SyncResult one = a->answer<std::pair<SyncResult, std::optional<SyncResult>>>(
                               130, [&](WireWriter &w) {
                                   w.writeText(second);
                                   w.writeBool(true);
                               })
                               .first;
    EXPECT_FALSE(errorOf(one).isEmpty());
    // Back again: the next sync catches up.
    QDir().mkpath(server.filePath(QStringLiteral("second")));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_FALSE(a->failure(130, [](WireWriter &w) {
                       w.writeText(QStringLiteral("file:///not/a/server/of/ours"));
                       w.writeBool(true);
                   }).isEmpty());
}

} // namespace
} // namespace synctest
