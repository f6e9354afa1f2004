// A password changed on one device reaches the others as an offer: each
// keeps opening with its own password until its person types the new one,
// which is checked against what the changing device sent.

#include "SyncTest.h"

#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/CoreAccount.h"
#include "account/IdentityKeys.h"
#include "corelib_abi.h"
#include "crypto/SigningKey.h"
#include "ffi/api/types/AccountData.h"
#include "ffi/api/types/PasswordChangeOffer.h"
#include "ffi/api/types/SigninResult.h"
#include "ffi/calls/CallId.h"
#include "sync/RemoteLayout.h"
#include "sync/SyncRecord.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace synctest::test_password_offer {
namespace {

using tvm::calls::CallId;
using tvm::calls::callNumber;

const QString kChanged = QStringLiteral("a changed password, long enough");
const QString kChangedAgain = QStringLiteral("changed once more, long as well");

class PasswordOffer : public SyncOver {
protected:
    void SetUp() override {
        SyncOver::SetUp();
        makeB();
        ASSERT_EQ(errorOf(a->syncAll()), QString());
        ASSERT_EQ(errorOf(b->syncAll()), QString());
        idA =
            a->answer<AccountData>(callNumber(CallId::apiUserAccountUserLoadAccountData)).deviceId;
    }

    static void changePassword(Device &device, const QString &password) {
        const Message reply =
            device.call(callNumber(CallId::apiUserAccountUserChangeAccountPassword),
                        [&](WireWriter &w) { w.writeText(password); });
        ASSERT_EQ(reply.action, CORELIB_ACTION_SUCCESS) << reply.text().toStdString();
    }

    static std::optional<PasswordChangeOffer> offerOf(Device &device) {
        return device.answer<std::optional<PasswordChangeOffer>>(
            callNumber(CallId::apiUserAccountUserPasswordOffer));
    }

    static Message take(Device &device, const QString &password) {
        return device.call(callNumber(CallId::apiUserAccountUserTakePassword),
                           [&](WireWriter &w) { w.writeText(password); });
    }

    static Message signInWith(Device &device, const QString &password) {
        device.account = device.runtime.handles().adopt(
            std::make_shared<tvmcore::CoreAccount>(device.runtime.pool()));
        return device.call(callNumber(CallId::apiUserAccountUserSignIn), [&](WireWriter &w) {
            w.writeText(device.address);
            w.writeText(password);
        });
    }

    // Whether `tried` opens the device's account after signing out; it is
    // signed in again with `current` (the password it has) when not.
    static bool opensWith(Device &device, const QString &tried, const QString &current) {
        device.signOut();
        const Message tryIt = signInWith(device, tried);
        if (tryIt.action == CORELIB_ACTION_SUCCESS)
            return true;
        EXPECT_EQ(tryIt.text(), QStringLiteral(CORELIB_PASSWORD_NOT_CORRECT));
        const Message again = signInWith(device, current);
        EXPECT_EQ(again.action, CORELIB_ACTION_SUCCESS) << again.text().toStdString();
        return false;
    }

    QString idA;
};

TEST_P(PasswordOffer, TheOtherDeviceKeepsItsPasswordUntilItsPersonTypesTheNewOne) {
    changePassword(*a, kChanged);
    ASSERT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_FALSE(offerOf(*a)) << "the changing device offers itself nothing";
    ASSERT_EQ(errorOf(b->syncAll()), QString());

    // B is told which device changed it, and still opens with its own.
    const std::optional<PasswordChangeOffer> offer = offerOf(*b);
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->deviceId, idA);
    EXPECT_TRUE(QDateTime::fromString(offer->arrived, Qt::ISODateWithMs).isValid());
    EXPECT_TRUE(opensWith(*b, kPassword, kPassword));
    ASSERT_TRUE(offerOf(*b)) << "signing in takes nothing";

    // A wrong password, the old one included, is refused and changes nothing.
    for (const QString &wrong : {QStringLiteral("a changed password, long enoug"), kPassword}) {
        const Message refused = take(*b, wrong);
        EXPECT_EQ(refused.action, CORELIB_ACTION_ERROR);
        EXPECT_EQ(refused.text(), QStringLiteral(CORELIB_PASSWORD_NOT_CORRECT));
    }
    EXPECT_TRUE(offerOf(*b));
    EXPECT_FALSE(opensWith(*b, kChanged, kPassword));

    // Typed right, it is B's: the offer goes, and only the new one opens.
    const Message taken = take(*b, kChanged);
    ASSERT_EQ(taken.action, CORELIB_ACTION_SUCCESS) << taken.text().toStdString();
    EXPECT_FALSE(offerOf(*b));
    EXPECT_FALSE(opensWith(*b, kPassword, kChanged));
    EXPECT_TRUE(opensWith(*b, kChanged, kChanged));
    EXPECT_FALSE(offerOf(*b));

    // Taking tells no one: A, syncing again, is offered nothing.
    ASSERT_EQ(errorOf(b->syncAll()), QString());
    ASSERT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_FALSE(offerOf(*a));
    const Message nothing = take(*b, kChanged);
    EXPECT_EQ(nothing.action, CORELIB_ACTION_ERROR);
}

TEST_P(PasswordOffer, TheLatestChangeSupersedesAnEarlierOne) {
    // Two changes on A before B hears of either: only the second is offered.
    changePassword(*a, kChanged);
    ASSERT_EQ(errorOf(a->syncAll()), QString());
    changePassword(*a, kChangedAgain);
    ASSERT_EQ(errorOf(a->syncAll()), QString());
    ASSERT_EQ(errorOf(b->syncAll()), QString());
    EXPECT_EQ(take(*b, kChanged).text(), QStringLiteral(CORELIB_PASSWORD_NOT_CORRECT));
    ASSERT_TRUE(offerOf(*b));

    // B changes its own afterwards: that change is the latest, so B's offer
    // goes and A is offered B's password instead.
    const QString onB = QStringLiteral("chosen on the second computer");
    changePassword(*b, onB);
    EXPECT_FALSE(offerOf(*b));
    ASSERT_EQ(errorOf(b->syncAll()), QString());
    ASSERT_EQ(errorOf(a->syncAll()), QString());
    const std::optional<PasswordChangeOffer> onA = offerOf(*a);
    ASSERT_TRUE(onA);
    EXPECT_EQ(
        onA->deviceId,
        b->answer<AccountData>(callNumber(CallId::apiUserAccountUserLoadAccountData)).deviceId);
    EXPECT_EQ(take(*a, onB).action, CORELIB_ACTION_SUCCESS);
    EXPECT_TRUE(opensWith(*a, onB, kChangedAgain));

    // A's older change, met again by B, offers nothing.
    ASSERT_EQ(errorOf(b->syncAll()), QString());
    EXPECT_FALSE(offerOf(*b));
}

// A record asking for a key derivation no device would choose (a thief
// with B's keys making A derive for ever) is refused whole: A is offered
// nothing and keeps its password.
TEST_P(PasswordOffer, AVerifierAskingForAnImplausibleDerivationIsRefused) {
    const QString idB =
        b->answer<AccountData>(callNumber(CallId::apiUserAccountUserLoadAccountData)).deviceId;
    withSession(*b, [&](tvmcore::AccountSession &session) {
        tvmcore::SyncRecord record;
        record.kind = tvmcore::SyncRecord::Kind::PasswordChanged;
        record.clock = uint64_t(QDateTime::currentMSecsSinceEpoch()) << 16;
        record.passwordKdf.algorithm = KeyDerivation::argon2Id;
        record.passwordKdf.opsLimit = 3;
        record.passwordKdf.memLimit = uint64_t(1) << 50;
        record.passwordKdf.salt = QByteArray(16, 's');
        record.passwordCheck = QByteArray(32, 'c');
        const QString log = server.filePath(tvmcore::RemoteLayout::log(a->address, idB));
        const uint64_t sequence = uint64_t(QDir(log).entryList(QDir::Files).size()) + 1;
        const tvmcore::SigningKey key = tvmcore::IdentityKeys::load(
            *session.database(), *session.keyring(), QLatin1String(tvmcore::IdentityKeys::kDevice));
        // Chained to B's log, so that only the derivation it asks for is wrong.
        record.prev = hashOnServer(idB, sequence - 1, key.publicKey(), *session.keyring());
        ASSERT_FALSE(record.prev.isEmpty());
        const QByteArray bytes =
            record.seal(*session.keyring(), key,
                        tvmcore::SyncRecord::Place{
                            .address = a->address, .deviceId = idB, .sequence = sequence});
        QFile file(log + QLatin1Char('/') + tvmcore::SyncRecord::sequenceName(sequence));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    });
    EXPECT_NE(errorOf(a->syncAll()), QString());
    EXPECT_FALSE(offerOf(*a));
    EXPECT_TRUE(opensWith(*a, kPassword, kPassword));
}

INSTANTIATE_TEST_SUITE_P(Transports, PasswordOffer, everyTransport, TransportName());

} // namespace
} // namespace synctest::test_password_offer
