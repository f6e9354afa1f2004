// Ending an account while its streams run: sign-out, deletion and the
// runtime's shutdown must not race the stream threads (the sanitizer build
// watches them), and deletion reports what it could not remove.
#include "CoreCallTest.h"
#include "TimeScale.h"

#include "account/AccountSession.h"
#include "ffi/api/types/Secret.h"
#include "ffi/api/types/SecretMeta.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <vector>

namespace accounttest::test_account_teardown {
namespace {

// Streams are started on a signed-up account, the account is then ended by sign-out, deletion or
// shutdown, and the tests check that the streams stop and later calls are refused or ignored. The
// helpers hand over sink ports, and a sink counts as ended once a terminal message arrives on it.
// Calls go to the handle in the fixture's `account`, so a test that needs another round signs up
// again on a new handle first.
bool isTerminal(const Message &m) {
    return m.action == CORELIB_ACTION_ERROR || m.action == CORELIB_ACTION_STREAM_END ||
           m.action == CORELIB_ACTION_PANIC;
}

class AccountTeardown : public CoreCallTest {
protected:
    // Starts the message-count stream and a secret being created, and
    // answers their sinks.
    std::vector<int64_t> startStreams() {
        const int64_t counts = startStream(123);
        const Summary folder = folders().front();
        // The folder is captured by value, and its summary, the meta and the secret are written in
        // the order the call reads them.
        const int64_t change = startStream(57, [folder](WireWriter &w) {
            tvm::wire::write(w, folder);
            tvm::wire::write(w, SecretMeta{.kind = SecretType::note, .label = QStringLiteral("n")});
            tvm::wire::write(w, Secret(Secret_Note{.text = QStringLiteral("body")}));
        });
        return {counts, change};
    }

    // Every sink ends, whatever its last message says.
    void expectEnded(const std::vector<int64_t> &sinks) {
        for (const int64_t sink : sinks) {
            for (;;) {
                // Messages before the terminal one are read and dropped. If none arrives, the
                // fatal check leaves this helper, so a stream that hangs cannot keep the loop
                // going.
                const std::optional<Message> message = box.next(sink);
                ASSERT_TRUE(message) << "a stream did not end";
                if (isTerminal(*message))
                    break;
            }
        }
    }

    // Looks the live account object up by its handle, so a hook set on this session is in force
    // for the calls that follow.
    std::shared_ptr<AccountSession> session() {
        const auto object = runtime.handles().find(account, HandleType::AccountUser);
        return std::static_pointer_cast<CoreAccount>(object)->session();
    }

    // A fresh account on a fresh handle, signed up.
    void signUpAgain() {
        // `account` is overwritten because dispatch() sends whatever handle it holds. The old
        // handle belongs to an account that has already been ended.
        account = runtime.handles().adopt(std::make_shared<CoreAccount>(runtime.pool()));
        signedUp = result<SignInResponse>(call(118, [](WireWriter &w) {
            runtimecalls::writeSignUp(w, QStringLiteral("Ada Lovelace"), kPassword);
        }));
    }

    // Works the path out from the address through a store on the same root, so it can be asked for
    // before the account ends and checked afterwards.
    QString directoryOf(const QString &address) const {
        return AccountStore(application->root()).directoryOf(address);
    }
};

TEST_F(AccountTeardown, SignOutAndDeletionWhileStreamsRunEndThemCleanly) {
    for (int round = 0; round < 10; ++round) {
        // Even rounds sign out with call 117 and odd rounds delete with call 58, five of each.
        // Round 0 uses the account from SetUp.
        const bool deleting = round % 2 == 1;
        if (round > 0)
            signUpAgain();
        const QString directory = directoryOf(signedUp.account.address);
        const std::vector<int64_t> sinks = startStreams();
        const Message reply = call(deleting ? 58 : 117);
        EXPECT_EQ(reply.action, CORELIB_ACTION_SUCCESS) << reply.text().toStdString();
        // The sinks are drained after the reply, so a stream that outlives the end of its account
        // shows up here.
        expectEnded(sinks);
        EXPECT_EQ(call(88).text(), QStringLiteral("The account is not signed in."));
        // Signing out keeps the account's directory and deletion removes it.
        EXPECT_EQ(QFileInfo::exists(directory), !deleting) << "round " << round;
    }
}

TEST_F(AccountTeardown, ADeletionThatLeavesFilesSaysSoAndTheAccountIsNoLongerListed) {
    const QString directory = directoryOf(signedUp.account.address);
    // The replacement removes nothing and reports failure. It has to be set before call 58, while
    // there is still a session to reach.
    session()->setFolderRemoval([](const QString &) { return false; });
    const Message reply = call(58);
    EXPECT_EQ(reply.action, CORELIB_ACTION_ERROR);
    EXPECT_TRUE(reply.text().startsWith(
        QStringLiteral("The account was deleted, but some of its files could not be removed")))
        << reply.text().toStdString();
    EXPECT_TRUE(reply.text().contains(QDir::toNativeSeparators(directory)));
    EXPECT_EQ(call(88).text(), QStringLiteral("The account is not signed in."));
    // The directory is still on disk at this point, yet the account must be gone from the list.
    EXPECT_TRUE(answer<std::vector<AccountInfo>>(83).empty());
}

TEST_F(AccountTeardown, ShutdownEndsRunningStreamsPromptlyAndIgnoresLateCalls) {
    std::vector<int64_t> sinks = startStreams();
    // A third stream, started with an empty Origin, so shutdown has three to end.
    sinks.push_back(startStream(87, with(std::optional<Origin>())));
    const auto started = std::chrono::steady_clock::now();
    runtime.shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - started, tvmtest::scaled(std::chrono::seconds(5)));
    // Checked right after shutdown returns, so the streams must have ended by then, not some time
    // later.
    EXPECT_EQ(runtime.streams().running(), 0u);

    // Nothing is posted after shutdown, and what arrives late is let go.
    EXPECT_FALSE(runtime.handles().release(account, HandleType::AccountUser));
    // The handle was given up during shutdown, so this call carries a pointer the runtime no
    // longer knows. It must be dropped without a reply.
    const int64_t port = dispatch(88, {});
    EXPECT_TRUE(box.staysQuiet(port));
    // TearDown calls shutdown once more after this, so the other tests rely on it when they end as
    // well.
    runtime.shutdown(); // twice is harmless
}

} // namespace
} // namespace accounttest::test_account_teardown
