// Storage usage (call 46) and cancelling a transfer (call 50).
#include "ReportsTest.h"

#include "account/AccountKeyring.h"

#include <QFile>
#include <QFileInfo>

namespace reportstest::test_usage {
namespace {

using tvmcore::AccountKeyring;

// Finds the folder's entry by id. The pointer leads into usage, which must outlive it, and is null
// for a folder that is not listed.
const FolderUsage *usageOf(const AccountUsage &usage, const Summary &folder) {
    for (const FolderUsage &entry : usage.folders.folders)
        if (entry.folder.id == folder.id)
            return &entry;
    return nullptr;
}

// Adds both sizes of each folder, which is what the reported total must equal.
uint64_t folderTotal(const AccountUsage &usage) {
    uint64_t total = 0;
    for (const FolderUsage &entry : usage.folders.folders)
        total += entry.firstSize + entry.secondSize;
    return total;
}

// Needs no data beyond what ReportsTest sets up, so each test starts without secrets of its own
// and creates what it measures. Sizes are compared with an earlier reading or with the files on
// disk rather than with fixed numbers, so the storage format may change without breaking them.
class Usage : public ReportsTest {};

TEST_F(Usage, FolderSizesGrowWithASecretAndAddUpToTheTotal) {
    const AccountUsage before = usage();
    // Fatal, because the loop indexes both lists with the same i.
    ASSERT_EQ(before.folders.folders.size(), signedIn.folders.size());
    for (size_t i = 0; i < signedIn.folders.size(); ++i)
        EXPECT_EQ(before.folders.folders[i].folder, signedIn.folders[i]) << "list order";
    EXPECT_EQ(usageOf(before, mainFolder())->firstSize, 0u) << "no secret rows yet";
    EXPECT_GT(usageOf(before, mainFolder())->secondSize, 0u) << "the log holds the folder's start";

    created(mainFolder(), metaFor(SecretType::account),
            Secret_Account{.account = QStringLiteral("ada"), .password = QStringLiteral("pw")});
    const AccountUsage after = usage();
    EXPECT_GT(usageOf(after, mainFolder())->firstSize, 0u);
    // The second size covers the folder's log, which must grow as well because creating a secret
    // is logged.
    EXPECT_GT(usageOf(after, mainFolder())->secondSize, usageOf(before, mainFolder())->secondSize);
    // The archive was not touched; growth there would mean that rows are counted for the wrong
    // folder.
    EXPECT_EQ(usageOf(after, archiveFolder())->firstSize,
              usageOf(before, archiveFolder())->firstSize);
    EXPECT_EQ(after.folders.totalSize, UInt128(folderTotal(after)));

    EXPECT_TRUE(after.files.byFolder.isEmpty()) << "no files: no file section";
    EXPECT_EQ(after.files.totalSize, UInt128(0));
}

TEST_F(Usage, FilesAreCountedPerFolderWithTheSecretsThatNameThem) {
    const QUuid big = createdFile(mainFolder(), QByteArray(200 * 1024, 'x'), QStringLiteral("big"));
    const QUuid empty = createdFile(mainFolder(), QByteArray(), QStringLiteral("empty"));
    const QUuid archived =
        createdFile(archiveFolder(), QByteArray("archived"), QStringLiteral("old"));
    // A secret without a file must leave the counts alone: the main folder still lists two files
    // below.
    created(mainFolder(), metaFor(SecretType::note),
            Secret_Note{.text = QStringLiteral("no file")});

    const AccountUsage found = usage();
    ASSERT_EQ(found.files.byFolder.size(), 2);
    EXPECT_EQ(found.files.byFolder.entries()[0].first, mainFolder()) << "folders in list order";
    EXPECT_EQ(found.files.byFolder.entries()[1].first, archiveFolder());

    // Takes the size from the stored file on disk, not from the content passed in; the two differ,
    // as the empty file shows.
    const auto sizeOf = [&](const Summary &folder, const QUuid &id) {
        return uint64_t(QFileInfo(storedPath(folder, id, storedName(folder, id))).size());
    };
    // Each folder maps to a pair: its bytes, and a map from stored file name to the ids of the
    // secrets naming that file. The references lead into found, so found must stay alive while
    // they are used.
    const auto &[documentBytes, documentFiles] = *found.files.byFolder.value(mainFolder());
    EXPECT_EQ(documentFiles.size(), 2) << "the folder's number of files";
    EXPECT_EQ(documentBytes, UInt128(sizeOf(mainFolder(), big) + sizeOf(mainFolder(), empty)));
    EXPECT_GT(sizeOf(mainFolder(), empty), 0u) << "an empty file still has its stored header";
    const tvm::OrderedSet<QString> *namers = documentFiles.value(storedName(mainFolder(), big));
    ASSERT_TRUE(namers);
    EXPECT_EQ(*namers, tvm::OrderedSet<QString>{AccountKeyring::idText(big)});
    const auto &[archiveBytes, archiveFiles] = *found.files.byFolder.value(archiveFolder());
    EXPECT_EQ(archiveFiles.size(), 1);
    EXPECT_EQ(archiveBytes, UInt128(sizeOf(archiveFolder(), archived)));
    // low() gives the lower 64 bits, which is enough for files as small as these.
    EXPECT_EQ(found.files.totalSize, UInt128(documentBytes.low() + archiveBytes.low()));

    // The file check reads exactly the bytes the usage counts, so its
    // progress reaches 100 %.
    const FileCheck check = checkFiles();
    EXPECT_TRUE(check.error.isEmpty()) << check.error.toStdString();
    // Each event carries the bytes of one read, not a running total, so they are added up. The sum
    // must include the stored header, since the usage takes the full size on disk.
    uint64_t read = 0;
    for (const FileIntegrityEvent_ReadFile &event : check.all<FileIntegrityEvent_ReadFile>())
        read += event.field1;
    EXPECT_EQ(UInt128(read), found.files.totalSize);
    EXPECT_EQ(check.count<FileIntegrityEvent_Failure>(), 0u);
    ASSERT_FALSE(check.events.empty());
    EXPECT_TRUE(check.events.back().is<FileIntegrityEvent_Complete>());
}

// Deletes one stored file behind the account's back. The folder then still lists two names, while
// its bytes come from the remaining file alone, and the missing one causes no error.
TEST_F(Usage, AMissingFileCountsNothing) {
    const QUuid gone = createdFile(mainFolder(), QByteArray(4096, 'g'), QStringLiteral("gone"));
    const QUuid kept = createdFile(mainFolder(), QByteArray(4096, 'k'), QStringLiteral("kept"));
    const QString keptPath = storedPath(mainFolder(), kept, storedName(mainFolder(), kept));
    ASSERT_TRUE(QFile::remove(storedPath(mainFolder(), gone, storedName(mainFolder(), gone))));

    const AccountUsage found = usage();
    ASSERT_EQ(found.files.byFolder.size(), 1);
    const auto &[bytes, files] = *found.files.byFolder.value(mainFolder());
    EXPECT_EQ(files.size(), 2) << "still named, so still listed";
    EXPECT_EQ(bytes, UInt128(uint64_t(QFileInfo(keptPath).size())));
    EXPECT_EQ(found.files.totalSize, bytes);
}

// No transfer has been started, so the smallest id, an ordinary one and the largest 64-bit value
// are all unknown. The answer must be a successful false, not an error.
TEST_F(Usage, CancellingAnUnknownTransferAnswersFalse) {
    for (const uint64_t id : {uint64_t(0), uint64_t(7), ~uint64_t(0)})
        EXPECT_FALSE(result<bool>(call(50, [&](WireWriter &w) { w.writeU64(id); })));
}

// After signing out through 117, asking for the usage must give an error with its reason, not an
// empty result that would look like an empty account.
TEST_F(Usage, SignedOutAccountsHaveNoUsage) {
    ASSERT_EQ(call(117).action, CORELIB_ACTION_SUCCESS);
    const Message refused = call(46);
    EXPECT_EQ(refused.action, CORELIB_ACTION_ERROR);
    EXPECT_EQ(refused.text(), QStringLiteral("The account is not signed in."));
}

} // namespace
} // namespace reportstest::test_usage
