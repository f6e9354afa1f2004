// Tidy servers: a device removes the temporary files a cut-off push left in
// its own log folder once they are older than the longest write it allows,
// and the last pairing to end removes the folder pairings meet in.

#include "SyncTest.h"

#include "pairing/PairingRendezvous.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utime.h>

namespace synctest::test_sync_tidy {
namespace {

using tvmcore::PairingRendezvous;

class TidyServers : public SyncOver {};

// Writes a file on the server, last modified `ageSeconds` ago.
void plant(const QString &path, qint64 ageSeconds) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("half a record");
    file.close();
    const time_t when = time(nullptr) - time_t(ageSeconds);
    const utimbuf times{.actime = when, .modtime = when};
    ASSERT_EQ(utime(QFile::encodeName(path).constData(), &times), 0);
}

TEST_P(TidyServers, ASyncRemovesOnlyItsOwnStaleTemporaryFiles) {
    const QString account = server.path() + QLatin1Char('/') + a->address;
    const QStringList logs =
        QDir(account + QStringLiteral("/log")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(logs.size(), 1);
    const QString own = account + QStringLiteral("/log/") + logs.first();
    const QString other = account + QStringLiteral("/log/") + QString(32, QLatin1Char('e'));
    const QString files =
        account + QStringLiteral("/files/") + QUuid::createUuid().toString(QUuid::WithoutBraces);

    struct Case {
        QString path;
        qint64 age;
        bool kept;
    };
    // The time limit is ten seconds in these tests.
    const std::vector<Case> cases{
        {own + QStringLiteral("/.tmp-stale"), 3600, false},
        {own + QStringLiteral("/.tmp-just-past-the-limit"), 20, false},
        {own + QStringLiteral("/.tmp-being-written"), 0, true},
        {other + QStringLiteral("/.tmp-another-device"), 3600, true},
        {files + QStringLiteral("/.tmp-a-file-upload"), 3600, true},
    };
    for (const Case &c : cases)
        plant(c.path, c.age);
    const QString record = own + QStringLiteral("/") + QDir(own).entryList(QDir::Files).first();

    // Tidying comes with the first push of a sign-in.
    a->signOut();
    a->signIn(a->address);
    a->create(a->folderFlagged(1), QStringLiteral("After"), QStringLiteral("text"));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    for (const Case &c : cases)
        EXPECT_EQ(QFileInfo::exists(c.path), c.kept) << c.path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(record));

    // Once a sign-in: a later push of the same one leaves a new leftover.
    plant(own + QStringLiteral("/.tmp-later"), 3600);
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_TRUE(QFileInfo::exists(own + QStringLiteral("/.tmp-later")));
}

TEST_P(TidyServers, TheLastRendezvousToGoRemovesThePairingFolder) {
    const PairingRendezvous first(serverUrl(), QUuid::createUuid());
    const PairingRendezvous second(serverUrl(), QUuid::createUuid());
    const QDateTime expires = QDateTime::currentDateTimeUtc().addSecs(600);
    first.open(expires);
    second.open(expires);
    const QString folder = server.path() + QLatin1Char('/') + PairingRendezvous::root();

    first.remove();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(second.expiry(), expires);
    second.remove();
    EXPECT_FALSE(QFileInfo::exists(folder));
    // Gone already: nothing to do, nothing fails.
    second.remove();

    // A folder that still holds something else stays.
    plant(folder + QStringLiteral("/.tmp-being-written"), 0);
    first.open(expires);
    first.remove();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/.tmp-being-written")));
}

INSTANTIATE_TEST_SUITE_P(Transports, TidyServers, everyTransport, TransportName());

} // namespace
} // namespace synctest::test_sync_tidy
