// Sign-up, sign-in and sign-out, and the account-wide operations of a
// signed-in account, on real files.
#include "AccountTestSupport.h"

#include "account/AccountAddress.h"
#include "account/AccountLock.h"
#include "account/FolderTable.h"

#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace accounttest::test_account_lifecycle {
namespace {

using Lifecycle = AccountTest;

TEST_F(Lifecycle, SignUpAnswersTheAccountAndSignInFindsItAgain) {
    auto session = signUp();
    const SignInResponse created = session->response();

    EXPECT_TRUE(AccountAddress::isValid(created.account.address));
    EXPECT_EQ(created.account.name, QStringLiteral("Ada"));
    ASSERT_EQ(created.folders.size(), 4u);
    const std::vector<std::pair<QString, uint64_t>> expected{
        {QStringLiteral("Documents"), 1},
        {QStringLiteral("Archive"), 4},
        {QStringLiteral("Authenticator"), 8 | 128},
        {QStringLiteral("Contacts"), 16}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(created.folders[i].name, expected[i].first);
        EXPECT_EQ(created.folders[i].flags, expected[i].second);
        EXPECT_EQ(created.folders[i].cipher, Cipher::xChaCha20Poly1305);
        EXPECT_EQ(created.folders[i].kdf, KeyDerivation::argon2Id);
    }
    ASSERT_EQ(created.devices.size(), 1u);
    EXPECT_EQ(created.currentDevice.publicId, created.devices[0].publicId);
    EXPECT_EQ(created.currentDevice.deviceInfo, request().deviceInfo);
    EXPECT_TRUE(created.servers.empty());
    EXPECT_EQ(created.documentCount.vaults.size(), 4u);
    EXPECT_EQ(created.messageCount, SysMessageCount{});

    addSecret(*session, created.folders[0].id, QStringLiteral("Door code"), "1234");
    session->signOut();
    EXPECT_FALSE(session->isSignedIn());

    auto again = AccountSession::signIn(store(), created.account.address, kPassword);
    ASSERT_TRUE(again);
    const SignInResponse opened = again->response();
    EXPECT_EQ(opened.account, created.account);
    EXPECT_EQ(opened.folders, created.folders);
    EXPECT_EQ(opened.currentDevice.publicId, created.currentDevice.publicId);
    EXPECT_EQ(opened.documentCount.vaults[0].count, 1u);
    EXPECT_EQ(opened.documentCount.favorites, 1u);
    ASSERT_EQ(opened.documentCount.kinds.size(), 1u);
    EXPECT_EQ(opened.documentCount.kinds[0].kind, tvm::enumIndex(SecretType::note) + 1);
    ASSERT_EQ(opened.documentCount.tags.size(), 1u);
    EXPECT_EQ(opened.documentCount.tags[0].name, QStringLiteral("work"));
    EXPECT_EQ(listed(), std::vector<AccountInfo>{created.account});
}

TEST_F(Lifecycle, AccountDataNamesTheKeyThatGivesTheAddress) {
    auto session = signUp();
    const AccountData data = session->accountData();
    EXPECT_EQ(AccountAddress::fromPublicKey(QByteArray::fromHex(data.publicKey.toLatin1())),
              data.account.address);
    EXPECT_EQ(data.deviceId, session->response().currentDevice.publicId);
    EXPECT_EQ(session->identityFolder().cipher, Cipher::xChaCha20Poly1305);
    EXPECT_EQ(session->identityFolder().kdf, KeyDerivation::argon2Id);
}

TEST_F(Lifecycle, WrongPasswordFailsClearlyAndChangesNothing) {
    const QString address = signedOutAccount();
    const QString dir = accountDir(address);
    const QByteArray header = readAll(AccountStore::headerPath(dir));
    const QByteArray database = readAll(AccountStore::databasePath(dir));

    EXPECT_EQ(errorOf([&] { AccountSession::signIn(store(), address, QStringLiteral("nope")); }),
              QStringLiteral("The password is not correct."));
    EXPECT_EQ(readAll(AccountStore::headerPath(dir)), header);
    EXPECT_EQ(readAll(AccountStore::databasePath(dir)), database);
    // The failed attempt released its lock.
    EXPECT_TRUE(AccountSession::signIn(store(), address, kPassword));
}

TEST_F(Lifecycle, SecondSignInIsLockedUntilTheFirstSignsOut) {
    auto first = signUp();
    const QString address = first->account().address;
    EXPECT_EQ(AccountSession::signIn(store(), address, kPassword), nullptr);

    // The lock is the operating system's, so another window sees it too.
    const QString lockPath = accountDir(address) + QLatin1Char('/') + AccountLock::kFileName;
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);

    first->signOut();
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::flock(fd, LOCK_UN);
    ::close(fd);
    EXPECT_TRUE(AccountSession::signIn(store(), address, kPassword));
}

TEST_F(Lifecycle, ReleasingTheSessionSignsOut) {
    const QString address = signedOutAccount();
    { auto held = AccountSession::signIn(store(), address, kPassword); }
    EXPECT_TRUE(AccountSession::signIn(store(), address, kPassword));
}

TEST_F(Lifecycle, CallsAfterSignOutFail) {
    auto session = signUp();
    session->signOut();
    EXPECT_EQ(errorOf([&] { session->folders(); }),
              QStringLiteral("The account is not signed in."));
    EXPECT_EQ(errorOf([&] { session->changePassword(QStringLiteral("x")); }),
              QStringLiteral("The account is not signed in."));
}

TEST_F(Lifecycle, ChangedPasswordIsTheOnlyOneThatOpens) {
    auto session = signUp();
    const QString address = session->account().address;
    const QString changed = QStringLiteral("a brand new password");
    session->changePassword(changed);
    EXPECT_TRUE(session->verify(changed));
    EXPECT_FALSE(session->verify(kPassword));
    session->signOut();

    EXPECT_EQ(errorOf([&] { AccountSession::signIn(store(), address, kPassword); }),
              QStringLiteral("The password is not correct."));
    auto again = AccountSession::signIn(store(), address, changed);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->folders().size(), 4u);
}

TEST_F(Lifecycle, VerifyAnswersOnlyForTheAccountPassword) {
    auto session = signUp();
    EXPECT_TRUE(session->verify(kPassword));
    for (const QString &other : {QString(), QStringLiteral("correct horse battery stapl"),
                                 kPassword + QLatin1Char(' '), kPassword.toUpper()})
        EXPECT_FALSE(session->verify(other)) << other.toStdString();
}

TEST_F(Lifecycle, RenameReachesTheListAndTheNextSignIn) {
    auto session = signUp();
    const QString address = session->account().address;
    const SyncResult sync = session->rename(QStringLiteral("Ada L."));
    EXPECT_TRUE(sync.remotes.empty());
    EXPECT_EQ(session->accountData().account.name, QStringLiteral("Ada L."));
    EXPECT_EQ(listed().at(0).name, QStringLiteral("Ada L."));
    EXPECT_FALSE(errorOf([&] { session->rename(QStringLiteral("  ")); }).isEmpty());
    session->signOut();
    EXPECT_EQ(AccountSession::signIn(store(), address, kPassword)->account().name,
              QStringLiteral("Ada L."));
}

TEST_F(Lifecycle, DeletedAccountIsGoneAndLeavesNoLock) {
    auto kept = signUp();
    auto doomed = signUp();
    const QString address = doomed->account().address;
    doomed->deleteAccount();

    EXPECT_FALSE(doomed->isSignedIn());
    EXPECT_FALSE(QFileInfo::exists(accountDir(address)));
    EXPECT_EQ(listed(), std::vector<AccountInfo>{kept->account()});
    EXPECT_EQ(errorOf([&] { AccountSession::signIn(store(), address, kPassword); }),
              QStringLiteral("There is no account with this address on this device."));
}

TEST_F(Lifecycle, ADamagedAccountIsLeftOutOfTheListAndCounted) {
    auto kept = signUp();
    const QString damaged = signedOutAccount();
    writeAll(AccountStore::headerPath(accountDir(damaged)), "{");
    int unreadable = 0;
    EXPECT_EQ(listed(&unreadable), std::vector<AccountInfo>{kept->account()});
    EXPECT_EQ(unreadable, 1);
}

TEST_F(Lifecycle, CompactKeepsEverything) {
    auto session = signUp();
    const QUuid folder = session->folders().at(0).id;
    const QUuid secret = addSecret(*session, folder, QStringLiteral("x"), "kept");
    session->compact();
    EXPECT_EQ(readBody(*session, folder, secret), QByteArray("kept"));
}

TEST_F(Lifecycle, AddressesThatAreNotAccountsNeverBecomePaths) {
    signedOutAccount();
    for (const QString &address :
         {QString(), QStringLiteral(".."), QStringLiteral("../accounts"),
          QStringLiteral("0x") + QString(40, QLatin1Char('0')),
          QStringLiteral("0X") + QString(40, QLatin1Char('a')),
          QStringLiteral("0x") + QString(39, QLatin1Char('a')) + QStringLiteral("/")})
        EXPECT_EQ(errorOf([&] { AccountSession::signIn(store(), address, kPassword); }),
                  QStringLiteral("There is no account with this address on this device."))
            << address.toStdString();
}

struct BadSignUp {
    const char *what;
    std::function<void(AccountCreation::Request &)> change;
};

class SignUpValidation : public AccountTest, public ::testing::WithParamInterface<BadSignUp> {};

TEST_P(SignUpValidation, RefusesAndLeavesNothingBehind) {
    AccountCreation::Request bad = request();
    GetParam().change(bad);
    EXPECT_FALSE(errorOf([&] { AccountCreation::signUp(store(), bad); }).isEmpty());
    EXPECT_TRUE(filesBelow(root()).isEmpty());
    EXPECT_TRUE(listed().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignUpValidation,
    ::testing::Values(BadSignUp{"EmptyName", [](auto &r) { r.accountName = QStringLiteral(" "); }},
                      BadSignUp{"EmptyPassword", [](auto &r) { r.password.clear(); }},
                      BadSignUp{"EmptyFolder", [](auto &r) { r.archiveFolderName.clear(); }}),
    [](const auto &info) { return std::string(info.param.what); });

} // namespace
} // namespace accounttest::test_account_lifecycle
