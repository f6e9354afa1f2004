// Keys and ciphers: what binds a sealed value, cipher and key-derivation
// changes, and their crash safety.
#include "AccountTestSupport.h"

#include "account/AccountHeader.h"
#include "app/KnownAnswers.h"
#include "crypto/Aead.h"
#include "crypto/KdfParameters.h"
#include "crypto/PasswordKdf.h"
#include "crypto/RandomPool.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <set>

namespace accounttest::test_account_keys {
namespace {

TEST(SealedValues, OpenOnlyWhereAndHowTheyWereSealed) {
    ASSERT_GE(sodium_init(), 0);
    AccountKeyring keys(SecureBuffer::random(Aead::kKeyBytes), Cipher::xChaCha20Poly1305);
    const QUuid folder = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    keys.addFolderKey(folder, Cipher::xChaCha20Poly1305, SecureBuffer::random(Aead::kKeyBytes));
    keys.addFolderKey(other, Cipher::xChaCha20Poly1305, SecureBuffer::random(Aead::kKeyBytes));
    const QString f = AccountKeyring::idText(folder);
    const QString o = AccountKeyring::idText(other);
    const QByteArray sealed = keys.seal(SealedFields::kSecretBody, f, QStringLiteral("s1"), "pin");

    EXPECT_EQ(keys.open(SealedFields::kSecretBody, f, QStringLiteral("s1"), sealed).view(),
              QByteArrayView("pin"));
    const std::vector<std::function<void()>> misplaced{
        [&] { keys.open(SealedFields::kSecretBody, f, QStringLiteral("s2"), sealed); },
        [&] { keys.open(SealedFields::kSecretMeta, f, QStringLiteral("s1"), sealed); },
        [&] { keys.open(SealedFields::kSecretBody, o, QStringLiteral("s1"), sealed); },
        [&] {
            QByteArray flipped = sealed;
            flipped[flipped.size() - 1] = char(flipped.back() ^ 1);
            keys.open(SealedFields::kSecretBody, f, QStringLiteral("s1"), flipped);
        },
    };
    for (const auto &open : misplaced)
        EXPECT_EQ(errorOf(open), QStringLiteral("A stored value of the account is damaged."));

    keys.wipe();
    EXPECT_EQ(errorOf([&] { keys.seal(SealedFields::kSecretBody, f, QStringLiteral("s1"), "x"); }),
              QStringLiteral("The account is not signed in."));
}

// Records open into ordinary memory (a guarded allocation per record made
// imports and syncs several times slower); keys and saved passwords stay
// guarded, and a copy keeps the memory of its original.
TEST(SealedValues, RecordsOpenIntoOrdinaryMemoryAndKeysIntoGuarded) {
    ASSERT_GE(sodium_init(), 0);
    AccountKeyring keys(SecureBuffer::random(Aead::kKeyBytes), Cipher::xChaCha20Poly1305);
    const QUuid folder = QUuid::createUuid();
    keys.addFolderKey(folder, Cipher::xChaCha20Poly1305, SecureBuffer::random(Aead::kKeyBytes));
    const QString f = AccountKeyring::idText(folder);
    using Memory = SecureBuffer::Memory;
    const std::vector<std::pair<SealedField, Memory>> fields{
        {SealedFields::kSecretMeta, Memory::Ordinary},
        {SealedFields::kSecretBody, Memory::Ordinary},
        {SealedFields::kEventSnapshot, Memory::Ordinary},
        {SealedFields::kIdentityKey, Memory::Guarded},
        {SealedFields::kSavedFolderPassword, Memory::Guarded},
    };
    for (const auto &[field, memory] : fields) {
        const QByteArray sealed = keys.seal(field, f, QStringLiteral("id"), "value");
        const SecureBuffer opened = keys.open(field, f, QStringLiteral("id"), sealed);
        EXPECT_EQ(opened.view(), QByteArrayView("value")) << field.table;
        EXPECT_EQ(opened.memory(), memory) << field.table;
        EXPECT_EQ(opened.clone().memory(), memory) << field.table;
    }
}

// Nonces and salts come from a block drawn ahead: no two values may share
// bytes, not even in a process forked after the block was drawn.
TEST(SealedValues, NoncesNeverRepeatNotEvenAcrossAFork) {
    ASSERT_GE(sodium_init(), 0);
    using Nonce = std::array<uint8_t, 24>;
    std::set<Nonce> seen;
    for (int i = 0; i < 1000; ++i) {
        Nonce nonce{};
        RandomPool::fill(nonce.data(), nonce.size());
        EXPECT_TRUE(seen.insert(nonce).second) << "draw " << i;
    }

    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Nonce nonce{};
        RandomPool::fill(nonce.data(), nonce.size());
        const bool sent = ::write(channel[1], nonce.data(), nonce.size()) == ssize_t(nonce.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    Nonce parent{};
    RandomPool::fill(parent.data(), parent.size());
    Nonce fromChild{};
    const ssize_t got = ::read(channel[0], fromChild.data(), fromChild.size());
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(got, ssize_t(fromChild.size()));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(fromChild, parent);
    EXPECT_FALSE(seen.contains(fromChild));
}

TEST(SealedValues, AValueNeverOpensUnderTheOtherCipher) {
    ASSERT_GE(sodium_init(), 0);
    if (!Aead::isAvailable(Cipher::aesGcm256))
        GTEST_SKIP() << "no AES instructions on this processor";
    const SecureBuffer key = SecureBuffer::random(Aead::kKeyBytes);
    const QByteArray sealed = Aead::seal(Cipher::aesGcm256, key, "value", "ad");
    EXPECT_TRUE(Aead::open(Cipher::aesGcm256, key, sealed, "ad"));
    EXPECT_FALSE(Aead::open(Cipher::xChaCha20Poly1305, key, sealed, "ad"));
    EXPECT_EQ(errorOf([&] { Aead::seal(Cipher::x25519, key, "value", "ad"); }),
              QStringLiteral("X25519 is not a cipher that can encrypt an account."));
}

// The tests that compare the fast profile with the real one: a build of the
// tests without it (-DTVM_KDF_TEST_PROFILE=OFF) skips them.
#define TVM_NEEDS_FAST_KDF_PROFILE()                                                              \
    if (!KdfParameters::testProfileBuiltIn())                                                     \
    GTEST_SKIP() << "this build has no fast key-derivation profile (TVM_KDF_TEST_PROFILE is OFF)"

TEST(KdfProfile, DefaultIsSlowAndTheFastProfileNeedsTheSetting) {
    TVM_NEEDS_FAST_KDF_PROFILE();
    ASSERT_GE(sodium_init(), 0);
    const QByteArray saved = qgetenv("TVM_KDF_PROFILE");
    qunsetenv("TVM_KDF_PROFILE");
    const KdfParameters standard = KdfParameters::fresh(KeyDerivation::argon2Id);
    qputenv("TVM_KDF_PROFILE", "test");
    const KdfParameters fast = KdfParameters::fresh(KeyDerivation::argon2Id);
    if (saved.isNull())
        qunsetenv("TVM_KDF_PROFILE");
    else
        qputenv("TVM_KDF_PROFILE", saved);

    EXPECT_EQ(standard.opsLimit, crypto_pwhash_OPSLIMIT_MODERATE);
    EXPECT_EQ(standard.memLimit, crypto_pwhash_MEMLIMIT_MODERATE);
    EXPECT_LT(fast.memLimit, standard.memLimit);
    EXPECT_NE(standard.salt, fast.salt);
}

// Sets an environment variable for one scope and puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char *name, const char *value) : _name(name), _saved(qgetenv(name)) {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedEnvironment() {
        if (_saved.isNull())
            qunsetenv(_name);
        else
            qputenv(_name, _saved);
    }

private:
    const char *_name;
    QByteArray _saved;
};

TEST(KdfProfile, OnlyTheActiveProfilesCostsMeetTheFloor) {
    TVM_NEEDS_FAST_KDF_PROFILE();
    ASSERT_GE(sodium_init(), 0);
    for (KeyDerivation algorithm : tvm::enumValues<KeyDerivation>()) {
        KdfParameters fast;
        {
            const ScopedEnvironment profile("TVM_KDF_PROFILE", "test");
            fast = KdfParameters::fresh(algorithm);
            EXPECT_TRUE(fast.meetsFloor());
        }
        const ScopedEnvironment profile("TVM_KDF_PROFILE", nullptr);
        const KdfParameters standard = KdfParameters::fresh(algorithm);
        EXPECT_TRUE(standard.meetsFloor());
        EXPECT_FALSE(fast.meetsFloor());
        EXPECT_TRUE(fast.isPlausible()) << "a weak key must still open";
        KdfParameters fewerPasses = standard;
        fewerPasses.opsLimit -= 1;
        EXPECT_FALSE(fewerPasses.meetsFloor());
    }
}

TEST_F(AccountTest, AKeyWrappedBelowTheFloorIsWrappedAgainAtSignIn) {
    TVM_NEEDS_FAST_KDF_PROFILE();
    // Made under the fast profile, then opened where the floor is today's
    // production cost: the account opens and its header no longer holds the
    // weak wrapping.
    const QString address = signedOutAccount();
    const QString headerPath = AccountStore::headerPath(accountDir(address));
    const KdfParameters weak = AccountHeader::load(headerPath).generations.at(0).kdf;
    const ScopedEnvironment profile("TVM_KDF_PROFILE", nullptr);
    ASSERT_FALSE(weak.meetsFloor());
    {
        auto session = AccountSession::signIn(store(), address, kPassword);
        ASSERT_TRUE(session);
        EXPECT_EQ(session->keyFloor(), AccountSession::KeyFloor::Rewrapped);
        EXPECT_EQ(session->folders().size(), 4u);
    }
    const AccountHeader header = AccountHeader::load(headerPath);
    ASSERT_EQ(header.generations.size(), 1u);
    const KdfParameters strong = header.generations.front().kdf;
    EXPECT_TRUE(strong.meetsFloor());
    EXPECT_EQ(strong.opsLimit, crypto_pwhash_OPSLIMIT_MODERATE);
    EXPECT_NE(strong.salt, weak.salt);

    auto again = AccountSession::signIn(store(), address, kPassword);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->keyFloor(), AccountSession::KeyFloor::Met);
    again->signOut();
    EXPECT_EQ(errorOf([&] { AccountSession::signIn(store(), address, QStringLiteral("x")); }),
              QStringLiteral("The password is not correct."));
}

TEST(KnownAnswers, TheKeysAndFormatsOfTodayStillComeOut) {
    // A failure names the check: a change that would lock existing accounts
    // out, or write what older builds cannot read, must not pass silently.
    ASSERT_GE(sodium_init(), 0);
    EXPECT_EQ(KnownAnswers::firstFailure(), QString());
}

TEST(KdfProfile, EachAlgorithmDependsOnPasswordAndSalt) {
    ASSERT_GE(sodium_init(), 0);
    for (KeyDerivation algorithm : tvm::enumValues<KeyDerivation>()) {
        const KdfParameters parameters = KdfParameters::fresh(algorithm);
        KdfParameters resalted = parameters;
        resalted.salt = KdfParameters::fresh(algorithm).salt;
        const SecureBuffer password = SecureBuffer::fromText(kPassword);
        const SecureBuffer key = PasswordKdf::derive(parameters, password);
        EXPECT_TRUE(key.equals(PasswordKdf::derive(parameters, password)));
        EXPECT_FALSE(key.equals(PasswordKdf::derive(resalted, password)));
        EXPECT_FALSE(key.equals(PasswordKdf::derive(parameters, SecureBuffer::fromText("x"))));
    }
}

struct CipherCase {
    const char *what;
    Cipher cipher;
    std::optional<KeyDerivation> kdf;
};

class CipherChangeTest : public AccountTest, public ::testing::WithParamInterface<CipherCase> {};

TEST_P(CipherChangeTest, EveryValueStillOpensUnderTheNewCipher) {
    const CipherCase change = GetParam();
    if (!Aead::isAvailable(change.cipher))
        GTEST_SKIP() << "cipher not available on this processor";
    auto session = signUp();
    const QString address = session->account().address;
    const std::vector<Summary> before = session->folders();
    std::vector<std::tuple<QUuid, QUuid, QByteArray>> secrets;
    for (const Summary &folder : before)
        for (int i = 0; i < 3; ++i) {
            const QByteArray body =
                "secret " + QByteArray::number(i) + " of " + folder.name.toUtf8();
            secrets.emplace_back(folder.id, addSecret(*session, folder.id, folder.name, body),
                                 body);
        }
    const DocumentCount counts = session->response().documentCount;
    const KeyDerivation kdf = change.kdf.value_or(KeyDerivation::argon2Id);

    EXPECT_EQ(
        errorOf([&] { session->changeCipher(QStringLiteral("wrong"), change.cipher, change.kdf); }),
        QStringLiteral("The password is not correct."));
    session->changeCipher(kPassword, change.cipher, change.kdf);
    // Still signed in, on the new keys.
    EXPECT_EQ(readBody(*session, std::get<0>(secrets[0]), std::get<1>(secrets[0])),
              std::get<2>(secrets[0]));
    session->signOut();

    auto again = AccountSession::signIn(store(), address, kPassword);
    ASSERT_TRUE(again);
    const std::vector<Summary> after = again->folders();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].id, before[i].id);
        EXPECT_EQ(after[i].name, before[i].name);
        EXPECT_EQ(after[i].flags, before[i].flags);
        EXPECT_EQ(after[i].cipher, change.cipher);
        EXPECT_EQ(after[i].kdf, kdf);
    }
    EXPECT_EQ(again->identityFolder().cipher, change.cipher);
    EXPECT_EQ(again->identityFolder().kdf, kdf);
    for (const auto &[folder, id, body] : secrets)
        EXPECT_EQ(readBody(*again, folder, id), body);
    EXPECT_EQ(again->response().documentCount, counts);
    EXPECT_EQ(again->accountData().account.address, address);
    EXPECT_TRUE(again->verify(kPassword));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CipherChangeTest,
    ::testing::Values(CipherCase{"AesKeepKdf", Cipher::aesGcm256, std::nullopt},
                      CipherCase{"XChaChaBalloon", Cipher::xChaCha20Poly1305,
                                 KeyDerivation::balloonHash},
                      CipherCase{"AesBalloon", Cipher::aesGcm256, KeyDerivation::balloonHash}),
    [](const auto &info) { return std::string(info.param.what); });

TEST_F(AccountTest, X25519IsRefusedAndNothingChanges) {
    auto session = signUp();
    const QString header = AccountStore::headerPath(session->directory());
    const QByteArray before = readAll(header);
    EXPECT_EQ(errorOf([&] { session->changeCipher(kPassword, Cipher::x25519, std::nullopt); }),
              QStringLiteral("X25519 is not a cipher that can encrypt an account."));
    EXPECT_EQ(readAll(header), before);
    EXPECT_EQ(session->folders().at(0).cipher, Cipher::xChaCha20Poly1305);
}

struct SimulatedCrash {};

struct CrashCase {
    const char *what;
    AccountSession::CipherChangeStep step;
    KeyDerivation expectedKdf;
};

class InterruptedCipherChange : public AccountTest,
                                public ::testing::WithParamInterface<CrashCase> {};

TEST_P(InterruptedCipherChange, AccountOpensInTheOldOrTheNewState) {
    auto session = signUp();
    const QString address = session->account().address;
    const QUuid folder = session->folders().at(0).id;
    const QUuid secret = addSecret(*session, folder, QStringLiteral("label"), "body");
    session->setCipherChangeCheckpoint([step = GetParam().step](auto reached) {
        if (reached == step)
            throw SimulatedCrash{};
    });
    EXPECT_THROW(
        session->changeCipher(kPassword, Cipher::xChaCha20Poly1305, KeyDerivation::balloonHash),
        SimulatedCrash);
    session.reset(); // the process is gone

    auto again = AccountSession::signIn(store(), address, kPassword);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->folders().at(0).kdf, GetParam().expectedKdf);
    EXPECT_EQ(readBody(*again, folder, secret), QByteArray("body"));
    // Sign-in tidied the header down to the live generation.
    EXPECT_EQ(AccountHeader::load(AccountStore::headerPath(again->directory())).generations.size(),
              1u);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, InterruptedCipherChange,
    ::testing::Values(CrashCase{"BeforeCommit", AccountSession::CipherChangeStep::HeaderPrepared,
                                KeyDerivation::argon2Id},
                      CrashCase{"AfterCommit", AccountSession::CipherChangeStep::DatabaseCommitted,
                                KeyDerivation::balloonHash}),
    [](const auto &info) { return std::string(info.param.what); });

} // namespace
} // namespace accounttest::test_account_keys
