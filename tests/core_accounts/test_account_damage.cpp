// Damaged account files give a clear error and lose nothing; nothing secret
// reaches the disk in the clear, nor stderr; files are the owner's alone.
#include "AccountTestSupport.h"

#include "account/AccountHeader.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace accounttest::test_account_damage {
namespace {

const QString kDamagedHeader = QStringLiteral("The account's header file is damaged.");
const QString kDamagedDatabase = QStringLiteral("The account's database is damaged.");

QByteArray firstWrappedFolderKey(const QString &databasePath) {
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &db, SQLITE_OPEN_READONLY,
                    nullptr);
    QByteArray blob;
    {
        SqlStatement query(db, "SELECT wrapped_key FROM folders ORDER BY position LIMIT 1");
        if (query.step())
            blob = query.blob(0);
    }
    sqlite3_close(db);
    return blob;
}

void flipByteAt(QByteArray &bytes, qsizetype at) {
    bytes[at] = char(bytes[at] ^ 0x20);
}

struct Damage {
    const char *what;
    // Changes the files of the account in `dir`.
    std::function<void(const QString &dir)> apply;
    QString message;
};

class DamagedAccount : public AccountTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedAccount, SignInFailsClearlyAndTheFilesStay) {
    const QString address = signedOutAccount();
    const QString dir = accountDir(address);
    GetParam().apply(dir);
    const QByteArray header = readAll(AccountStore::headerPath(dir));
    const QByteArray database = readAll(AccountStore::databasePath(dir));

    EXPECT_EQ(errorOf([&] { AccountSession::signIn(store(), address, kPassword); }),
              GetParam().message);
    EXPECT_EQ(readAll(AccountStore::headerPath(dir)), header);
    EXPECT_EQ(readAll(AccountStore::databasePath(dir)), database);
}

void editHeader(const QString &dir, const std::function<void(AccountHeader &)> &edit) {
    AccountHeader header = AccountHeader::load(AccountStore::headerPath(dir));
    edit(header);
    writeAll(AccountStore::headerPath(dir), header.serialize()); // with a matching checksum
}

void editFile(const QString &path, const std::function<void(QByteArray &)> &edit) {
    QByteArray bytes = readAll(path);
    edit(bytes);
    writeAll(path, bytes);
}

const Damage kDamages[] = {
    {"HeaderTruncated",
     [](const QString &dir) {
         editFile(AccountStore::headerPath(dir), [](QByteArray &b) { b.truncate(b.size() / 2); });
     },
     kDamagedHeader},
    {"HeaderEmpty", [](const QString &dir) { writeAll(AccountStore::headerPath(dir), {}); },
     kDamagedHeader},
    {"HeaderBitFlippedInTheMiddle",
     [](const QString &dir) {
         editFile(AccountStore::headerPath(dir),
                  [](QByteArray &b) { flipByteAt(b, b.size() / 2); });
     },
     kDamagedHeader},
    {"HeaderBitFlippedInTheWrappedKey",
     [](const QString &dir) {
         editFile(AccountStore::headerPath(dir),
                  [](QByteArray &b) { flipByteAt(b, b.indexOf("\"wrappedKey\"") + 20); });
     },
     kDamagedHeader},
    {"HeaderAsksForAbsurdMemory",
     [](const QString &dir) {
         editHeader(dir, [](AccountHeader &h) { h.generations[0].kdf.memLimit = 1ull << 40; });
     },
     kDamagedHeader},
    {"HeaderOfAnotherAddress",
     [](const QString &dir) {
         editHeader(dir, [](AccountHeader &h) {
             h.address = QStringLiteral("0x") + QString(40, QLatin1Char('a'));
         });
     },
     kDamagedHeader},
    {"HeaderWrappedKeyReplacedConsistently",
     [](const QString &dir) {
         editHeader(dir, [](AccountHeader &h) { flipByteAt(h.generations[0].wrappedKey, 30); });
     },
     QStringLiteral("The password is not correct.")},
    {"DatabaseTruncated",
     [](const QString &dir) {
         editFile(AccountStore::databasePath(dir), [](QByteArray &b) { b.truncate(b.size() / 2); });
     },
     kDamagedDatabase},
    {"DatabaseEmpty", [](const QString &dir) { writeAll(AccountStore::databasePath(dir), {}); },
     kDamagedDatabase},
    {"DatabaseHeaderOverwritten",
     [](const QString &dir) {
         editFile(AccountStore::databasePath(dir),
                  [](QByteArray &b) { b.replace(0, 16, QByteArray(16, 'x')); });
     },
     kDamagedDatabase},
    {"DatabaseFolderKeyBitFlipped",
     [](const QString &dir) {
         const QByteArray wrapped = firstWrappedFolderKey(AccountStore::databasePath(dir));
         editFile(AccountStore::databasePath(dir), [&](QByteArray &b) {
             const qsizetype at = b.indexOf(wrapped);
             ASSERT_GE(at, 0);
             flipByteAt(b, at + wrapped.size() / 2);
         });
     },
     kDamagedDatabase},
    {"DatabaseMissing", [](const QString &dir) { QFile::remove(AccountStore::databasePath(dir)); },
     QStringLiteral("The account's database is missing.")},
};

INSTANTIATE_TEST_SUITE_P(Cases, DamagedAccount, ::testing::ValuesIn(kDamages),
                         [](const auto &info) { return std::string(info.param.what); });

using AtRest = AccountTest;

TEST_F(AtRest, NothingSecretIsStoredInTheClearOrWrittenToStderr) {
    const QString changed = QStringLiteral("second-password-5981");
    const QByteArray label = "Zebra crossing label";
    const QByteArray body = "hunter2 body of the secret";
    ::testing::internal::CaptureStderr();
    {
        auto session = signUp();
        const QString address = session->account().address;
        addSecret(*session, session->folders().at(0).id, QString::fromUtf8(label), body);
        session->changePassword(changed);
        session->changeCipher(changed, Cipher::xChaCha20Poly1305, KeyDerivation::balloonHash);
        session->signOut();
        errorOf([&] { AccountSession::signIn(store(), address, kPassword); });
        ASSERT_TRUE(AccountSession::signIn(store(), address, changed));
    }
    const std::string stderrText = ::testing::internal::GetCapturedStderr();

    const QList<QByteArray> secrets{kPassword.toUtf8(), changed.toUtf8(), label, body,
                                    "Documents",        "Authenticator",  "desk"};
    for (const QString &path : filesBelow(root())) {
        const QByteArray content = readAll(path);
        for (const QByteArray &secret : secrets)
            EXPECT_FALSE(content.contains(secret)) << path.toStdString() << ": " << secret.data();
    }
    for (const QByteArray &secret : secrets)
        EXPECT_EQ(stderrText.find(secret.toStdString()), std::string::npos) << secret.data();
}

TEST_F(AtRest, FoldersAndFilesAreTheOwnersAlone) {
    auto session = signUp();
    addSecret(*session, session->folders().at(0).id, QStringLiteral("x"), "y");
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    for (const QString &path : filesBelow(store().accountsDirectory())) {
        const auto permissions =
            QFileInfo(path).permissions() &
            ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        EXPECT_EQ(permissions, ownerOnly) << path.toStdString();
    }
    for (const QString &dir : {store().accountsDirectory(), session->directory()}) {
        const auto permissions =
            QFileInfo(dir).permissions() &
            ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        EXPECT_EQ(permissions, ownerOnly | QFileDevice::ExeOwner) << dir.toStdString();
    }
}

} // namespace
} // namespace accounttest::test_account_damage
