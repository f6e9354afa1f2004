// The security report page: which rows it lists, its actions and re-checks,
// its export, and its life with the core library, signed in to a real
// account (and, where the calls themselves are counted, over a recording
// account).

#include "AppModelFixture.h"
#include "Awaited.h"
#include "CannedHttpServer.h"
#include "FakePreferenceStore.h"
#include "RingEdges.h"
#include "SignedInWindow.h"
#include "WidgetTestSupport.h"

#include "controls/AppMenu.h"
#include "controls/CheckboxLabel.h"
#include "controls/IconPopupMenu.h"
#include "controls/Messenger.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModel.h"
#include "model/AutoLock.h"
#include "model/build/PackageData.h"
#include "model/preferences/AccountPreferences.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "model/user/UserFolders.h"
#include "model/user/UserName.h"
#include "model/user/UserServices.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/RootNavigator.h"
#include "root/TolvenMarrisca.h"
#include "secret_actions/ActionSupport.h"
#include "secret_actions/SecretActions.h"
#include "secret_forms/SecretForm.h"
#include "settings/security/SecurityReportActions.h"
#include "settings/security/SecurityReportIcon.h"
#include "settings/security/SecurityReportList.h"
#include "settings/security/SecurityReportListModel.h"
#include "settings/security/SecurityReportLoader.h"
#include "settings/security/SecurityReportView.h"
#include "vault/dialogs/EditSecretDialog.h"

#include "TestSupport.h"
#include "fakes/FakeAccountUser.h"
#include "fakes/FakeFileDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "TestEntries.h"

namespace tst_security_report {

using tvmtest::byKey;
using tvmtest::finish;
using tvmtest::initialiseBridge;
using tvmtest::SignedInWindow;

namespace {

// The account password handed to SignedInWindow in initTestCase. The tests on the real account all
// share that one account, so secrets made by one test are still there for the next.
const QString password = QStringLiteral("correct horse battery staple");
const QString allSecrets = QStringLiteral("/all-secrets");
const QString reportPage = QStringLiteral("/settings/security/report");
// Listed in tests/data/breach/view-listed.txt: strong, but known from a breach.
const QString listedStrong = QStringLiteral("Vq9#tLm2$pZx7!wRb4&kQ");
// Must score above 2 and stay out of view-listed.txt: the edit test puts it in place of the
// breached password and expects the row to vanish on the re-check, and the fixture's "Generated"
// secret must show only under "Show all".
const QString unlistedStrong = QStringLiteral("Jh4&wQz8!nTr2#Lp6$vXc");

// A list on disk is named by a file URL, because the same server setting also takes an http
// address, as the unreachable-service case does.
QString breachList(const QString &name) {
    return QUrl::fromLocalFile(tvmtest::dataPath(QStringLiteral("breach/") + name)).toString();
}

SecretMeta metaFor(SecretType kind, const QString &label) {
    SecretMeta meta;
    meta.kind = kind;
    meta.label = label;
    return meta;
}

// A row of the report as the core library would answer it.
SecReportRow reportRow(const QUuid &folderId, const QString &label, uint8_t score, bool breached,
                       std::optional<QString> fieldId = std::nullopt) {
    // The secret id is new on each call, so rows with equal labels still stand for different
    // secrets. A row without fieldId is the secret's own password; with one it is the password in
    // a custom field of that secret.
    SecReportRow row;
    row.document.folderId = folderId;
    row.document.secretId = QUuid::createUuid();
    row.document.meta = metaFor(SecretType::account, label);
    row.fieldId = std::move(fieldId);
    row.score = score;
    row.breached = breached;
    return row;
}

// "label" or "label/field" for each listed row whose name starts with prefix.
QStringList listed(SecurityReportView *view, const QString &prefix) {
    QStringList names;
    SecurityReportList *list = view->loader()->list();
    // The page hides the list when no row passes the filter, so a hidden list counts as no rows,
    // whatever its model still holds. An empty answer therefore means either no matching row or no
    // list on screen.
    if (!list->isVisible())
        return names;
    const SecurityReportListModel *model = list->reportModel();
    for (int i = 0; i < model->rowCount(); ++i) {
        const SecReportRow &row = model->row(i);
        // A prefix picks out one test's rows among those of the whole account. "Rotate Mail"
        // matches both the login, given as "Rotate Mail", and its custom field, given as "Rotate
        // Mail/field".
        if (row.document.meta.label.startsWith(prefix))
            names << row.document.meta.label + (row.fieldId ? QStringLiteral("/field") : QString());
    }
    return names;
}

// The position is that of the shown row, not of the kept one: with a strong row first and a weak
// one second, the weak one is kept at 1 but shown at 0. It shifts whenever a row leaves the list,
// so look it up again before each use; -1 means the row is not shown.
int positionOf(SecurityReportView *view, const QString &label, bool field = false) {
    const SecurityReportListModel *model = view->loader()->list()->reportModel();
    for (int i = 0; i < model->rowCount(); ++i)
        if (model->row(i).document.meta.label == label && model->row(i).fieldId.has_value() == field)
            return i;
    return -1;
}

// The kept row, as built or last re-checked.
std::optional<SecReportRow> keptRow(SecurityReportView *view, const QString &label, bool field) {
    // Reads the loader's full set of rows, including those the filter hides, so a test can still
    // read the new score of a row that has left the list. The rows must have been loaded, as the
    // optional is dereferenced unchecked.
    for (const SecReportRow &row : *view->loader()->rows())
        if (row.document.meta.label == label && row.fieldId.has_value() == field)
            return row;
    return std::nullopt;
}

// Chooses an entry ("rotate" or "edit") of the row's actions menu.
void choose(SecurityReportView *view, int row, const QString &entry) {
    IconPopupMenu *button = view->loader()->list()->showActionsFor(row);
    QVERIFY(button);
    // The row number is part of each object name: for row 3 the button is
    // "security-report:3:actions" and the entry "security-report:3:rotate". Matching the full name
    // makes sure the menu that opened belongs to this row.
    const QString key = QStringLiteral("security-report:%1").arg(row);
    QCOMPARE(button->objectName(), key + QStringLiteral(":actions"));
    button->click();
    QTRY_VERIFY(AppMenu::shownMenu() && AppMenu::shownMenu()->isVisible());
    auto *action =
        AppMenu::shownMenu()->findChild<QAction *>(key + QStringLiteral(":") + entry);
    QVERIFY(action);
    action->trigger();
    // The action is triggered from code and not by a click in the menu, so the menu is hidden by
    // hand; otherwise the next call could find this one still showing and take it for its own.
    AppMenu::shownMenu()->hide();
}

// A User over a recording account, with one folder.
struct RecordingUser {
    // The order of the members matters. Each of preferences, lock and userPreferences is built
    // from members above it, and user holds a pointer to userPreferences. Members are destroyed in
    // reverse, so user goes first, while all it refers to still exists.
    FakePreferenceStore store;
    AccountPreferences preferences{store};
    AutoLock lock{preferences};
    UserPreferences userPreferences{preferences, lock};
    // Shared with the User, so that a test can set answers and read the recorded calls while the
    // User makes them.
    std::shared_ptr<FakeAccountUser> account = std::make_shared<FakeAccountUser>();
    Summary folder;
    std::unique_ptr<User> user;

    RecordingUser() {
        // The folder has to be filled in before the User is built, because the list given to
        // UserFolders holds a copy of it. Rows built with this id resolve to "Documents"; rows
        // with another id have no folder in the account.
        folder.id = QUuid::createUuid();
        folder.name = QStringLiteral("Documents");
        folder.flags = 1;
        UserServices services;
        services.preferences = &userPreferences;
        user = std::make_unique<User>(
            account, TrustedDevice{}, std::make_unique<UserFolders>(QList{folder}),
            std::make_unique<UserName>(AccountInfo{QStringLiteral("0xb0b"), QStringLiteral("Bob")}),
            services);
    }
};

} // namespace

// Tests run either on one real account in a shared window, or on a RecordingUser of their own with
// prepared reports. On the real account nothing is cleaned away between tests: each fixture uses
// its own label prefix, and a test that changes the breach source must put view-listed.txt back.
// Toast and banner are cleared before each test, and each prepared file dialog answer must be used
// up by its end.
class SecurityReportTest : public QObject {
    Q_OBJECT

private:
    // Holds the English texts that the tests compare with literally. It is made before the window
    // and outlives it.
    std::unique_ptr<AppLocalizationsScope> _catalogue;
    std::unique_ptr<SignedInWindow> _app;
    // The window and the model are borrowed from _app and are valid only until cleanupTestCase
    // resets it.
    TolvenMarrisca *_window = nullptr;
    AppModel *_model = nullptr;
    // Installed by pointer for the secret actions, so it has to outlive every dialog request;
    // cleanupTestCase withdraws it before this object goes.
    FakeFileDialogs _dialogs;
    // Lives as long as the class, because the _data function writes its port into an address that
    // is used only later, when the test itself runs.
    const tvmtest::RefusingPort _refusing;

    User &user() { return *_model->user(); }
    Summary defaultFolder() { return user().folders().findDefaultSummary(); }

    // Both settings belong to the account's address, so a user must be signed in. The change lasts
    // for all later tests, and each step is awaited so that a report built next already sees it.
    void setBreachSource(const QString &server) {
        PasswordCheck &check = user().preferences().security().passwordCheck();
        finish(check.setEnabled(user().address(), true));
        finish(check.setServer(user().address(), server));
    }

    void create(const QString &label, SecretType kind, Secret secret) {
        // createSecret answers with the new secret's id, or with nothing when none was made, which
        // fails the check here and not later as a puzzling missing row.
        const std::optional<QUuid> id = finish(createSecret(
            user(), allSecrets, defaultFolder(), {NewSecret{metaFor(kind, label), secret}}, false));
        QVERIFY(id);
    }

    // A login with a weak password and a weak custom field, a strong password
    // secret, and a strong login known from a breach; the names start with
    // prefix so that each test reads only its own rows.
    void createFixture(const QString &prefix) {
        // The custom field is a secret row nested in the login and has no id yet, being new. The
        // report judges it apart from the login's own password. The three secrets below thus give
        // four report rows: Mail, Mail/field, Generated and Leaked.
        SecretRow pin{.id = std::nullopt,
                      .meta = metaFor(SecretType::password, QStringLiteral("PIN")),
                      .secret = Secret(Secret_Password{.password = QStringLiteral("1234")})};
        create(prefix + QStringLiteral("Mail"), SecretType::account,
               Secret_Account{.account = QStringLiteral("ada"),
                              .password = QStringLiteral("monkey12"),
                              .userData = UserData{.fields = {pin}}});
        create(prefix + QStringLiteral("Generated"), SecretType::password,
               Secret_Password{.password = unlistedStrong});
        // Strong by score, so it is listed only while the breach source is view-listed.txt; with a
        // source that fails it looks like any strong password.
        create(prefix + QStringLiteral("Leaked"), SecretType::account,
               Secret_Account{.account = QStringLiteral("ada"), .password = listedStrong});
    }

    SecurityReportView *openPage() {
        // The report is built once for each visit, so a page left open from an earlier test would
        // not know secrets created since. Leaving for another page first makes the next step a new
        // visit with a new report.
        AppContext::go(allSecrets);
        (void)QTest::qWaitFor([] { return AppContext::location() == allSecrets; });
        AppContext::go(reportPage);
        SecurityReportView *view = nullptr;
        (void)QTest::qWaitFor([&] {
            view = tvmtest::shown<SecurityReportView>(_window, QStringLiteral("SecurityReportView"));
            return view != nullptr;
        });
        // Building the report takes time. The wait ends when the rows have come or the error is
        // shown, and the view is returned either way, so callers check what they need. A null
        // answer means the page itself never appeared.
        if (view)
            (void)QTest::qWaitFor([view] {
                return view->loader()->rows().has_value() ||
                       view->findChild<QWidget *>(QStringLiteral("security-report:error"));
            }, 20000);
        return view;
    }

    QString bannerText() {
        // An empty text stands for no banner, so a test can both wait for a message and check that
        // there is none.
        QWidget *banner = Messenger::of(RootNavigator::main())->banner();
        return banner ? byKey<QLabel>(banner, QStringLiteral("message:text"))->text() : QString();
    }
    QString toastText() {
        QWidget *toast = _window->findChild<QWidget *>(QStringLiteral("toast:success"));
        return toast ? byKey<QLabel>(toast, QStringLiteral("message:text"))->text() : QString();
    }
    // Null while no such dialog is open. Tests call this again each time and do not keep the
    // pointer, since the dialog goes away once it is closed.
    DialogRoute *windowDialog(const QString &name) {
        return _window->findChild<DialogRoute *>(name);
    }
    void submitRotation() {
        // The dialog is submitted just as it opens, so the tests rely on the password it proposes
        // being strong. Its closing is awaited too, because saving runs in the background and the
        // report row changes only afterwards.
        QTRY_VERIFY_WITH_TIMEOUT(windowDialog(QStringLiteral("rotate-password")), 10000);
        QTest::mouseClick(byKey<QPushButton>(windowDialog(QStringLiteral("rotate-password")),
                                             QStringLiteral("dialog-submit")),
                          Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!windowDialog(QStringLiteral("rotate-password")), 10000);
    }

private slots:
    void initTestCase() {
        // Set ahead of the bridge and the sign-in, so that the variable is already in the
        // environment whenever the core library looks for it.
        qputenv("TVM_KDF_PROFILE", "test");
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        finish(initialiseBridge());
        PackageData::instance().initialize(tvmtest::testPackage());
        _app = std::make_unique<SignedInWindow>(QStringLiteral("Alice"), password);
        _model = _app->model;
        _window = _app->window.get();
        // Needs the signed-in user from the lines above. The fixture's "Leaked" login depends on
        // this list to appear in the report.
        setBreachSource(breachList(QStringLiteral("view-listed.txt")));
        secret_actions::setFileDialogs(&_dialogs);
    }
    void cleanupTestCase() {
        secret_actions::setFileDialogs(nullptr);
        // The model is null if initTestCase stopped before the window was made. Signing out comes
        // before the reset because the model belongs to the window being destroyed.
        if (_model && _model->user())
            finish(_model->signOut(false));
        _app.reset();
    }
    void init() {
        // The window is shared, so a toast or banner from the test before could still be up. The
        // unwritable export, for one, runs after two successful ones and expects no "Report saved"
        // toast.
        if (Messenger *messenger = Messenger::of(RootNavigator::main())) {
            messenger->removeToast();
            messenger->removeBanner();
        }
    }
    // Runs after each data row. An answer left over means a file dialog that was expected never
    // opened, and it would otherwise be given to the next test's dialog.
    void cleanup() { QVERIFY(_dialogs.allAnswered()); }

    void theFilterKeepsWeakAndBreachedRows_data() {
        QTest::addColumn<int>("score");
        QTest::addColumn<bool>("breached");
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<bool>("kept");
        QTest::newRow("0") << 0 << false << false << true;
        // Pins the border of the filter: scores 0 to 2 are weak, 3 and 4 are not. A breach or
        // "Show all" lists a row whatever its score.
        QTest::newRow("2, the last weak score") << 2 << false << false << true;
        QTest::newRow("3") << 3 << false << false << false;
        QTest::newRow("4") << 4 << false << false << false;
        QTest::newRow("4, breached") << 4 << true << false << true;
        QTest::newRow("1, breached") << 1 << true << false << true;
        QTest::newRow("4, show all") << 4 << false << true << true;
        // 255 is the largest value the score's type holds and counts as above 2, so it is not
        // weak. Read as a signed byte it would be -1 and would wrongly be listed.
        QTest::newRow("out of range") << 255 << false << false << false;
    }
    void theFilterKeepsWeakAndBreachedRows() {
        QFETCH(int, score);
        QFETCH(bool, breached);
        QFETCH(bool, showAll);
        QFETCH(bool, kept);
        const SecReportRow row = reportRow(QUuid::createUuid(), QStringLiteral("x"),
                                           uint8_t(score), breached);
        // Both functions are static and tested without a page: first the decision on one row, then
        // its use over a whole report.
        QCOMPARE(SecurityReportLoader::listed(row, showAll), kept);
        // In a report the filter keeps the core library's order.
        const SecReportRow weak = reportRow(QUuid::createUuid(), QStringLiteral("weak"), 0, false);
        // The tested row stands between two weak ones, which are always kept. If it is kept the
        // result has three rows with it still at index 1; if not, the two weak ones remain.
        const std::vector<SecReportRow> shown =
            SecurityReportLoader::filter({weak, row, weak}, showAll);
        QCOMPARE(shown.size(), kept ? size_t(3) : size_t(2));
        if (kept)
            QCOMPARE(shown[1], row);
    }

    void theIconColourFollowsTheScore_data() {
        QTest::addColumn<int>("score");
        QTest::addColumn<int>("number");
        QTest::addColumn<QRgb>("color");
        QTest::newRow("0") << 0 << 0 << SecurityReportIcon::red;
        QTest::newRow("1") << 1 << 1 << SecurityReportIcon::red;
        QTest::newRow("2") << 2 << 2 << SecurityReportIcon::orange;
        QTest::newRow("3") << 3 << 3 << SecurityReportIcon::yellow;
        QTest::newRow("4") << 4 << 4 << SecurityReportIcon::green;
        // Scores above 4 are shown as 4: both 5 and 255 give the number 4 in green.
        QTest::newRow("5, clamped") << 5 << 4 << SecurityReportIcon::green;
        QTest::newRow("255, clamped") << 255 << 4 << SecurityReportIcon::green;
    }
    void theIconColourFollowsTheScore() {
        QFETCH(int, score);
        QFETCH(int, number);
        QFETCH(QRgb, color);
        const SecurityReportIcon icon{uint8_t(score)};
        QCOMPARE(icon.number(), number);
        QCOMPARE(icon.color(), QColor::fromRgba(color));
        // Painting an out-of-range score is no failure.
        QImage image(32, 32, QImage::Format_ARGB32);
        // The image starts transparent, so the colour read below can only come from the icon's
        // painting.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        icon.paint(&painter, image.rect());
        painter.end();
        QCOMPARE(image.pixelColor(16, 4), QColor::fromRgba(color));
    }

    // The fixture's weak login, its weak field and the breached strong login
    // are listed with their keys and folder; "Show all" adds the strong one.
    void theReportListsWeakAndBreachedPasswords() {
        createFixture(QStringLiteral("List "));
        SecurityReportView *view = openPage();
        QVERIFY(view);
        QTRY_VERIFY(view->loader()->list()->isVisible());
        QStringList names = listed(view, QStringLiteral("List "));
        // The order is the core library's and not the subject of this check, so the names are
        // sorted first. The strong, unlisted "List Generated" must be missing.
        names.sort();
        QCOMPARE(names, QStringList({"List Leaked", "List Mail", "List Mail/field"}));
        const SecurityReportListModel *model = view->loader()->list()->reportModel();
        const int leaked = positionOf(view, QStringLiteral("List Leaked"));
        QVERIFY(model->data(model->index(leaked), SecurityReportListModel::BreachedRole).toBool());
        // The key is made from the shown position and not from the secret's id, so the same secret
        // gets another key when rows above it go.
        QCOMPARE(model->data(model->index(leaked), SecurityReportListModel::KeyRole).toString(),
                 QStringLiteral("security-report:%1").arg(leaked));
        QCOMPARE(model->data(model->index(0), SecurityReportListModel::ActionsKeyRole).toString(),
                 QStringLiteral("security-report:0:actions"));
        QCOMPARE(model->data(model->index(0), SecurityReportListModel::FolderNameRole).toString(),
                 defaultFolder().name);
        QVERIFY(view->loader()->list()->showActionsFor(0)->isEnabled());

        QTest::mouseClick(byKey<QCheckBox>(view, QStringLiteral("security-report:show-all")),
                          Qt::LeftButton);
        QTRY_VERIFY(view->showAll());
        names = listed(view, QStringLiteral("List "));
        // The three rows from before and "List Generated".
        QCOMPARE(names.size(), 4);
        QVERIFY(names.contains(QStringLiteral("List Generated")));
        // Every row in the core library's order.
        QCOMPARE(model->rowCount(), int(view->loader()->rows()->size()));
        for (int i = 0; i < model->rowCount(); ++i)
            QCOMPARE(model->row(i), view->loader()->rows()->at(size_t(i)));
    }

    // The row the keyboard stands on shows the focus ring whole, on every
    // side, as the other lists' rows do.
    void theFocusedRowShowsItsWholeRing() {
        createFixture(QStringLiteral("Ring "));
        SecurityReportView *view = openPage();
        QVERIFY(view);
        SecurityReportList *list = view->loader()->list();
        // At least two rows are needed, since the test later moves down from the first.
        QTRY_VERIFY(list->isVisible() && list->model()->rowCount() > 1);
        _window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_window));
        // Focus is given as if by the Tab key, the keyboard case this test is about; the list must
        // then choose a current row by itself.
        list->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->currentIndex().isValid());
        // ringGaps names the places where the ring is broken, so an empty list means it is whole.
        // The check is retried because the row is repainted only some time after the focus has
        // moved.
        QTRY_COMPARE(tvmtest::ringGaps(list->viewport(),
                                       tvmtest::rowRing(list->visualRect(list->currentIndex()))),
                     QStringList());
        // The next row takes it, whole again.
        QTest::keyClick(list, Qt::Key_Down);
        QTRY_COMPARE(list->currentIndex().row(), 1);
        QTRY_COMPARE(tvmtest::ringGaps(list->viewport(),
                                       tvmtest::rowRing(list->visualRect(list->currentIndex()))),
                     QStringList());
    }

    // A rotated login is tested anew and, now strong, leaves the list; the
    // password in its custom field is a row of its own and stays until it
    // is rotated too.
    void rotatingReplacesOnlyTheRotatedRow() {
        createFixture(QStringLiteral("Rotate "));
        SecurityReportView *view = openPage();
        QVERIFY(view);
        const QString mail = QStringLiteral("Rotate Mail");
        // A copy from before the first rotation. Comparing it afterwards shows that rotating the
        // login left the field's row alone, although both belong to the same secret.
        const std::optional<SecReportRow> fieldBefore = keptRow(view, mail, true);
        QVERIFY(fieldBefore);

        choose(view, positionOf(view, mail), QStringLiteral("rotate"));
        submitRotation();
        // Before the rotation this prefix gives "Rotate Mail" and "Rotate Mail/field"; now only
        // the field is left.
        QTRY_COMPARE(listed(view, QStringLiteral("Rotate Mail")),
                     QStringList{QStringLiteral("Rotate Mail/field")});
        // The rotated row is hidden by the filter but still kept by the loader with its new score,
        // which shows that it was tested anew and not just removed.
        QVERIFY(keptRow(view, mail, false)->score > 2);
        QCOMPARE(keptRow(view, mail, true), fieldBefore);

        // The position is looked up again, because the login's row has gone and the field may have
        // moved up.
        choose(view, positionOf(view, mail, true), QStringLiteral("rotate"));
        submitRotation();
        QTRY_COMPARE(listed(view, QStringLiteral("Rotate Mail")), QStringList());
        QVERIFY(keptRow(view, mail, true)->score > 2);
    }

    // Edit re-checks the row only after a save: the password is first made
    // strong behind the page's back, so a re-check would drop the row.
    void editRechecksOnlyAfterASave() {
        createFixture(QStringLiteral("Edit "));
        SecurityReportView *view = openPage();
        QVERIFY(view);
        const QString leaked = QStringLiteral("Edit Leaked");
        const std::optional<SecReportRow> before = keptRow(view, leaked, false);
        QVERIFY(before);

        // Behind the page: a strong password nobody has leaked.
        const SecretData stored = finish(tvmtest::awaited(
            user().account().readSecret(defaultFolder(), before->document.secretId)));
        // Stays empty until the dialog has answered, so the wait below can tell "not answered yet"
        // from an answer of false.
        std::optional<bool> saved;
        // The lambda has a name because its coroutine reaches the captured variables through the
        // lambda object. Called as a temporary, that object would be gone when the coroutine
        // resumes after the dialog closes.
        auto edit = [&]() -> QCoro::Task<void> {
            // Opened directly and not through the report's menu, so the page does not learn of
            // this save and its row keeps the old verdict.
            const bool answer = co_await openEditSecretDialog(reportPage, defaultFolder(), stored);
            saved = answer;
        };
        QCoro::Task<void> editing = edit();
        QTRY_VERIFY(windowDialog(QStringLiteral("edit-secret")));
        SecretForm *form = nullptr;
        QTRY_VERIFY((form = windowDialog(QStringLiteral("edit-secret"))->findChild<SecretForm *>()));
        tvmtest::retype(byKey<QLineEdit>(form, QStringLiteral("login:password-input")),
                        unlistedStrong);
        QTest::mouseClick(byKey<QPushButton>(form, QStringLiteral("form-submit")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(saved, std::optional<bool>(true), 20000);
        QTRY_VERIFY(!windowDialog(QStringLiteral("edit-secret")));

        // Cancelled from the page: no re-check, the row is as built.
        choose(view, positionOf(view, leaked), QStringLiteral("edit"));
        // The dialog may not be open yet when this is first tried, so each attempt looks it up
        // again and gives null until both the dialog and its form exist.
        QTRY_VERIFY((form = windowDialog(QStringLiteral("edit-secret"))
                                ? windowDialog(QStringLiteral("edit-secret"))->findChild<SecretForm *>()
                                : nullptr));
        QTest::mouseClick(byKey<QPushButton>(form, QStringLiteral("form-cancel")), Qt::LeftButton);
        QTRY_VERIFY(!windowDialog(QStringLiteral("edit-secret")));
        // That nothing happens cannot be waited for, so a re-check started by mistake gets a
        // moment to show itself.
        QTest::qWait(100);
        // The stored password is strong by now, so a row still equal to the old one, breach
        // included, proves that no re-check ran.
        QCOMPARE(keptRow(view, leaked, false), before);
        QCOMPARE(listed(view, leaked), QStringList{leaked});

        // Saved from the page: re-checked, strong and unbreached, gone.
        choose(view, positionOf(view, leaked), QStringLiteral("edit"));
        QTRY_VERIFY((form = windowDialog(QStringLiteral("edit-secret"))
                                ? windowDialog(QStringLiteral("edit-secret"))->findChild<SecretForm *>()
                                : nullptr));
        // Nothing is retyped: saving the form as it stands is enough to start the re-check, which
        // then finds the password stored earlier.
        QTest::mouseClick(byKey<QPushButton>(form, QStringLiteral("form-submit")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(listed(view, leaked), QStringList(), 20000);
        QVERIFY(!keptRow(view, leaked, false)->breached);
    }

    // A saved report is the core library's file at the chosen path; a
    // destination that cannot be written shows the banner, leaves no file
    // and keeps the rows.
    void exportWritesTheChosenFile_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<bool>("writable");
        QTest::newRow("csv") << "security-report:csv" << "security-report.csv" << true;
        QTest::newRow("json") << "security-report:json" << "security-report.json" << true;
        QTest::newRow("unwritable") << "security-report:csv" << "security-report.csv" << false;
    }
    void exportWritesTheChosenFile() {
        QFETCH(QString, button);
        QFETCH(QString, suggested);
        QFETCH(bool, writable);
        SecurityReportView *view = openPage();
        QVERIFY(view);
        const std::vector<SecReportRow> before = *view->loader()->rows();
        QTemporaryDir folder;
        // Under a plain file, where no folder can be made.
        QFile blocker(folder.filePath(QStringLiteral("blocker")));
        // The file must really exist: with it in place the path "blocker/security-report.csv"
        // needs a folder where a file already stands, so the export cannot write there.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString path = writable ? folder.filePath(suggested)
                                      : folder.filePath(QStringLiteral("blocker/") + suggested);
        _dialogs.answer(path);
        // The fake dialogs are shared by all tests and keep their past requests, so the count is
        // taken first and the click must add exactly one.
        const size_t asked = _dialogs.requests().size();
        QTest::mouseClick(byKey<QPushButton>(view, button), Qt::LeftButton);
        QTRY_COMPARE(_dialogs.requests().size(), asked + 1);
        QCOMPARE(_dialogs.requests().back().suggestedName, suggested);
        if (writable) {
            QTRY_COMPARE(toastText(), QStringLiteral("Report saved"));
            QVERIFY(QFile(path).size() > 0);
        } else {
            // The banner is awaited first; only once the export has failed does the absence of a
            // toast mean anything.
            QTRY_VERIFY(!bannerText().isEmpty());
            QCOMPARE(toastText(), QString());
            // Hidden entries are listed too, so that a partly written or temporary file with a
            // leading dot would also be noticed.
            QCOMPARE(QDir(folder.path())
                         .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                     QStringList{QStringLiteral("blocker")});
        }
        QCOMPARE(*view->loader()->rows(), before);
    }

    // A breach source that is on but cannot be asked (a list that is not
    // one, a service on loopback that nobody answers) is never "not
    // breached": the page lists the weak passwords as the core judged them,
    // says that the breach check could not run and why, and shows no error.
    void aBreachSourceThatFailsListsTheWeakRowsAndSaysWhy_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("why");
        QVERIFY(_refusing.port());
        QTest::newRow("malformed list") << breachList(QStringLiteral("malformed.txt"))
                                        << QStringLiteral("not a sorted list");
        QTest::newRow("unreachable service")
            << QStringLiteral("http://127.0.0.1:%1/range/").arg(_refusing.port())
            << QStringLiteral("breach check service unavailable");
    }
    void aBreachSourceThatFailsListsTheWeakRowsAndSaysWhy() {
        QFETCH(QString, source);
        QFETCH(QString, why);
        // Both data rows run on the same account, so the row's name goes into the prefix, as in
        // "Failed malformed list Mail". Otherwise the second run would also list the first one's
        // secrets.
        const QString prefix =
            QStringLiteral("Failed %1 ").arg(QString::fromLatin1(QTest::currentDataTag()));
        createFixture(prefix);
        setBreachSource(source);
        SecurityReportView *view = openPage();
        // Put back before the first check, since a failing check ends the test at once and would
        // leave the broken source to later tests. By now openPage has waited for the report, which
        // was therefore built with the failing source.
        setBreachSource(breachList(QStringLiteral("view-listed.txt")));
        QVERIFY(view);
        QTRY_VERIFY(view->loader()->list()->isVisible());
        QVERIFY(!view->findChild<QWidget *>(QStringLiteral("security-report:error")));
        QCOMPARE(view->loader()->breachCheck(), SecurityReportLoader::BreachCheck::failed);
        // The weak login and its field; the leaked but strong one could not
        // be looked up, so nothing marks it.
        QStringList names = listed(view, prefix);
        names.sort();
        QCOMPARE(names, QStringList({prefix + QStringLiteral("Mail"),
                                     prefix + QStringLiteral("Mail/field")}));
        const SecurityReportListModel *model = view->loader()->list()->reportModel();
        // Covers every listed row of the account, also those of earlier tests: no breach mark may
        // appear when no lookup took place.
        for (int row = 0; row < model->rowCount(); ++row)
            QVERIFY(!model->data(model->index(row), SecurityReportListModel::BreachedRole).toBool());

        QWidget *notice = tvmtest::shown(view, QStringLiteral("security-report:breach-check"));
        QVERIFY(notice);
        // The notice may spread its message over several labels, so their texts are joined before
        // the wording is checked.
        QString said;
        for (QLabel *label : notice->findChildren<QLabel *>())
            said += label->text();
        QVERIFY2(said.startsWith(QStringLiteral("The passwords could not be compared against "
                                                "breached passwords. The password check failed: ")),
                 qPrintable(said));
        QVERIFY2(said.contains(why), qPrintable(said));
    }

    // A breach lookup that did not run is never shown as passed: the page
    // says why, the weak rows stay listed, and an empty list claims only
    // that no password is weak.
    void aBreachCheckThatDidNotRunIsSaid_data() {
        QTest::addColumn<QString>("source"); // "off", "none", "set" or "failed"
        QTest::addColumn<bool>("weak");
        QTest::addColumn<QString>("notice"); // empty: none shown
        // The reason is appended to this sentence, while a failed check has a sentence of its own.
        // The page must keep apart a check that was never tried and one that was tried and failed.
        const QString notCompared =
            QStringLiteral("The passwords were not compared against breached passwords: ");
        const QString off = notCompared + QStringLiteral("the password check is turned off.");
        const QString none =
            notCompared + QStringLiteral("no service for the password check is set.");
        QTest::newRow("check off, a weak password") << "off" << true << off;
        QTest::newRow("check off, none weak") << "off" << false << off;
        QTest::newRow("no service, a weak password") << "none" << true << none;
        QTest::newRow("no service, none weak") << "none" << false << none;
        QTest::newRow("a service, none weak") << "set" << false << QString();
        const QString failed =
            QStringLiteral("The passwords could not be compared against breached passwords. The "
                           "password check failed: breach check service unavailable: refused");
        QTest::newRow("a service that failed, a weak password") << "failed" << true << failed;
        QTest::newRow("a service that failed, none weak") << "failed" << false << failed;
    }
    void aBreachCheckThatDidNotRunIsSaid() {
        QFETCH(QString, source);
        QFETCH(bool, weak);
        QFETCH(QString, notice);
        RecordingUser recording;
        const QString address = recording.user->address();
        PasswordCheck &check = recording.userPreferences.security().passwordCheck();
        // "none" leaves the check turned on but sets no server, which must give a different reason
        // from "off".
        finish(check.setEnabled(address, source != QStringLiteral("off")));
        if (source == QStringLiteral("set") || source == QStringLiteral("failed"))
            finish(check.setServer(address, breachList(QStringLiteral("view-listed.txt"))));
        // The strong row is always in the report, so without a weak one the list is empty because
        // of the filter and not because the report has no rows.
        std::vector<SecReportRow> rows{
            reportRow(recording.folder.id, QStringLiteral("Strong"), 4, false)};
        if (weak)
            rows.push_back(reportRow(recording.folder.id, QStringLiteral("Weak"), 1, false));
        SecurityReportResult report{.rows = rows};
        // The recording account answers with this prepared report, so the failure text comes from
        // here and not from the list set above, which only makes a source count as set.
        if (source == QStringLiteral("failed"))
            report.breachCheckFailure = QStringLiteral("breach check service unavailable: refused");
        recording.account->answer("buildSecurityReport", report);
        auto view = std::make_unique<SecurityReportView>(*recording.user, _window);
        view->show();
        QTRY_VERIFY(view->loader()->rows().has_value());

        auto *alert = view->findChild<QWidget *>(QStringLiteral("security-report:breach-check"));
        // A missing notice and a hidden one both count as not shown.
        QCOMPARE(alert && alert->isVisible(), !notice.isEmpty());
        if (alert) {
            QStringList texts;
            for (QLabel *label : alert->findChildren<QLabel *>())
                texts << label->text();
            QVERIFY2(texts.contains(notice), qPrintable(texts.join(u'|')));
        }
        if (weak) {
            // Of the two rows in the report only "Weak", with score 1, passes the filter.
            QTRY_COMPARE(view->loader()->list()->reportModel()->rowCount(), 1);
            QVERIFY(view->loader()->list()->isVisible());
            return;
        }
        QWidget *box = nullptr;
        QTRY_VERIFY((box = tvmtest::shown(view.get(), QStringLiteral("security-report:no-problems"))));
        QStringList shown;
        // Hidden labels are left out, so the comparison covers just what the user reads. The full
        // all clear may appear only when the breach check ran; otherwise the heading speaks of
        // weak passwords alone.
        for (QLabel *label : box->findChildren<QLabel *>())
            if (label->isVisible())
                shown << label->text();
        const QStringList expected =
            notice.isEmpty()
                ? QStringList{QStringLiteral("No problems found"),
                              QStringLiteral("We checked all the passwords in this account and "
                                             "you got the all clear!")}
                : QStringList{QStringLiteral("No weak passwords found")};
        QCOMPARE(shown, expected);
    }

    // Over a recording account: the report is built once for the visit
    // whatever "Show all" does, "No problems found" shows when nothing
    // needs attention, and it is dropped exactly once when the page goes,
    // also with a re-check still out, whose late answer is ignored.
    void theReportIsBuiltOnceAndDisposedOnce() {
        RecordingUser recording;
        FakeAccountUser &account = *recording.account;
        // Scores 4 and 3 are both above the weak limit of 2, so the list starts empty and "Show
        // all" brings up two rows.
        account.answer("buildSecurityReport",
                       SecurityReportResult{.rows = {
                           reportRow(recording.folder.id, QStringLiteral("Strong"), 4, false),
                           reportRow(recording.folder.id, QStringLiteral("Good"), 3, false)}});
        auto view = std::make_unique<SecurityReportView>(*recording.user, _window);
        view->show();
        QTRY_VERIFY(tvmtest::shown(view.get(), QStringLiteral("security-report:no-problems")));
        QVERIFY(!view->loader()->list()->isVisible());

        auto *showAll = byKey<QCheckBox>(view.get(), QStringLiteral("security-report:show-all"));
        QTest::mouseClick(showAll, Qt::LeftButton);
        QTRY_COMPARE(view->loader()->list()->reportModel()->rowCount(), 2);
        QVERIFY(view->loader()->list()->isVisible());
        QTest::mouseClick(showAll, Qt::LeftButton);
        QTRY_VERIFY(tvmtest::shown(view.get(), QStringLiteral("security-report:no-problems")));
        // Switching "Show all" on and off only filters the kept rows again; a second build here
        // would mean that the switch asks the core library anew.
        QCOMPARE(account.callsTo("buildSecurityReport").size(), size_t(1));
        QCOMPARE(account.callsTo("disposeSecurityReport").size(), size_t(0));

        // The answer to this call is held back until the test supplies it, which lets the page be
        // destroyed while the re-check is under way.
        auto late = account.hold<SecReportRow>("invalidateSecurityReportRow");
        // A copy, because the loader's rows go with the view while this row is still needed for
        // the late answer.
        const SecReportRow row = view->loader()->rows()->front();
        QCoro::Task<void> recheck =
            recheckReportRow(view->loader(), recording.user.get(), row);
        // Without this wait the view could be gone before the call was made, and no answer would
        // be outstanding.
        QTRY_COMPARE(account.callsTo("invalidateSecurityReportRow").size(), size_t(1));
        view.reset();
        QTRY_COMPARE(account.callsTo("disposeSecurityReport").size(), size_t(1));
        // Score 0 would change the row and list it if anything still took the answer in. The
        // re-check must run to its end all the same, without disposing of the report again.
        SecReportRow weaker = row;
        weaker.score = 0;
        late->addResult(weaker);
        late->finish();
        QTRY_VERIFY(recheck.isReady());
        QCOMPARE(account.callsTo("disposeSecurityReport").size(), size_t(1));
    }

    // Export over a recording account: the button's format and the page's
    // "Show all" reach the core library with the chosen path; a cancelled
    // save dialog calls nothing.
    void exportPassesTheFormatAndShowAll_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("csv") << "security-report:csv" << false << false;
        QTest::newRow("json, show all") << "security-report:json" << true << false;
        QTest::newRow("cancelled") << "security-report:csv" << true << true;
    }
    void exportPassesTheFormatAndShowAll() {
        QFETCH(QString, button);
        QFETCH(bool, showAll);
        QFETCH(bool, cancel);
        RecordingUser recording;
        FakeAccountUser &account = *recording.account;
        account.answer("buildSecurityReport",
                       SecurityReportResult{.rows = {
                           reportRow(recording.folder.id, QStringLiteral("Weak"), 0, false)}});
        // Declared after recording and so destroyed before it, as the view works on that user.
        SecurityReportView view(*recording.user, _window);
        view.show();
        QTRY_VERIFY(view.loader()->rows());
        if (showAll)
            QTest::mouseClick(byKey<QCheckBox>(&view, QStringLiteral("security-report:show-all")),
                              Qt::LeftButton);
        QCOMPARE(view.showAll(), showAll);
        // The path is only passed on: what counts is that it reaches the save call unchanged.
        const QString path = QStringLiteral("/tmp/chosen/report");
        if (cancel)
            _dialogs.answerCancel();
        else
            _dialogs.answer(path);
        const size_t asked = _dialogs.requests().size();
        QTest::mouseClick(byKey<QPushButton>(&view, button), Qt::LeftButton);
        QTRY_COMPARE(_dialogs.requests().size(), asked + 1);
        if (cancel) {
            // Gives a save started by mistake time to reach the account before its absence is
            // checked.
            QTest::qWait(50);
            QCOMPARE(account.callsTo("saveSecurityReport").size(), size_t(0));
            return;
        }
        QTRY_COMPARE(account.callsTo("saveSecurityReport").size(), size_t(1));
        const FakeAccountUser::Call call = account.callsTo("saveSecurityReport")[0];
        // The arguments are read by position: the path, the format and then whether all rows are
        // wanted. The format is expected from the end of the button's name, so
        // "security-report:csv" means csv.
        QCOMPARE(call.argument<QString>(0), path);
        QCOMPARE(call.argument<SecurityReportFormat>(1), button.endsWith(QStringLiteral("csv"))
                                                             ? SecurityReportFormat::csv
                                                             : SecurityReportFormat::json);
        QCOMPARE(call.argument<bool>(2), showAll);
    }

    // A row whose folder the account does not have shows no folder label and
    // offers no action; its neighbour in a known folder does.
    void anOrphanRowHasItsActionsDisabled() {
        RecordingUser recording;
        recording.account->answer(
            "buildSecurityReport",
            SecurityReportResult{.rows = {
                reportRow(recording.folder.id, QStringLiteral("Known"), 0, false),
                reportRow(QUuid::createUuid(), QStringLiteral("Orphan"), 0, true)}});
        SecurityReportView view(*recording.user, _window);
        view.show();
        QTRY_VERIFY(view.loader()->list()->isVisible());
        SecurityReportList *list = view.loader()->list();
        const SecurityReportListModel *model = list->reportModel();
        QCOMPARE(model->data(model->index(0), SecurityReportListModel::FolderNameRole).toString(),
                 QStringLiteral("Documents"));
        // The model gives no value at all for an unknown folder, not an empty name.
        QVERIFY(model->data(model->index(1), SecurityReportListModel::FolderNameRole).isNull());
        QVERIFY(list->showActionsFor(0)->isEnabled());
        IconPopupMenu *orphan = list->showActionsFor(1);
        QCOMPARE(orphan->objectName(), QStringLiteral("security-report:1:actions"));
        QVERIFY(!orphan->isEnabled());
        // The click is really sent, so the test covers what a user's attempt does as well as the
        // disabled state. Neither a visible menu nor a reading of the secret may follow.
        QTest::mouseClick(orphan, Qt::LeftButton);
        QTest::qWait(50);
        QVERIFY(!AppMenu::shownMenu() || !AppMenu::shownMenu()->isVisible());
        QCOMPARE(recording.account->callsTo("readSecret").size(), size_t(0));
    }
};

TVM_TEST_MAIN(SecurityReportTest)

} // namespace tst_security_report
#include "tst_security_report.moc"
