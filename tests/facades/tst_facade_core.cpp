// The facades against the real core library: a synchronous, an asynchronous
// and a stream call each travel the whole way and come back decoded.
#include "BridgeTestSupport.h"
#include "TimeScale.h"

#include "ffi/CoreLib.h"
#include "ffi/api/application/ApplicationImpl.h"
#include "ffi/api/mime/MimeApi.h"
#include "ffi/api/pairing/PairingAcceptImpl.h"
#include "ffi/api/preferences/PreferencesManager.h"
#include "ffi/api/user/AccountUserImpl.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

#include "TestEntries.h"

namespace tst_facade_core {

using namespace bridgetest;

namespace {

// Waits for the future; answers its value, or nothing when it failed (with
// the failure in *error) or never settled.
template <typename T> auto await(QFuture<T> future, std::exception_ptr *error) {
    // The future is moved into settle(), so from here on the outcome handle is the way to its
    // state; done, value and error are read from it once the wait is over.
    auto outcome = settle(std::move(future));
    *error = nullptr;
    // qWaitFor keeps processing events while it waits, which replies delivered through the event
    // loop need in order to arrive. A timeout is turned into an exception like any other failure,
    // so callers have one thing to check.
    if (!QTest::qWaitFor([&] { return outcome->done; }, tvmtest::scaledMs(20000)))
        *error = std::make_exception_ptr(std::runtime_error("no reply within 20 s"));
    else
        *error = outcome->error;
    // The value may be dereferenced after the error has been checked, since a failed or timed-out
    // call leaves it empty.
    return outcome->value;
}

// A null pointer gives an empty text, so the message of a check can be built without first asking
// whether there was an error.
QByteArray failureText(std::exception_ptr error) {
    return error ? describe(error).message.toUtf8() : QByteArray();
}

} // namespace

// Qt Test runs the slots in the order they are declared, and these depend on it: initTestCase
// readies the library, synchronousCallsAnswer makes the application handle, and the account
// listing has to find nothing before a later slot signs an account up. Reordering them breaks the
// checks.
class FacadeCoreTest : public QObject {
    Q_OBJECT

private:
    // Declared before the application handle and so destroyed after it: the directory the
    // application was created with is still there while the handle is released.
    QTemporaryDir _documents;
    // Filled by synchronousCallsAnswer and kept for the slots after it. Those that need it verify
    // it first, so they stop at that check when the creating slot has failed or was not run.
    std::shared_ptr<ApplicationImpl> _application;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(_documents.isValid());
        // Initialising is asynchronous, so the outcome is polled here. A failure in initTestCase
        // makes Qt Test skip the other slots, which would have no library to call.
        auto ready = settle(CoreLib::init());
        QTRY_VERIFY_WITH_TIMEOUT(ready->done, tvmtest::scaledMs(20000));
        QVERIFY2(!ready->error, failureText(ready->error).constData());
    }

    void synchronousCallsAnswer() {
        _application = ApplicationImpl::create(_documents.path());
        QVERIFY(_application);
        QCOMPARE(_application->typeName(), QStringLiteral("Application"));
        QVERIFY(_application->address() != 0);

        const std::shared_ptr<AccountUser> user = AccountUserImpl::create();
        // address() is asked of the concrete class, so the handle, held through its interface, is
        // cast back first.
        QVERIFY(dynamic_cast<const AccountUserImpl *>(user.get())->address() != 0);

        QFile file(_documents.filePath(QStringLiteral("notes.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("plain words\n");
        // Closing writes out what QFile still buffers, so the file is complete on disk before its
        // path is passed on.
        file.close();
        QCOMPARE(tvm::mime::guessMime(file.fileName()), QStringLiteral("text/plain"));

        // A failure of a synchronous call is raised at the call.
        try {
            tvm::mime::guessMime(QString());
            QFAIL("an empty path was accepted");
        } catch (const CoreLibError &e) {
            QVERIFY(!e.message().isEmpty());
        }
    }

    void asynchronousCallsAnswer() {
        QVERIFY(_application);
        std::exception_ptr error;
        // The directory is a fresh temporary one, so neither the startup reply nor the listing
        // after it may contain an account.
        const auto startup = await(_application->bootup(QStringLiteral("{}")), &error);
        QVERIFY2(!error, failureText(error).constData());
        QVERIFY(startup);
        QVERIFY(startup->accounts.empty());

        const auto accounts = await(AccountUserImpl::listAccounts(), &error);
        QVERIFY2(!error, failureText(error).constData());
        QVERIFY(accounts && accounts->empty());

        // A value goes in and comes back through the core library's store.
        const QString address = QStringLiteral("0x1234");
        const QString key = QStringLiteral("menu.shortcutTypeItems");
        // The accented letter is there on purpose: it takes two bytes in UTF-8, so a wrong text
        // conversion in either direction would show in the comparison.
        const Preference stored =
            Preference_StringList{{QStringLiteral("note"), QStringLiteral("é")}};
        await(PreferencesManager::insertPreference(address, key, stored), &error);
        QVERIFY2(!error, failureText(error).constData());
        const auto read = await(PreferencesManager::getStringList(address, key), &error);
        QVERIFY2(!error, failureText(error).constData());
        QVERIFY(read);
        // Two optionals are nested here: the outer one says that the call answered, the inner one
        // whether the store had a value under that key.
        QCOMPARE(*read, std::optional<Preference>(stored));
        // Asking for a plain string where a list is stored is no error. The call answers, so the
        // outer optional is set, and the inner one is empty.
        const auto otherKind = await(PreferencesManager::getString(address, key), &error);
        QVERIFY(otherKind && !otherKind->has_value());
    }

    // The account handle as the receiver: signed up, verified and signed out
    // on the same handle, and listed afterwards.
    void accountCallsTravelWithTheirHandle() {
        QVERIFY(_application);
        const std::shared_ptr<AccountUser> user = AccountUserImpl::create();
        std::exception_ptr error;
        const auto response =
            await(user->signUp(QStringLiteral("Facade"), QStringLiteral("correct horse"), false,
                               QStringLiteral("Documents"), QStringLiteral("Archive"),
                               QStringLiteral("Authenticator"), QStringLiteral("Contacts")),
                  &error);
        QVERIFY2(!error, failureText(error).constData());
        QCOMPARE(response->account.name, QStringLiteral("Facade"));

        const auto right = await(user->verify(QStringLiteral("correct horse")), &error);
        QVERIFY2(!error, failureText(error).constData());
        QCOMPARE(*right, true);
        // A wrong password is an answer and not a failure: the call completes without an error and
        // its value is false.
        const auto wrong = await(user->verify(QStringLiteral("wrong")), &error);
        QVERIFY2(!error, failureText(error).constData());
        QCOMPARE(*wrong, false);

        await(user->signOut(), &error);
        QVERIFY2(!error, failureText(error).constData());
        const auto accounts = await(AccountUserImpl::listAccounts(), &error);
        QVERIFY2(!error, failureText(error).constData());
        // Signing out does not remove the account from the listing. The count of one holds because
        // the earlier listing was empty and this slot signs up a single account.
        QCOMPARE(accounts->size(), size_t(1));
        QCOMPARE(accounts->front().address, response->account.address);
    }

    // The pairing acceptor's stream: a text that is no pairing link is an
    // error event with a sentence, then the stream ends.
    void streamCallsDeliverOnTheStream() {
        const std::shared_ptr<PairingAcceptImpl> pairing = PairingAcceptImpl::create();
        CoreStream<AcceptEvent> events =
            pairing->startPairingAccept(PairUrl_ShareUrl{QStringLiteral("tvm://pair")});
        QStringList seen;
        bool ended = false;
        // The callbacks refer to seen and ended, so the subscription is declared after them and is
        // gone before they are.
        Subscription subscription = events.listen(
            [&](const AcceptEvent &event) {
                const auto *error = event.as<AcceptEvent_Error>();
                // An event of another kind is written down instead of ignored, so it makes the
                // final comparison fail. A failure of the stream itself leaves its trace in the
                // same list, as kind and message.
                seen << (error ? error->field0 : QStringLiteral("another event"));
            },
            [&](std::exception_ptr e) {
                const Failure f = describe(e);
                seen << f.kind + QStringLiteral(": ") + f.message;
            },
            [&] { ended = true; });
        // The list is compared after the stream has ended, so an extra event sent after the
        // expected one is caught too.
        QTRY_VERIFY_WITH_TIMEOUT(ended, tvmtest::scaledMs(20000));
        QCOMPARE(seen, QStringList{QStringLiteral("This pairing link is not valid.")});
    }
};

TVM_TEST_GUILESS_MAIN(FacadeCoreTest)

} // namespace tst_facade_core
#include "tst_facade_core.moc"
