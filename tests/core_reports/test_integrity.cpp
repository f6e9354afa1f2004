// The integrity checks of the folders (119) and of the files (120), and
// stopping them (125, 126).
#include "ReportsTest.h"

#include "account/AccountKeyring.h"

#include <QFile>

#include <sqlite3.h>

namespace reportstest::test_integrity {
namespace {

using tvmcore::AccountKeyring;

// Runs the text through sqlite3_exec, which takes one or more statements, and records a failure
// without ending the test, so the caller goes on. A statement that matches no row still returns
// SQLITE_OK: a wrong id in a tampering would show up only later, as a missing integrity failure.
// SQLite fills message on an error, and sqlite3_free accepts the null it otherwise stays.
void exec(sqlite3 *db, const QString &sql) {
    char *message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
    sqlite3_free(message);
}

// Gives each test three known secrets in the main folder. Tests either run a whole check with
// checkAccount() or checkFiles(), or start one by its call number, act while it runs and then
// collect what its sink received. A Complete event at the end is what tells a finished check from
// a stopped one.
class IntegrityChecks : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        // Makes L0, L1 and L2 with the passwords p0, p1 and p2. The tampering tests alter the
        // middle one, secrets[1], and look for its label L1 in the failure text, so changing the
        // label pattern means changing that test too.
        for (int i = 0; i < 3; ++i)
            secrets.push_back(created(mainFolder(),
                                      metaFor(SecretType::account, QStringLiteral("L%1").arg(i)),
                                      Secret_Account{.account = QStringLiteral("u"),
                                                     .password = QStringLiteral("p%1").arg(i)}));
    }

    QString folderText() const { return AccountKeyring::idText(mainFolder().id); }

    // Enough rows that do not open to keep the account check busy a while.
    void addRowsThatDoNotOpen() {
        // The recursive query counts from 1 and stops after 60000, giving 60000 rows. The number
        // is padded to twelve digits to complete an id, so i = 1 becomes
        // 00000000-0000-4000-8000-000000000001 and no two new rows share an id. Random bytes stand
        // where sealed data belongs.
        tamper([&](sqlite3 *db) {
            exec(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                    "FROM n WHERE i < 60000) INSERT INTO secrets (folder_id, id, "
                                    "meta, body) SELECT '") +
                         folderText() +
                         QStringLiteral("', printf('00000000-0000-4000-8000-%012d', i), "
                                        "randomblob(64), randomblob(64) FROM n"));
        });
    }

    // Ids in order of creation, so index i belongs to the label L<i>. The size is used as well, to
    // work out how many records a clean check reports.
    std::vector<QUuid> secrets;
};

TEST_F(IntegrityChecks, ACleanAccountPassesFolderByFolder) {
    const AccountCheck check = checkAccount();
    EXPECT_TRUE(check.error.isEmpty()) << check.error.toStdString();
    // Fatal, because front() and back() below are undefined on an empty vector.
    ASSERT_GE(check.events.size(), 2u);
    ASSERT_TRUE(check.events.front().is<FolderIntegrityEvent_Begin>());
    EXPECT_EQ(check.events.front().as<FolderIntegrityEvent_Begin>()->field0,
              signedIn.folders.size() + 1)
        << "the account's own folder and the four";
    EXPECT_TRUE(check.events.back().is<FolderIntegrityEvent_Complete>());
    EXPECT_EQ(check.count<FolderIntegrityEvent_Failure>(), 0u);

    const auto opened = check.all<FolderIntegrityEvent_OpenFolder>();
    ASSERT_EQ(opened.size(), signedIn.folders.size() + 1);
    // opened[0] is the account's own folder, which is not in signedIn.folders, so folder i of the
    // list is expected at i + 1. This also pins the order in which the folders are checked.
    for (size_t i = 0; i < signedIn.folders.size(); ++i)
        EXPECT_EQ(opened[i + 1].field0, signedIn.folders[i].name);
    EXPECT_EQ(check.count<FolderIntegrityEvent_CloseFolder>(), opened.size());
    // With the three secrets of SetUp this is 3 + 2 = 5 records. A secret added to the fixture
    // without being pushed to secrets would break the sum.
    EXPECT_EQ(check.count<FolderIntegrityEvent_Record>(), secrets.size() + 2)
        << "every secret and the account's two keys";
}

// One way of damaging the stored account. The name becomes the suffix of the generated test's
// name, so it must be unique in the table and hold only letters, digits and underscores.
struct Tampering {
    const char *name;
    // SQL with %1 for the folder's id and %2 for a secret's id.
    const char *sql;
};

class TamperedAccount : public IntegrityChecks, public ::testing::WithParamInterface<Tampering> {};

// Each damage must be reported once, against the main folder, without stopping the check: Complete
// still has to be the last event. Reporting the same damage both for a record and for the log
// would fail the size check.
TEST_P(TamperedAccount, OneFailureNamesTheFolderAndTheCheckCompletes) {
    // Both ids are filled in by one arg() call, so the inserted text is not itself searched for
    // placeholders.
    const QString sql =
        QString::fromLatin1(GetParam().sql).arg(folderText(), AccountKeyring::idText(secrets[1]));
    tamper([&](sqlite3 *db) { exec(db, sql); });

    const AccountCheck check = checkAccount();
    EXPECT_TRUE(check.error.isEmpty()) << check.error.toStdString();
    const auto failures = check.all<FolderIntegrityEvent_Failure>();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].field0, mainFolder().name);
    // Fatal, so that the pointer from as<>() is dereferenced only when the failure really holds an
    // error text.
    ASSERT_TRUE(failures[0].field1.is<IntegrityFailure_Error>());
    const QString message = failures[0].field1.as<IntegrityFailure_Error>()->field0;
    EXPECT_FALSE(message.contains(QStringLiteral("L1"))) << "never a label";
    ASSERT_FALSE(check.events.empty());
    EXPECT_TRUE(check.events.back().is<FolderIntegrityEvent_Complete>());
}

// The first entry keeps bytes 1 to 30 of meta, replaces byte 31 and appends the rest from byte 32.
// The CASE turns 00 into 01 and any other value into 00, so the byte differs whatever it was. The
// others damage the event log: a missing event, a changed time in an event that stays, and a
// missing head with the events left in place.
INSTANTIATE_TEST_SUITE_P(
    Table, TamperedAccount,
    ::testing::Values(
        Tampering{"changedSealedRow",
                  "UPDATE secrets SET meta = substr(meta, 1, 30) || CASE substr(meta, 31, 1) "
                  "WHEN x'00' THEN x'01' ELSE x'00' END || substr(meta, 32) "
                  "WHERE folder_id = '%1' AND id = '%2'"},
        Tampering{"deletedEvent", "DELETE FROM event_log WHERE folder_id = '%1' AND position = 1"},
        Tampering{"editedEventTime", "UPDATE event_log SET time = '2001-01-01T00:00:00Z' "
                                     "WHERE folder_id = '%1' AND position = 2"},
        Tampering{"removedHead", "DELETE FROM event_heads WHERE folder_id = '%1'"}),
    [](const auto &info) { return std::string(info.param.name); });

// Pairs a change to a stored file with the kind of failure it must cause. Deleting is the one
// change in the table expected as Missing; the other three leave a file at the path and count as
// Corrupted.
struct FileTampering {
    const char *name;
    enum { Flip, Truncate, Delete, Swap } change;
    enum { Corrupted, Missing } expected;
};

class TamperedFile : public IntegrityChecks, public ::testing::WithParamInterface<FileTampering> {};

// Damages one of two stored files and expects a single failure that names it, while the other file
// passes. The expected path and name are read before the damage, because they describe the file as
// it was stored.
TEST_P(TamperedFile, TheCheckReportsTheFileByItsPath) {
    const QUuid victim =
        createdFile(mainFolder(), QByteArray(150 * 1024, 'v'), QStringLiteral("v"));
    const QUuid other = createdFile(mainFolder(), QByteArray(70 * 1024, 'o'), QStringLiteral("o"));
    const QString name = storedName(mainFolder(), victim);
    const QString path = storedPath(mainFolder(), victim, name);
    QFile file(path);
    switch (GetParam().change) {
    case FileTampering::Flip: {
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Offset 102400 lies well inside the 153600 bytes of content, away from both ends. Reading
        // the byte moves the position on by one, hence the second seek before writing. XOR with 1
        // changes the byte whatever its value.
        file.seek(100 * 1024);
        char byte = 0;
        file.getChar(&byte);
        file.seek(100 * 1024);
        file.putChar(char(byte ^ 0x01));
        // Closing flushes the buffered byte to disk; the check opens the file on its own and might
        // otherwise read the old content.
        file.close();
        break;
    }
    case FileTampering::Truncate:
        // Keeps the first 65546 bytes, ten more than 64 KiB, so the cut does not fall on a 64 KiB
        // boundary.
        ASSERT_TRUE(file.resize(64 * 1024 + 10));
        break;
    case FileTampering::Delete:
        ASSERT_TRUE(file.remove());
        break;
    case FileTampering::Swap:
        // QFile::copy refuses to overwrite, so the victim has to go first. What arrives is a
        // complete, undamaged file in the wrong place, which a check of the content's inner
        // consistency alone could accept.
        ASSERT_TRUE(file.remove());
        ASSERT_TRUE(
            QFile::copy(storedPath(mainFolder(), other, storedName(mainFolder(), other)), path));
        break;
    }

    const FileCheck check = checkFiles();
    EXPECT_TRUE(check.error.isEmpty()) << check.error.toStdString();
    const auto failures = check.all<FileIntegrityEvent_Failure>();
    ASSERT_EQ(failures.size(), 1u);
    const ExternalFile expectedFile{
        .folderId = folderText(), .secretId = AccountKeyring::idText(victim), .fileName = name};
    EXPECT_EQ(failures[0].field0, expectedFile);
    // Failures carry the path as folder id, secret id and stored name joined by forward slashes,
    // not as an absolute path on disk.
    const QString reported = expectedFile.folderId + u'/' + expectedFile.secretId + u'/' + name;
    if (GetParam().expected == FileTampering::Missing) {
        ASSERT_TRUE(failures[0].field1.is<IntegrityFailure_Missing>());
        EXPECT_EQ(failures[0].field1.as<IntegrityFailure_Missing>()->field0, reported);
    } else {
        const auto *corrupted = failures[0].field1.as<IntegrityFailure_Corrupted>();
        ASSERT_TRUE(corrupted);
        EXPECT_EQ(corrupted->path, reported);
        // The stored name doubles as the expected value: a corrupted file reports its own name as
        // expected and a different text of 64 characters as actual.
        EXPECT_EQ(corrupted->expected, name);
        EXPECT_NE(corrupted->actual, name);
        EXPECT_EQ(corrupted->actual.size(), 64);
    }
    ASSERT_FALSE(check.events.empty());
    EXPECT_TRUE(check.events.back().is<FileIntegrityEvent_Complete>());
    // A missing file is never closed, so only the other file counts, giving 1. A corrupted file is
    // still opened and closed like the intact one, giving 2.
    EXPECT_EQ(check.count<FileIntegrityEvent_CloseFile>(),
              GetParam().expected == FileTampering::Missing ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TamperedFile,
    ::testing::Values(FileTampering{"flippedByte", FileTampering::Flip, FileTampering::Corrupted},
                      FileTampering{"truncated", FileTampering::Truncate, FileTampering::Corrupted},
                      FileTampering{"deleted", FileTampering::Delete, FileTampering::Missing},
                      FileTampering{"swapped", FileTampering::Swap, FileTampering::Corrupted}),
    [](const auto &info) { return std::string(info.param.name); });

// Stops each check while it runs, through 125 for the folders and 126 for the files. The stream
// must end without a Complete event, so a caller can't take a stopped check for a finished one.
TEST_F(IntegrityChecks, StoppingEndsARunningCheckWithoutComplete) {
    addRowsThatDoNotOpen();
    const int64_t accountSink = start(119);
    // Receiving a first event shows that the check is under way before the stop is sent; stopping
    // earlier would test a check that had not begun.
    ASSERT_TRUE(next<FolderIntegrityEvent>(accountSink));
    EXPECT_EQ(call(125).action, CORELIB_ACTION_SUCCESS);
    const AccountCheck stopped = collect<FolderIntegrityEvent>(accountSink);
    EXPECT_TRUE(stopped.ended);
    EXPECT_TRUE(stopped.error.isEmpty());
    EXPECT_EQ(stopped.count<FolderIntegrityEvent_Complete>(), 0u);

    // A large file keeps the file check reading while the stop arrives.
    createdFile(mainFolder(), QByteArray(48 * 1024 * 1024, 'b'), QStringLiteral("big"));
    const int64_t fileSink = start(120);
    ASSERT_TRUE(next<FileIntegrityEvent>(fileSink));
    EXPECT_EQ(call(126).action, CORELIB_ACTION_SUCCESS);
    const FileCheck stoppedFiles = collect<FileIntegrityEvent>(fileSink);
    EXPECT_TRUE(stoppedFiles.ended);
    EXPECT_EQ(stoppedFiles.count<FileIntegrityEvent_Complete>(), 0u);

    // Stopping again, with nothing running, and signed out, still succeeds.
    EXPECT_EQ(call(125).action, CORELIB_ACTION_SUCCESS);
    EXPECT_EQ(call(126).action, CORELIB_ACTION_SUCCESS);
    // Call 117 signs the account out. The stop calls need no account, whereas starting a check
    // afterwards reports an error.
    ASSERT_EQ(call(117).action, CORELIB_ACTION_SUCCESS);
    EXPECT_EQ(call(125).action, CORELIB_ACTION_SUCCESS);
    EXPECT_EQ(call(126).action, CORELIB_ACTION_SUCCESS);
    const AccountCheck signedOut = checkAccount();
    EXPECT_EQ(signedOut.error, QStringLiteral("The account is not signed in."));
}

// Signing out must end a check without a stop call. The test asks for the end of the stream and
// for no Complete event, and leaves open whether an error text comes with it.
TEST_F(IntegrityChecks, SigningOutEndsARunningCheck) {
    addRowsThatDoNotOpen();
    const int64_t sink = start(119);
    ASSERT_TRUE(next<FolderIntegrityEvent>(sink));
    ASSERT_EQ(call(117).action, CORELIB_ACTION_SUCCESS);
    const AccountCheck ended = collect<FolderIntegrityEvent>(sink);
    EXPECT_TRUE(ended.ended);
    EXPECT_EQ(ended.count<FolderIntegrityEvent_Complete>(), 0u);
}

// Starts both checks before writing ten notes and a file to the same folder. A secret caught half
// written would show as a failure, so zero failures in both streams is the point here. The sinks
// are read one after the other, once the writing is done.
TEST_F(IntegrityChecks, BothChecksRunWhileSecretsAreCreated) {
    createdFile(mainFolder(), QByteArray(3 * 1024 * 1024, 'f'), QStringLiteral("f"));
    const int64_t accountSink = start(119);
    const int64_t fileSink = start(120);
    for (int i = 0; i < 10; ++i)
        created(mainFolder(), metaFor(SecretType::note, QStringLiteral("N%1").arg(i)),
                Secret_Note{.text = QStringLiteral("meanwhile")});
    createdFile(mainFolder(), QByteArray(1024, 'g'), QStringLiteral("g"));

    const AccountCheck folders = collect<FolderIntegrityEvent>(accountSink);
    const FileCheck files = collect<FileIntegrityEvent>(fileSink);
    for (const QString &error : {folders.error, files.error})
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(folders.count<FolderIntegrityEvent_Failure>(), 0u);
    EXPECT_EQ(files.count<FileIntegrityEvent_Failure>(), 0u);
    ASSERT_FALSE(folders.events.empty());
    ASSERT_FALSE(files.events.empty());
    EXPECT_TRUE(folders.events.back().is<FolderIntegrityEvent_Complete>());
    EXPECT_TRUE(files.events.back().is<FileIntegrityEvent_Complete>());
    // Every read of a large file reports at most once per MiB.
    EXPECT_LE(files.count<FileIntegrityEvent_ReadFile>(), 3u + 1u);
}

} // namespace
} // namespace reportstest::test_integrity
