// Whatever a server holds, a bad record or a broken server is that server's
// error with a sentence; nothing changes here and the next sync retries.

#include "SyncTest.h"
#include "ffi/api/types/FolderFlags.h"

#include "account/FolderTable.h"
#include "ffi/api/types/AccountData.h"
#include "sync/SyncError.h"
#include "sync/SyncTransport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sys/stat.h>

namespace synctest::test_sync_hostile {
namespace {

struct Hostile {
    const char *name;
    // Spoils the server; `record` is the newest record of A's log.
    std::function<void(const QString &serverRoot, const QString &record)> spoil;
    QString error;
};

QByteArray bytesOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString &path, const QByteArray &bytes) {
    QFile::remove(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void copyFolderTree(const QString &from, const QString &to) {
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (QFileInfo(path).isDir())
            QDir().mkpath(target);
        else
            QFile::copy(path, target);
    }
}

const QString kDamaged = QStringLiteral(
    "A record on the server is damaged or was not written by a device of this account.");
const QString kUnreadable = QStringLiteral("A file on the server could not be read.");

class HostileServers : public SyncTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileServers, GiveThatServersErrorChangeNothingAndAreRetried) {
    makeB();
    b->syncAll();
    const Summary folder = a->folderFlagged(FolderFlags::Default);
    const QString deviceA = a->answer<AccountData>(88).deviceId;
    const QUuid id = a->create(folder, QStringLiteral("Contested"), QStringLiteral("x"));
    const QString log = server.filePath(a->address + QStringLiteral("/log/") + deviceA);
    QStringList records = QDir(log).entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(records.isEmpty());
    const QString newest = log + QLatin1Char('/') + records.last();

    QTemporaryDir saved;
    copyFolderTree(server.path(), saved.path());
    GetParam().spoil(server.path(), newest);

    const SyncResult spoiled = b->syncAll();
    EXPECT_EQ(errorOf(spoiled), GetParam().error);
    EXPECT_FALSE(b->read(folder, id));
    EXPECT_EQ(b->countIn(folder.id), 0u);

    copyFolderTree(saved.path(), server.path());
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    EXPECT_TRUE(b->read(folder, id));
    EXPECT_EQ(b->countIn(folder.id), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Sync, HostileServers,
    ::testing::Values(
        Hostile{"damaged",
                [](const QString &, const QString &record) {
                    QByteArray bytes = bytesOf(record);
                    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x40);
                    put(record, bytes);
                },
                kDamaged},
        Hostile{"truncated",
                [](const QString &, const QString &record) {
                    put(record, bytesOf(record).left(bytesOf(record).size() / 2));
                },
                kDamaged},
        Hostile{"empty", [](const QString &, const QString &record) { put(record, {}); }, kDamaged},
        Hostile{"foreign",
                [](const QString &, const QString &record) {
                    // Right mark and header, bytes of no device of this account.
                    QByteArray bytes = bytesOf(record).left(22);
                    bytes.append(QByteArray(400, 'z'));
                    put(record, bytes);
                },
                kDamaged},
        Hostile{"replayed",
                [](const QString &, const QString &record) {
                    // An older record of the same log at the newest place.
                    const QString first =
                        QFileInfo(record).path() + QStringLiteral("/0000000000000001");
                    put(record, bytesOf(first));
                },
                kDamaged},
        Hostile{"newerFormat",
                [](const QString &, const QString &record) {
                    QByteArray bytes = bytesOf(record);
                    bytes[4] = 9;
                    put(record, bytes);
                },
                QStringLiteral("A record on the server is in a format this version of the app "
                               "does not read; update the app on every device of the account.")},
        Hostile{"fifo",
                [](const QString &, const QString &record) {
                    QFile::remove(record);
                    ASSERT_EQ(::mkfifo(QFile::encodeName(record).constData(), 0600), 0);
                },
                kUnreadable},
        Hostile{"directory",
                [](const QString &, const QString &record) {
                    QFile::remove(record);
                    QDir().mkpath(record);
                },
                kUnreadable},
        Hostile{"otherAccountsHeader",
                [](const QString &root, const QString &) {
                    QDirIterator it(root, {QStringLiteral("header.json")}, QDir::Files,
                                    QDirIterator::Subdirectories);
                    const QString header = it.next();
                    QByteArray bytes = bytesOf(header);
                    const qsizetype at = bytes.indexOf("\"publicKey\": \"") + 14;
                    bytes[at] = bytes[at] == 'a' ? 'b' : 'a';
                    put(header, bytes);
                },
                QStringLiteral("The server holds another account's data under this account's "
                               "address.")},
        Hostile{"damagedHeader",
                [](const QString &root, const QString &) {
                    QDirIterator it(root, {QStringLiteral("header.json")}, QDir::Files,
                                    QDirIterator::Subdirectories);
                    put(it.next(), "{not json");
                },
                QStringLiteral("The account's header on the server is damaged.")},
        Hostile{"serverFolderRemoved",
                [](const QString &root, const QString &) { QDir(root).removeRecursively(); },
                QStringLiteral("The server folder is missing or cannot be reached.")}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace synctest::test_sync_hostile

namespace synctest::test_sync_hostile {
namespace {

// A link planted in a shared file: server (by anyone who can write there)
// leads nowhere: the client never follows it to write, restrict, list,
// read or delete elsewhere, and says why.
struct PlantedLink {
    const char *name;
    const char *link; // where the link is planted, relative to the server root
    std::function<void(tvmcore::SyncTransport &)> operation;
    QString error; // empty: the operation succeeds without touching the target
};

class PlantedLinks : public ::testing::TestWithParam<PlantedLink> {};

const QString kLinkRefused =
    QStringLiteral("The server folder holds a link where a folder or file of the account "
                   "belongs; links are not followed.");

TEST_P(PlantedLinks, AreNeverFollowed) {
    QTemporaryDir server;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(server.isValid() && elsewhere.isValid());
    put(elsewhere.filePath(QStringLiteral("keep")), "not the server's");
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0755), 0);
    const QString link = server.filePath(QLatin1String(GetParam().link));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
    ASSERT_TRUE(QFile::link(elsewhere.path(), link));

    const auto transport =
        tvmcore::SyncTransport::open(QUrl::fromLocalFile(server.path()).toString());
    QString error;
    try {
        GetParam().operation(*transport);
    } catch (const tvmcore::SyncError &e) {
        error = e.message();
    }
    EXPECT_EQ(error, GetParam().error);

    // The folder the link names is as it was: same entries, same mode.
    EXPECT_EQ(
        QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList{QStringLiteral("keep")});
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(elsewhere.path()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
}

INSTANTIATE_TEST_SUITE_P(
    FileServer, PlantedLinks,
    ::testing::Values(
        PlantedLink{"writeUnderALinkedAccountFolder", "0xabc",
                    [](tvmcore::SyncTransport &t) {
                        t.writeNew(QStringLiteral("0xabc/log/dev/0000000000000001"), "record");
                    },
                    kLinkRefused},
        PlantedLink{"writeUnderALinkedLogFolder", "0xabc/log",
                    [](tvmcore::SyncTransport &t) {
                        t.writeNew(QStringLiteral("0xabc/log/dev/0000000000000001"), "record");
                    },
                    kLinkRefused},
        PlantedLink{"listALinkedFolder", "0xabc/log",
                    [](tvmcore::SyncTransport &t) { t.list(QStringLiteral("0xabc/log")); },
                    kLinkRefused},
        PlantedLink{
            "readThroughALinkedFolder", "0xabc",
            [](tvmcore::SyncTransport &t) { t.read(QStringLiteral("0xabc/keep"), 1 << 20); },
            kLinkRefused},
        PlantedLink{"removeAboveALink",
                    "0xabc/log",
                    [](tvmcore::SyncTransport &t) { t.remove(QStringLiteral("0xabc")); },
                    {}},
        PlantedLink{"removeThroughALink", "0xabc",
                    [](tvmcore::SyncTransport &t) { t.remove(QStringLiteral("0xabc/keep")); },
                    kLinkRefused}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace synctest::test_sync_hostile
