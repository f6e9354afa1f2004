// An account kept on two servers: a sync that leaves one of them behind
// says so, and the other takes what it was given.

#include "SyncTest.h"

#include "ffi/api/types/AccountData.h"
#include "sync/RemoteLayout.h"

#include <QDir>
#include <QFile>
#include <QUrl>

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

    static QString idOf(Device &device) { return device.answer<AccountData>(88).deviceId; }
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

INSTANTIATE_TEST_SUITE_P(Transports, TwoServers,
                         ::testing::Values(Transport::Directory, Transport::WebDav),
                         [](const auto &info) {
                             return info.param == Transport::WebDav ? "WebDav" : "Directory";
                         });

} // namespace
} // namespace synctest::test_two_servers
