// A person's first session, end to end in one window against the real core
// library in a fresh documents folder: every step goes through the screens
// a person uses, and the result is read back through the core library.

#include "AppModelFixture.h"
#include "Awaited.h"
#include "SignedInWindow.h"
#include "WidgetTestSupport.h"

#include "controls/LabeledSwitch.h"
#include "ffi/api/user/AccountUser.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModel.h"
#include "model/AppProvider.h"
#include "model/NewAccountState.h"
#include "model/build/PackageData.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "onboarding/AccountSetupPages.h"
#include "root/TolvenMarrisca.h"
#include "secret_forms/SecretForm.h"
#include "shell/DrawerContent.h"
#include "shell/DrawerModel.h"
#include "vault/lists/DocumentsList.h"
#include "vault/view/SecretActions.h"
#include "vault/view/ViewSecret.h"

#include "TestSupport.h"

#include <QAbstractButton>
#include <QCoro/QCoroFuture>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTest>

#include "TestEntries.h"

namespace tst_journey {

using tvmtest::AppModelFixture;
using tvmtest::AppWindow;
using tvmtest::finish;
using tvmtest::initialiseBridge;

namespace {

} // namespace

// One window serves the whole session. The helpers find controls by key and wait for them, so a
// step can follow straight after one that changes the page.
class JourneyTest : public QObject {
    Q_OBJECT

private:
    // Declared before the window, so it is destroyed after it, even when cleanupTestCase() has not
    // run.
    std::unique_ptr<AppLocalizationsScope> _catalogue;
    std::unique_ptr<AppWindow> _app;
    // This pointer and the next belong to _app and are valid just as long as it is.
    TolvenMarrisca *_window = nullptr;
    AppModel *_model = nullptr;

    // The control with the key when it is there and shown.
    QWidget *shown(const QString &key) { return tvmtest::shown(_window, key); }
    QAbstractButton *button(const QString &key) {
        return qobject_cast<QAbstractButton *>(shown(key));
    }
    // The button is looked up again at each poll, since the page holding it may still be built or
    // replaced. A failure prints the key and the current location.
    void click(const QString &key) {
        QTRY_VERIFY2(button(key) && button(key)->isEnabled(),
                     qPrintable(key + QStringLiteral(" at ") + AppContext::location()));
        button(key)->click();
    }
    // Goes through key events, so the field reacts as it does to a person. Selecting all and
    // pressing Backspace first means the text replaces what was there, and Return submits where
    // enter is true.
    void type(const QString &key, const QString &text, bool enter = false) {
        QTRY_VERIFY2(qobject_cast<QLineEdit *>(shown(key)), qPrintable(key));
        auto *field = qobject_cast<QLineEdit *>(shown(key));
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        if (enter)
            QTest::keyClick(field, Qt::Key_Return);
    }
    // Null while no secret page exists, so callers test it before asking for its content or state.
    ViewSecret *page() { return _window->findChild<ViewSecret *>(QStringLiteral("ViewSecret")); }

private slots:
    void initTestCase() {
        // Set first, so that everything started below sees it in the environment. The catalogue,
        // the bridge and the package data follow, and the window comes last.
        qputenv("TVM_KDF_PROFILE", "test");
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        finish(initialiseBridge());
        PackageData::instance().initialize(tvmtest::testPackage());
        _app = std::make_unique<AppWindow>();
        _model = _app->model;
        _window = _app->window.get();
    }

    void cleanupTestCase() {
        // Does something only when mainRoad() stopped while signed in, or when the set-up got as
        // far as the model; a full run has signed out already.
        if (_model && _model->user())
            finish(_model->signOut(false));
        _window = nullptr;
        _app.reset();
    }

    // A single slot, because each step builds on the last: the password chosen in step 1 opens
    // step 2, and the login of step 3 is searched, edited and read back. A failed check ends the
    // road there.
    void mainRoad() {
        // 1. Sign up through the wizard, then sign out.
        QTRY_VERIFY(shown(QStringLiteral("LaunchPage")));
        click(QStringLiteral("account:add"));
        click(QStringLiteral("account:create"));
        QTRY_VERIFY(shown(QStringLiteral("accept-responsibility")));
        // Sent as a mouse click to the widget, because click() accepts a QAbstractButton alone.
        QTest::mouseClick(shown(QStringLiteral("accept-responsibility")), Qt::LeftButton);
        click(QStringLiteral("form-submit"));
        type(QStringLiteral("name-input"), QStringLiteral("Alice"), true);
        QTRY_COMPARE(AppContext::location(), QStringLiteral("/accounts/new/account-password"));
        click(QStringLiteral("form-submit"));
        QTRY_COMPARE(AppContext::location(), QStringLiteral("/accounts/new/confirm-password"));
        // The test typed no password on the page before, so it takes the proposed one from the
        // model. It is needed to confirm here and to sign in again in step 2.
        const QString chosen = _model->newAccount().password().value_or(QString());
        QVERIFY(!chosen.isEmpty());
        type(QStringLiteral("password-input"), chosen);
        click(QStringLiteral("form-submit"));
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("account-setup-dialog")), 20000);
        // Through the first-run setup's pages (they slide in) to Finish. A
        // press while a page still slides in only lands it, so Next is
        // pressed until the page turns.
        AccountSetupPages *pages = nullptr;
        // The polled expression also assigns, so pages is set as soon as the wait succeeds.
        QTRY_VERIFY((pages = qobject_cast<AccountSetupPages *>(
                         shown(QStringLiteral("account-setup-pages")))));
        // Pages count from zero: with three of them, the loop turns pages 0 and 1 and stops on
        // page 2, where Finish is.
        while (pages->currentPage() + 1 < pages->pageCount()) {
            // Fixed before any press. Each poll first looks whether the page has moved past it and
            // presses Next only if not, so a page that has turned is not pressed away as well.
            const int from = pages->currentPage();
            const auto turned = [&] {
                if (pages->currentPage() > from)
                    return true;
                QAbstractButton *next = button(QStringLiteral("account-setup-next"));
                if (next && next->isEnabled())
                    next->click();
                return false;
            };
            QTRY_VERIFY(turned());
        }
        click(QStringLiteral("account-setup-finish"));
        QTRY_VERIFY(!shown(QStringLiteral("account-setup-dialog")));
        QTRY_COMPARE(AppContext::location(), QStringLiteral("/all-secrets"));
        const QString address = _model->user()->address();
        signOut();
        QTRY_VERIFY_WITH_TIMEOUT(!_model->isSignedIn(), 20000);

        // 2. Sign in with the chosen password.
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("password-input")) ||
                                     shown(QStringLiteral("signin:use-password")),
                                 10000);
        // The device's own verification may be offered first.
        if (!shown(QStringLiteral("password-input")))
            click(QStringLiteral("signin:use-password"));
        type(QStringLiteral("password-input"), chosen, true);
        QTRY_VERIFY_WITH_TIMEOUT(_model->isSignedIn(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(AppContext::location(), QStringLiteral("/all-secrets"), 20000);
        // Taken after the second sign-in, as signing out ends the earlier session; it is not used
        // again after the sign-out in step 6.
        User &user = *_model->user();

        // 3. A login from the empty all-secrets list.
        click(QStringLiteral("empty:create-secret"));
        // The empty list's button opens the new login page.
        QTRY_VERIFY(shown(QStringLiteral("NewSecretView")));
        type(QStringLiteral("login:name-input"), QStringLiteral("Harbour Bank"));
        type(QStringLiteral("login:username-input"), QStringLiteral("alice"));
        type(QStringLiteral("login:password-input"), QStringLiteral("first-Pa55word"));
        click(QStringLiteral("form-submit"));
        // The form has given way to the secret's page, and its content is there once the new login
        // can be shown.
        QTRY_VERIFY_WITH_TIMEOUT(page() && page()->content(), 20000);
        // The login was saved without choosing a folder, so step 5 reads it back from the default
        // one.
        const Summary folder = user.folders().findDefaultSummary();

        // 4. Found by typing in search, and opened.
        AppContext::go(QStringLiteral("/search"));
        QTRY_VERIFY(shown(QStringLiteral("search:query-input")));
        type(QStringLiteral("search:query-input"), QStringLiteral("harbour"));
        DocumentsList *results = nullptr;
        // The fresh documents folder holds a single login, so one row means that the search has
        // finished and found it. The null test comes first, as the list may not be there yet.
        QTRY_VERIFY_WITH_TIMEOUT((results = qobject_cast<DocumentsList *>(
                                      shown(QStringLiteral("list:documents")))) != nullptr &&
                                     results->model()->rowCount() == 1,
                                 20000);
        // visualRect() is in the viewport's coordinates, so the click goes to the viewport and not
        // to the list itself.
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {},
                          results->visualRect(results->model()->index(0, 0)).center());
        QTRY_VERIFY_WITH_TIMEOUT(AppContext::location().startsWith(QStringLiteral("/search/view/")),
                                 20000);
        // The location changes before the secret is loaded, so the page's own state is awaited as
        // well.
        QTRY_VERIFY_WITH_TIMEOUT(page() && page()->state() == ViewSecret::State::viewing, 20000);

        // 5. Its password and website edited, saved and read back.
        for (const PopupMenuCallback &record :
             page()->content()->findChild<SecretActions *>()->records())
            if (record.itemBuilder().key == QStringLiteral("secret:action-edit"))
                record.callback();
        // The edit entry was found by its key and its callback run directly, without opening the
        // menu.
        QTRY_COMPARE(page()->state(), ViewSecret::State::editing);
        type(QStringLiteral("login:password-input"), QStringLiteral("second-Pa55word"));
        type(QStringLiteral("login:website-input"), QStringLiteral("https://bank.example"));
        click(QStringLiteral("form-submit"));
        // The return to viewing marks the end of the save; reading the secret earlier could still
        // find the old password.
        QTRY_COMPARE_WITH_TIMEOUT(page()->state(), ViewSecret::State::viewing, 20000);
        const std::vector<Document> found =
            finish(tvmtest::awaited(user.account().queryMap(QStringLiteral("Harbour"), {})));
        // Still one document: the edit has to change the login and not add a second one.
        QCOMPARE(found.size(), std::size_t(1));
        const SecretData stored =
            finish(tvmtest::awaited(user.account().readSecret(folder, found.front().secretId)));
        // as() gives null for another kind of secret, so the pointer is checked before the fields
        // are read.
        const auto *login = stored.secret.as<Secret_Account>();
        QVERIFY(login);
        // The user name was not touched in the edit and must have survived it.
        QCOMPARE(login->account, QStringLiteral("alice"));
        QCOMPARE(login->password, QStringLiteral("second-Pa55word"));
        QCOMPARE(login->url, std::optional<QString>(QStringLiteral("https://bank.example")));

        // 6. Signed out.
        signOut();
        QTRY_VERIFY_WITH_TIMEOUT(!_model->isSignedIn(), 20000);
        QTRY_VERIFY2(shown(QStringLiteral("password-input")) ||
                         shown(QStringLiteral("signin:use-password")),
                     qPrintable(AppContext::location()));
        // No page with the secret may outlive the session.
        QVERIFY(!page());
    }

private:
    // The drawer's sign-out row, clicked as a person would.
    void signOut() {
        // The window can hold more than one drawer, so the one that is visible in it is used.
        DrawerContent *drawer = nullptr;
        for (DrawerContent *candidate : _window->findChildren<DrawerContent *>())
            if (candidate->isVisibleTo(_window))
                drawer = candidate;
        QVERIFY(drawer);
        // Found by key, so the row may move within the drawer without breaking the test.
        const int row = drawer->model()->indexOfKey(QStringLiteral("drawer:signout"));
        QListView *list = drawer->list();
        // Scrolled into view first: a row outside the viewport has a rectangle that a click cannot
        // reach.
        list->scrollTo(drawer->model()->index(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(drawer->model()->index(row)).center());
    }
};

TVM_TEST_MAIN(JourneyTest)

} // namespace tst_journey
#include "tst_journey.moc"
