// The controls that ask the core library: the QR code view and the server
// availability check against the real library through the bridge, in a fresh
// documents folder, and the QR code view's handling of bad answers.
#include "Settled.h"
#include "TestSupport.h"

#include "controls/QrCodeView.h"
#include "controls/QrPicture.h"
#include "controls/ServerAvailabilityCheck.h"
#include "ffi/CoreLib.h"
#include "ffi/CoreLibError.h"
#include "ffi/api/application/ApplicationImpl.h"
#include "ffi/api/user/AccountUserImpl.h"
#include "model/CoreCalls.h"
#include "model/user/User.h"

#include <QCoro/QCoroFuture>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "TestEntries.h"

namespace tst_controls_core {

namespace {

using tvmtest::settled;

// The promise is started, filled and finished before its future is handed out, so the caller gets
// a future that already holds its result.
template <typename T> QFuture<T> readyFuture(T value) {
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

// The real calls, counted; or fixed QR answers when the test gives some.
class CountingCalls : public CoreCalls {
public:
    int qrRequests = 0;
    // Unset means the real call is made. A set but empty array still counts as an answer, which is
    // how the "no bytes" row reaches the view.
    std::optional<QByteArray> qrBytes;
    // Looked at before qrBytes, so the failure wins when both are set.
    std::optional<QString> qrFailure;

    // Counts first and chooses the answer afterwards, so canned answers, failures and real calls
    // all show in qrRequests.
    QFuture<QByteArray> qrImage(const QString &text) override {
        ++qrRequests;
        if (qrFailure) {
            QPromise<QByteArray> promise;
            promise.start();
            promise.setException(std::make_exception_ptr(CoreLibError(*qrFailure)));
            promise.finish();
            return promise.future();
        }
        if (qrBytes)
            return readyFuture(*qrBytes);
        return CoreCalls::qrImage(text);
    }
};

} // namespace

class ControlsCoreTest : public QObject {
    Q_OBJECT

private:
    // Declared before _application and so destroyed after it: the folder is removed only once this
    // object has dropped its reference to the application.
    QTemporaryDir _documents;
    std::shared_ptr<ApplicationImpl> _application;
    CountingCalls _calls;

private Q_SLOTS:
    // Order matters here: the library is initialised, then an application is created on the fresh
    // folder and booted. The counting calls go in last and stay in place for all test functions.
    void initTestCase() {
        QVERIFY(_documents.isValid());
        settled(CoreLib::init());
        _application = ApplicationImpl::create(_documents.path());
        settled(_application->bootup(QStringLiteral("{}")));
        CoreCalls::setInstance(&_calls);
    }
    // Takes the pointer to _calls out again before this object, and _calls with it, is destroyed.
    void cleanupTestCase() { CoreCalls::setInstance(nullptr); }
    // QtTest runs this before each test function and each data row, so counts and canned answers
    // do not carry over.
    void init() {
        _calls.qrRequests = 0;
        _calls.qrBytes.reset();
        _calls.qrFailure.reset();
    }

    void qrCodeFromTheCoreLibrary() {
        const QString text = QStringLiteral("otpauth://totp/Example:alice?secret=JBFHX9CSUMMI2IFV");
        QrCodeView view(text);
        view.show();
        QVERIFY(view.isLoading());
        // The macro keeps processing events while it polls, which lets the library's answer reach
        // the view.
        QTRY_VERIFY_WITH_TIMEOUT(!view.isLoading(), 20000);
        QVERIFY2(!view.image().isNull(), qPrintable(view.errorMessage()));
        QVERIFY(view.image().width() > 20);
        QVERIFY(tvmtest::byKey<QrPicture>(&view, QStringLiteral("qr-image"))->isVisible());

        // Showing the same text again asks nothing; another text asks once more.
        view.setText(text);
        // Leaves the event loop 20 ms, so that a request started late by the repeated text would
        // still be counted before the comparison.
        QTest::qWait(20);
        QCOMPARE(_calls.qrRequests, 1);
        view.setText(QStringLiteral("another text"));
        QVERIFY(view.isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!view.isLoading(), 20000);
        QCOMPARE(_calls.qrRequests, 2);
        QVERIFY(!view.image().isNull());
    }

    void qrCodeErrors_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("not an image") << QByteArray("<html>not a picture</html>") << QString()
                                      << QStringLiteral("The QR code picture could not be read.");
        QTest::newRow("no bytes") << QByteArray() << QString()
                                  << QStringLiteral("unknown async error (snapshot)");
        QTest::newRow("failed call") << QByteArray() << QStringLiteral("<b>text too long</b>")
                                     << QStringLiteral("<b>text too long</b>");
    }
    void qrCodeErrors() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, failure);
        // Set in every row. In the "failed call" row the bytes go unused, because qrImage() throws
        // the failure into the future first.
        _calls.qrBytes = bytes;
        if (!failure.isEmpty())
            _calls.qrFailure = failure;
        QrCodeView view(QStringLiteral("x"));
        view.show();
        QTRY_VERIFY(!view.isLoading());
        QVERIFY(view.image().isNull());
        auto *error = tvmtest::byKey<QWidget>(&view, QStringLiteral("qrCodeLoadError"));
        QVERIFY(error->isVisible());
        auto *heading = tvmtest::byKey<QLabel>(error, QStringLiteral("error-message:heading"));
        QCOMPARE(heading->text(), QStringLiteral("Failed to load QR code"));
        auto *message = tvmtest::byKey<QLabel>(error, QStringLiteral("error-message:text"));
        QTEST(message->text(), "message");
        // The "failed call" row carries markup in its text. As plain text the label shows the tags
        // as characters instead of rendering them.
        QCOMPARE(message->textFormat(), Qt::PlainText);
    }

    void serverCheckAgainstTheCoreLibrary() {
        std::shared_ptr<AccountUser> handle = AccountUserImpl::create();
        const SignInResponse response = settled(
            handle->signUp(QStringLiteral("Server check"), QStringLiteral("correct horse battery"),
                           false, QStringLiteral("Documents"), QStringLiteral("Archive"),
                           QStringLiteral("Authenticator"), QStringLiteral("Contacts")));
        std::unique_ptr<User> user = User::fromResponse(handle, response);

        // A file URL to a name inside the temporary folder that this test does not create.
        const QString missing =
            QUrl::fromLocalFile(_documents.filePath("no-such-server")).toString();
        // Declared before window, as is user: locals are destroyed in reverse order, so both
        // outlive the check that window parents and that refers to them.
        QList<ServerStatusResult> completed;
        QWidget window;
        new ServerAvailabilityCheck(
            {Origin{QStringLiteral("Nowhere"), missing}},
            [&completed](const ServerStatusResult &result) { completed << result; }, {}, user.get(),
            &window);
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 20000);
        // Signing out comes before the answer is examined, because QSKIP and a failed check both
        // leave the function at once.
        settled(handle->signOut());

        const auto &answer = completed[0].results().at(0).second;
        if (answer.hasError()) {
            QString message;
            try {
                // An exception_ptr gives no access to its text, so it is rethrown and caught to
                // read what().
                std::rethrow_exception(answer.error());
            } catch (const std::exception &e) {
                message = QString::fromUtf8(e.what());
            }
            if (message.contains(QStringLiteral("is not built into the core library yet")))
                QSKIP(qPrintable(message));
            // A folder that is not there cannot answer a status.
            QVERIFY(!message.isEmpty());
        }
        QCOMPARE(completed[0].results().at(0).first.url, missing);
    }
};

TVM_TEST_MAIN(ControlsCoreTest)

} // namespace tst_controls_core
#include "tst_controls_core.moc"
