// An account written by an earlier build, committed under tests/data, must
// keep opening with its password and read back whole: a change to the
// stored formats that would lock existing people out fails here. A format
// change adds a migration and this fixture keeps opening; it is never
// regenerated to make a failure go away.
#include "SecretCallsTest.h"

#include "RuntimeCalls.h"
#include "account/AccountStore.h"
#include "account/CoreAccount.h"
#include "ffi/api/types/EventLogs.h"
#include "ffi/api/types/SigninResult.h"
#include "ffi/api/types/SysMessage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <sodium.h>

#include <cstdio>

namespace secrettest::test_account_fixture {
namespace {

// AccountFixture opens the committed account with this password and FixtureWriter signs up with
// it, so changing it locks the test out of the existing fixture. The file content below is tied to
// the fixture in the same way.
const QString kFixturePassword = QStringLiteral("fixture password 1");
const QString kFileContent = QStringLiteral("The one stored file of the account fixture.\n");

struct StoredSecret {
    const char *id; // as the fixture stores it
    SecretType kind;
    const char *label;
    Secret secret;
};

// What the fixture holds, all in its default folder.
std::vector<StoredSecret> storedSecrets() {
    // Both sides use these rows: the reading test compares against them, and FixtureWriter creates
    // secrets from them. The writer ignores the ids here, because creation assigns new ones, which
    // it prints.
    return {
        {"0d19e0b9-d460-4fd3-9535-db8f964d1ed4", SecretType::note, "Shopping",
         Secret_Note{.text = QStringLiteral("milk\nbread")}},
        {"18c9e447-ad70-4966-8949-13f70391b59d", SecretType::account, "Mail",
         Secret_Account{.account = QStringLiteral("ada@example.org"),
                        .password = QStringLiteral("s3cret-Mail"),
                        .url = QStringLiteral("https://mail.example.org")}},
        {"46676e27-7e29-4924-8c4c-6b9b8a3c4f29", SecretType::list, "Codes",
         Secret_List{.items = {{QStringLiteral("door"), QStringLiteral("4711")},
                               {QStringLiteral("safe"), QStringLiteral("0815")}}}},
    };
}

// With TVM_TEST_DATA unset this becomes "/account"; SetUp prints the path when it does not find
// exactly one account there.
QString fixtureRoot() {
    return qEnvironmentVariable("TVM_TEST_DATA") + QStringLiteral("/account");
}

// Copies file by file and keeps relative paths: `files/a` below `from` ends up as `files/a` below
// `to`. Empty directories are not carried over. It stops at the first failure and leaves what was
// copied so far; since QFile::copy does not overwrite, an existing target counts as a failure.
bool copyTree(const QString &from, const QString &to) {
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target))
            return false;
        // QFile::copy takes over the permissions of the source, so files from a read-only checkout
        // would otherwise be unwritable for the account that opens them.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

// SetUp replaces that of the base without calling it, so nothing is signed up and `signedIn` stays
// empty until the test fills it. TearDown is still the inherited one.
class AccountFixture : public SecretCallsTest {
protected:
    // Opens the committed account instead of signing up a new one.
    void SetUp() override {
        ASSERT_GE(sodium_init(), 0);
        ASSERT_TRUE(documents.isValid());
        runtime.host().setPost(&HostMailbox::post);
        application = tvmcore::CoreApplication::open(documents.path());
        ASSERT_TRUE(runtime.log().open(application->logDirectory()));
        runtime.setApplication(application);
        // The folder name is the account's address, which is why no address is written down in the
        // test.
        const QStringList addresses =
            QDir(fixtureRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        ASSERT_EQ(addresses.size(), 1) << fixtureRoot().toStdString();
        address = addresses.front();
        const tvmcore::AccountStore store(application->root());
        ASSERT_TRUE(QDir().mkpath(store.accountsDirectory()));
        // The account is opened from a copy in the temporary directory, so signing in and reading
        // cannot alter the committed files. The copy has to be in place before the first sign-in.
        ASSERT_TRUE(
            copyTree(fixtureRoot() + QLatin1Char('/') + address, store.directoryOf(address)));
        account = runtime.handles().adopt(std::make_shared<tvmcore::CoreAccount>(runtime.pool()));
    }

    // Returns the raw reply, because the test needs the refusal's text from one attempt and the
    // decoded result from the other.
    Message signInWith(const QString &password) {
        return call(116, [&](WireWriter &w) {
            w.writeText(address);
            w.writeText(password);
        });
    }

    QString address;
};

TEST_F(AccountFixture, OpensWithItsPasswordAndReadsBackWhole) {
    // The wrong password goes first, to show that the later success depends on the right one.
    EXPECT_EQ(signInWith(QStringLiteral("not the password")).text(),
              QStringLiteral("The password is not correct."));
    // The second attempt gets an account object of its own, so it does not build on state left by
    // the refused one.
    account = runtime.handles().adopt(std::make_shared<tvmcore::CoreAccount>(runtime.pool()));
    const auto signIn = result<SigninResult>(signInWith(kFixturePassword));
    ASSERT_TRUE(signIn.is<SigninResult_Success>());
    // folderFlagged() searches `signedIn`, so this has to be set before the lookup below.
    signedIn = signIn.as<SigninResult_Success>()->field0;
    EXPECT_EQ(signedIn.account.name, QStringLiteral("Fixture"));
    ASSERT_EQ(signedIn.folders.size(), 4u);
    const Summary &folder = folderFlagged(1);

    for (const StoredSecret &expected : storedSecrets()) {
        const SecretData data = stored(folder, QUuid(QLatin1String(expected.id)));
        EXPECT_EQ(data.meta.kind, expected.kind) << expected.label;
        EXPECT_EQ(data.meta.label, QLatin1String(expected.label));
        EXPECT_EQ(data.secret, expected.secret) << expected.label;
    }
    // The file is kept out of the table and checked by field, and its content through a download.
    const QUuid fileId(QStringLiteral("9ac8dc85-b6f7-4cf0-8e50-313099dca91b"));
    const SecretData file = stored(folder, fileId);
    ASSERT_TRUE(file.secret.is<Secret_File>());
    // From here on this local hides the stored() method, so further secrets have to be read above
    // it.
    const auto *stored = file.secret.as<Secret_File>();
    EXPECT_EQ(stored->name, QStringLiteral("fixture.txt"));
    // Counted in UTF-8 bytes, as the file is stored, not in QString characters.
    EXPECT_EQ(stored->size, uint64_t(kFileContent.toUtf8().size()));
    // Stored under the SHA-256 of its content, and decrypted whole.
    const QString storedName = QString::fromLatin1(stored->checksum.toHex());
    EXPECT_EQ(result<QByteArray>(download(folder, fileId, storedName)), kFileContent.toUtf8());

    const auto events = result<EventLogs>(call(93, [&](WireWriter &w) {
        tvm::wire::write(w, folder);
        tvm::wire::write(w, std::optional<bool>());
    }));
    // Five is one for the log's start, three for the secrets of the table and one for the file.
    EXPECT_GE(events.events.size(), 5u); // the log's start and each secret

    const auto messages = result<std::vector<std::pair<QString, SysMessage>>>(call(95));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front().first, QStringLiteral("fixture"));
    EXPECT_EQ(messages.front().second.title, QStringLiteral("Fixture message"));
}

// Writes a new fixture into the folder TVM_WRITE_ACCOUNT_FIXTURE names; run
// by hand only, and only for a new fixture beside the old ones.
class FixtureWriter : public SecretCallsTest {
protected:
    // Skipping returns from SetUp at once and keeps the test body from running, so an ordinary run
    // writes nothing.
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("TVM_WRITE_ACCOUNT_FIXTURE"))
            GTEST_SKIP() << "writes a fixture only when asked to";
        ASSERT_GE(sodium_init(), 0);
        runtime.host().setPost(&HostMailbox::post);
        application = tvmcore::CoreApplication::open(documents.path());
        ASSERT_TRUE(runtime.log().open(application->logDirectory()));
        // Set before the sign-up, so the description is already there when the account is created.
        application->setDeviceDescription(QStringLiteral(R"({"computerName":"fixture"})"));
        runtime.setApplication(application);
        account = runtime.handles().adopt(std::make_shared<tvmcore::CoreAccount>(runtime.pool()));
        signedIn = result<SignInResponse>(call(118, [](WireWriter &w) {
            runtimecalls::writeSignUp(w, QStringLiteral("Fixture"), kFixturePassword);
        }));
    }
};

TEST_F(FixtureWriter, WritesTheAccountFixture) {
    const Summary &folder = folderFlagged(1);
    // The ids are printed without braces, the form in which storedSecrets() and the file check
    // write them.
    for (const StoredSecret &secret : storedSecrets())
        std::printf("%s %s\n", secret.label,
                    qPrintable(created(folder, metaFor(secret.kind, QLatin1String(secret.label)),
                                       secret.secret)
                                   .toString(QUuid::WithoutBraces)));
    const QUuid file =
        created(folder, metaFor(SecretType::file, QStringLiteral("Fixture file")),
                newFile(sourceFile(kFileContent.toUtf8(), QStringLiteral("fixture.txt")),
                        QStringLiteral("fixture.txt")));
    std::printf("file %s\n", qPrintable(file.toString(QUuid::WithoutBraces)));
    // This is the one message that the reading test expects to find, under the same key and title.
    ASSERT_EQ(call(81,
                   [](WireWriter &w) {
                       w.writeText(QStringLiteral("fixture"));
                       tvm::wire::write(
                           w, SysMessage{.created = QStringLiteral("2026-01-01T00:00:00Z"),
                                         .title = QStringLiteral("Fixture message")});
                   })
                  .action,
              CORELIB_ACTION_SUCCESS);
    // Signing out first means that the folder is copied with no session open on it. `signedIn`
    // keeps the address, so accountDirectory() still works afterwards.
    ASSERT_EQ(call(117).action, CORELIB_ACTION_SUCCESS);
    const QString address = signedIn.account.address;
    // The copy goes into a subfolder named after the address, the layout AccountFixture reads. A
    // file already present there makes copyTree fail instead of being replaced.
    ASSERT_TRUE(copyTree(accountDirectory(), qEnvironmentVariable("TVM_WRITE_ACCOUNT_FIXTURE") +
                                                 QLatin1Char('/') + address));
}

} // namespace
} // namespace secrettest::test_account_fixture
