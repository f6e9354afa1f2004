// Closing the main window while an edit is open, in a signed-in window
// against the real core library.

#include "AppModelFixture.h"
#include "SignedInWindow.h"
#include "WidgetTestSupport.h"

#include "forms/UnsavedChanges.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModel.h"
#include "model/build/PackageData.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/Router.h"
#include "root/TolvenMarrisca.h"
#include "root/WindowCloseHandler.h"
#include "secret_actions/SecretActions.h"
#include "vault/new/NewSecretView.h"
#include "vault/view/ViewSecret.h"

#include "TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "TestEntries.h"

namespace tst_window_close {

using tvmtest::finish;
using tvmtest::initialiseBridge;
using tvmtest::SignedInWindow;

namespace {
const QString password = QStringLiteral("correct horse battery staple");
// Both login pages live under this location: the tests append "/view/..." for a stored login and
// "/new/login" for a new one.
const QString allSecrets = QStringLiteral("/all-secrets");
} // namespace

// One slot drives six rows, a new or an edited login with each of three answers. The catalogue is
// a member so that it outlives initTestCase() and serves the rows that follow it.
class WindowCloseTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppLocalizationsScope> _catalogue;

private slots:
    // Runs once, before the rows. The variable is set before the bridge starts and before an
    // account exists, so it is in place whenever the core library looks at it.
    void initTestCase() {
        qputenv("TVM_KDF_PROFILE", "test");
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        finish(initialiseBridge());
        PackageData::instance().initialize(tvmtest::testPackage());
    }

    // Closing the window is one more road out of an edit: with changes it
    // asks the one question; Keep editing keeps the window and every value
    // (and a later close asks again), Discard closes as before (signing out
    // first). Without changes it closes at once.
    void closingAChangedEditAsks_data() {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("answer"); // "keep", "discard"; empty: nothing changed
        // Two by three gives six rows, such as "edited login, keep" and "new login, unchanged".
        // The null QString is the unchanged case, found later by isEmpty().
        for (const bool editing : {false, true})
            for (const QString &answer :
                 {QStringLiteral("keep"), QStringLiteral("discard"), QString()}) {
                QTest::addRow("%s login, %s", editing ? "edited" : "new",
                              answer.isEmpty() ? "unchanged" : qPrintable(answer))
                    << editing << answer;
            }
    }
    void closingAChangedEditAsks() {
        QFETCH(bool, editing);
        QFETCH(QString, answer);
        SignedInWindow app(QStringLiteral("Alice"), password);
        // Borrowed from app, which must stay in scope for the whole row. The user is used only up
        // to the opening of the page, long before the sign-out at the end.
        TolvenMarrisca *window = app.window.get();
        User &user = *app.model->user();

        QWidget *page = nullptr;
        if (editing) {
            // An edit needs a stored login, so one is created through the library in the default
            // folder first.
            NewSecret secret;
            secret.meta.kind = SecretType::account;
            secret.meta.label = QStringLiteral("Mail");
            secret.meta.lastUpdated = QStringLiteral("2024-01-01T00:00:00.000Z");
            secret.secret = Secret(
                Secret_Account{QStringLiteral("ada"), QStringLiteral("pw"), std::nullopt, {}});
            const Summary folder = user.folders().findDefaultSummary();
            const std::optional<QUuid> id =
                finish(createSecret(user, allSecrets, folder, {std::move(secret)}, false));
            // QVERIFY leaves the function on failure, so *id below is never read from an empty
            // optional.
            QVERIFY(id);
            user.verifiedSecrets().grant(*id);
            // Builds "/all-secrets/view/<folder id>/<secret id>?edit", with both ids written
            // without braces.
            AppContext::go(allSecrets + QStringLiteral("/view/") +
                           folder.id.toString(QUuid::WithoutBraces) + u'/' +
                           id->toString(QUuid::WithoutBraces) + QStringLiteral("?edit"));
            ViewSecret *view = nullptr;
            // The assignment is part of the condition so that every retry searches again, and &&
            // keeps state() from being called on a null view.
            QTRY_VERIFY((view = window->findChild<ViewSecret *>()) != nullptr &&
                        view->state() == ViewSecret::State::editing);
            page = view;
        } else {
            AppContext::go(allSecrets + QStringLiteral("/new/login"));
            QTRY_VERIFY((page = window->findChild<NewSecretView *>()) != nullptr &&
                        page->isVisible());
        }
        QLineEdit *name = nullptr;
        QTRY_VERIFY((name = tvmtest::shown<QLineEdit>(page, QStringLiteral("login:name-input"))));
        // Remembered so that the keep case can show that asking left the location alone.
        const QString at = AppContext::location();
        WindowCloseHandler &closing = window->closeHandler();

        // With nothing changed the exit starts inside close() itself, so it is checked without
        // waiting. The sign-out runs on afterwards and needs the event loop.
        if (answer.isEmpty()) {
            QVERIFY(!hasUnsavedChanges(page));
            window->close();
            QVERIFY(closing.exitStarted());
            QVERIFY(!window->findChild<DialogRoute *>(QStringLiteral("discard-changes")));
            QTRY_VERIFY(!app.model->isSignedIn());
            return;
        }

        // End puts the cursor behind the present text, so the typing is appended. The result is
        // read back instead of spelled out, which makes the later comparison fit both pages.
        name->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(name, Qt::Key_End);
        QTest::keyClicks(name, QStringLiteral(" typed"));
        const QString typed = name->text();
        QTRY_VERIFY(hasUnsavedChanges(page));

        // QWidget::close() returns false when the close event is refused, so the window stays
        // while the question is open.
        QVERIFY(!window->close());
        DialogRoute *ask = nullptr;
        QTRY_VERIFY((ask = window->findChild<DialogRoute *>(QStringLiteral("discard-changes"))));
        QVERIFY(!closing.exitStarted());
        if (answer == QStringLiteral("keep")) {
            auto *keep = tvmtest::byKey<QPushButton>(ask, QStringLiteral("dialog-cancel"));
            // Keep editing is expected to hold the focus, so a plain Return chooses it.
            QTRY_COMPARE(QApplication::focusWidget(), keep);
            QTest::keyClick(keep, Qt::Key_Return);
            QTRY_VERIFY(!window->findChild<DialogRoute *>(QStringLiteral("discard-changes")));
            // The dialog's removal and the end of the router's asking are waited for separately;
            // both must be over before the second close can ask anew.
            QTRY_VERIFY(!AppContext::router().isAsking());
            QVERIFY(window->isVisible());
            QVERIFY(!closing.exitStarted());
            QVERIFY(app.model->isSignedIn());
            QCOMPARE(AppContext::location(), at);
            QCOMPARE(name->text(), typed);
            QVERIFY(hasUnsavedChanges(page));
            QTRY_COMPARE(QApplication::focusWidget(), name);
            // Kept once, a later close asks again.
            QVERIFY(!window->close());
            // The pointer is fetched again because the first dialog is gone.
            QTRY_VERIFY(
                (ask = window->findChild<DialogRoute *>(QStringLiteral("discard-changes"))));
            QVERIFY(!closing.exitStarted());
        }
        // Reached by both answers: "discard" comes with the first dialog, "keep" with the second.
        // So the keep rows also prove that an edit kept once can still be discarded.
        QTest::mouseClick(tvmtest::byKey<QPushButton>(ask, QStringLiteral("dialog-submit")),
                          Qt::LeftButton);
        QTRY_VERIFY(closing.exitStarted());
        QTRY_VERIFY(!app.model->isSignedIn());
    }
};

TVM_TEST_MAIN(WindowCloseTest)

} // namespace tst_window_close
#include "tst_window_close.moc"
