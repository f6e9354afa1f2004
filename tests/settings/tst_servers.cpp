// The server pages: the list, adding a server from the screen, its page with
// rename and delete, the rename and address dialogs, and the sync status,
// signed in to a real account with directory servers in a temporary folder;
// the status table and the password walk on staged core answers.

#include "AppModelFixture.h"
#include "CannedHttpServer.h"
#include "DeviceProcess.h"
#include "LighttpdServer.h"
#include "SignedInWindow.h"
#include "WidgetTestSupport.h"

#include "controls/AppMenu.h"
#include "controls/LabeledSwitch.h"
#include "controls/Messenger.h"
#include "controls/SlideReveal.h"
#include "controls/TagChip.h"
#include "dialogs/ConfirmWithWarning.h"
#include "ffi/api/types/OfferEvent.h"
#include "ffi/api/types/PairUrl.h"
#include "ffi/api/user/AccountUser.h"
#include "forms/NameForm.h"
#include "helpers/AppClipboard.h"
#include "icons/ElidedLabel.h"
#include "l10n/AppLocalizations.h"
#include "l10n/AppLocalizationsScope.h"
#include "l10n/lookupAppLocalizations.h"
#include "model/AppModel.h"
#include "model/ServerUrl.h"
#include "model/build/PackageData.h"
#include "model/preferences/GlobalPreferences.h"
#include "model/preferences/LanguagePreference.h"
#include "model/user/User.h"
#include "navigation/AccountServersRoute.h"
#include "navigation/AppContext.h"
#include "navigation/RootNavigator.h"
#include "root/TolvenMarrisca.h"
#include "settings/PageSetting.h"
#include "settings/account/servers/AccountDiffView.h"
#include "settings/account/servers/AccountManageServers.h"
#include "settings/account/servers/ManageServer.h"
#include "settings/account/servers/ServerStatus.h"
#include "settings/dialogs/RenameServerDialog.h"

#include "TaskProbe.h"
#include "TestSupport.h"
#include "fakes/FakeAccountUser.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>

#include "TestEntries.h"

namespace tst_servers {

using tvmtest::byKey;
using tvmtest::finish;
using tvmtest::SignedInWindow;

namespace {

const QString password = QStringLiteral("correct horse battery staple");
const QString serversPage = QStringLiteral("/settings/account/servers");

CommitState commit(const QString &text) {
    return CommitState{text};
}

FileTransfersSet transfersOf(int uploads, int downloads) {
    FileTransfersSet set;
    for (int i = 0; i < uploads; ++i)
        set.uploads.insert(ExternalFile{QStringLiteral("f"), QStringLiteral("s"),
                                        QStringLiteral("up%1").arg(i)});
    for (int i = 0; i < downloads; ++i)
        set.downloads.insert(ExternalFile{QStringLiteral("f"), QStringLiteral("s"),
                                          QStringLiteral("down%1").arg(i)});
    return set;
}

SyncStatus statusWithRoot(const QString &root) {
    SyncStatus status;
    status.root = root;
    status.identity = commit(QStringLiteral("identity-commit-1"));
    status.account = commit(QStringLiteral("account-commit-1"));
    status.device = commit(QStringLiteral("device-commit-1"));
    return status;
}

// Every text a person can read in the widget and its children.
QStringList visibleTexts(QWidget *root) {
    QStringList texts;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        texts << widget->toolTip();
        if (auto *label = qobject_cast<QLabel *>(widget))
            texts << label->text();
        else if (auto *elided = qobject_cast<ElidedLabel *>(widget))
            texts << elided->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            texts << button->text();
        else if (auto *field = qobject_cast<QLineEdit *>(widget))
            texts << field->text();
    }
    return texts;
}

// The next line of the program for which `wanted` holds, while the window's
// event loop keeps running.
std::optional<QString> awaitLine(DeviceProcess &device,
                                 const std::function<bool(const QString &)> &wanted, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (std::optional<QString> line = device.waitFor(wanted, 10))
            return line;
        QTest::qWait(20);
    }
    return std::nullopt;
}

QStringList chipTexts(QWidget *root) {
    QStringList texts;
    for (TagChip *chip : root->findChildren<TagChip *>())
        texts << chip->text();
    return texts;
}

} // namespace

class ServersTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<AppLocalizationsScope> _catalogue;
    std::unique_ptr<SignedInWindow> _app;
    TolvenMarrisca *_window = nullptr;
    AppModel *_model = nullptr;
    QTemporaryDir _root;
    int _servers = 0;

    User &user() { return *_model->user(); }

    void goTo(const QString &location) {
        AppContext::go(location);
        QTRY_COMPARE(AppContext::location(), location);
        QCoreApplication::processEvents();
    }
    QWidget *find(const QString &key) { return tvmtest::shown(_window, key); }
    QString toastText(const char *kind = "toast:success") {
        QWidget *toast = _window->findChild<QWidget *>(QString::fromLatin1(kind));
        return toast ? byKey<QLabel>(toast, QStringLiteral("message:text"))->text() : QString();
    }
    QString bannerText() {
        QWidget *banner = Messenger::of(RootNavigator::main())->banner();
        return banner ? byKey<QLabel>(banner, QStringLiteral("message:text"))->text() : QString();
    }
    void clearMessages() {
        if (Messenger *messenger = Messenger::of(RootNavigator::main())) {
            messenger->removeToast();
            messenger->removeBanner();
        }
    }
    // A new, empty server folder; its "file:" address.
    QString newServer(const QString &name = QString()) {
        const QString path = _root.filePath(
            name.isEmpty() ? QStringLiteral("srv%1").arg(++_servers) : name);
        QDir().mkpath(path);
        return QUrl::fromLocalFile(path).toString();
    }
    QString pageOf(const QString &url) { return AccountServersRoute(url).uri().toString(); }
    void chooseMenuEntry(const QString &key) {
        QTest::mouseClick(find(QStringLiteral("server:actions")), Qt::LeftButton);
        QTRY_VERIFY(AppMenu::shownMenu());
        QAction *action = AppMenu::shownMenu()->findChild<QAction *>(key);
        QVERIFY(action);
        action->trigger();
    }
    // Types into the open address dialog and presses "Ok".
    void submitUrlDialog(const QString &typed) {
        QTRY_VERIFY(find(QStringLiteral("url-dialog")));
        QWidget *dialog = find(QStringLiteral("url-dialog"));
        tvmtest::retype(byKey<QLineEdit>(dialog, QStringLiteral("url-input")), typed);
        QTest::mouseClick(byKey<QPushButton>(dialog, QStringLiteral("dialog-submit")),
                          Qt::LeftButton);
    }
    // A user of the staged core answers, with the servers given.
    std::unique_ptr<User> fakeUser(std::shared_ptr<FakeAccountUser> account,
                                   std::vector<Origin> servers) {
        auto fake = std::make_unique<User>(
            account, TrustedDevice{}, std::make_unique<UserFolders>(QList<Summary>{}),
            std::make_unique<UserName>(AccountInfo{QStringLiteral("0xfa4e"), QStringLiteral("F")}));
        fake->servers().setList(std::move(servers));
        return fake;
    }

private slots:
    void initTestCase() {
        qputenv("TVM_KDF_PROFILE", "test");
        QVERIFY(_root.isValid());
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        finish(tvmtest::initialiseBridge());
        PackageData::instance().initialize(tvmtest::testPackage());
        _app = std::make_unique<SignedInWindow>(QStringLiteral("Alice"), password);
        _model = _app->model;
        _window = _app->window.get();
    }
    void cleanupTestCase() {
        if (_model && _model->user())
            finish(_model->signOut(false));
        _app.reset();
    }
    void init() { clearMessages(); }

    void addressesHideTheirPassword_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shown");
        QTest::newRow("user and password") << "https://u:secret@host/dav" << "https://u@host/dav";
        QTest::newRow("port kept") << "http://u:pw@host:8080/x?y" << "http://u@host:8080/x?y";
        QTest::newRow("user only") << "https://u@host/dav" << "https://u@host/dav";
        QTest::newRow("folder, kept as typed") << "file:///tmp/a%25b/c:d" << "file:///tmp/a%25b/c:d";
        QTest::newRow("unparsable") << "https://u:se cret@ho st/x" << "https://u@ho st/x";
        QTest::newRow("@ in the path") << "https://host/a:b@c" << "https://host/a:b@c";
        QTest::newRow("not an address") << "Office: me@work" << "Office: me@work";
    }
    void addressesHideTheirPassword() {
        QFETCH(QString, url);
        QFETCH(QString, shown);
        QCOMPARE(serverUrlWithoutPassword(url), shown);
    }

    void theRenameDialogClosesWithTheEnteredName_data() {
        QTest::addColumn<QString>("typed"); // "-" leaves the field as it is
        QTest::addColumn<QString>("answer"); // "-" the dialog stays open
        QTest::newRow("unchanged") << "-" << "Office";
        QTest::newRow("new name") << "Home NAS" << "Home NAS";
        QTest::newRow("empty") << "" << "-";
    }
    void theRenameDialogClosesWithTheEnteredName() {
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        auto result = tvmtest::probe(openRenameServerDialog(_window, QStringLiteral("Office")));
        QTRY_VERIFY(find(QStringLiteral("rename-server-dialog")));
        QWidget *dialog = find(QStringLiteral("rename-server-dialog"));
        auto *field = byKey<QLineEdit>(dialog, QStringLiteral("name-input"));
        QCOMPARE(field->text(), QStringLiteral("Office"));
        QTRY_VERIFY(field->hasFocus());
        if (typed != QStringLiteral("-"))
            tvmtest::retype(field, typed);
        QTest::mouseClick(byKey<QPushButton>(dialog, QStringLiteral("dialog-submit")),
                          Qt::LeftButton);
        if (answer == QStringLiteral("-")) {
            auto *form = byKey<NameForm>(dialog, QStringLiteral("renameServerForm"));
            QTRY_COMPARE(form->errors().value(QStringLiteral("name")),
                         std::optional<QString>(QStringLiteral("is required")));
            QVERIFY(!result->done);
            QTest::mouseClick(byKey<QPushButton>(dialog, QStringLiteral("dialog-cancel")),
                              Qt::LeftButton);
            QTRY_VERIFY(result->done);
            QVERIFY(result->value.has_value() && !result->value->has_value());
            return;
        }
        QTRY_VERIFY(result->done);
        QCOMPARE(result->value, std::optional<std::optional<QString>>(answer));
        QTRY_VERIFY(!find(QStringLiteral("rename-server-dialog")));
    }

    void theAddressDialogTakesWebAndFolderAddresses_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("answer");
        QTest::newRow("https") << "https://dav.example/a" << "https://dav.example/a";
        QTest::newRow("http") << "http://10.0.0.2:8080" << "http://10.0.0.2:8080";
        QTest::newRow("folder") << "file:///srv/sync" << "file:///srv/sync";
        QTest::newRow("no scheme takes https") << "dav.example/a" << "https://dav.example/a";
    }
    void theAddressDialogTakesWebAndFolderAddresses() {
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        auto result = tvmtest::probe(openServerUrlDialog(_window));
        QTRY_VERIFY(find(QStringLiteral("url-dialog")));
        QVERIFY(visibleTexts(find(QStringLiteral("url-dialog"))).contains("Server URL"));
        submitUrlDialog(typed);
        QTRY_VERIFY(result->done);
        QCOMPARE(result->value, std::optional<std::optional<QString>>(answer));
    }

    // Adding from the screen, with an address holding "/", ":" and "%" that
    // must come back whole from the route.
    void anAddedServerOpensItsPageAndIsListedByItsAddress() {
        const QString url = newServer(QStringLiteral("a:b%c/srv"));
        QVERIFY(url.contains(QStringLiteral("%25")));
        goTo(serversPage);
        QTRY_VERIFY(find(QStringLiteral("server-list:empty")));
        QTest::mouseClick(find(QStringLiteral("server:add")), Qt::LeftButton);
        submitUrlDialog(url);
        QTRY_COMPARE(toastText(), QStringLiteral("Server added"));
        QTRY_COMPARE(AppContext::location(), pageOf(url));
        QTRY_VERIFY(find(QStringLiteral("ServerView")));
        QCOMPARE(byKey<ServerName>(find(QStringLiteral("ServerView")), "server-name")->name(), url);
        QTRY_VERIFY(find(QStringLiteral("server:status")));

        goTo(serversPage);
        auto *row = qobject_cast<PageSetting *>(find(QStringLiteral("server:") + url));
        QVERIFY(row);
        QCOMPARE(byKey<ElidedLabel>(row, QStringLiteral("title"))->text(), url);
        QVERIFY(!find(QStringLiteral("server-list:empty")));
        QTest::mouseClick(row, Qt::LeftButton);
        QTRY_COMPARE(AppContext::location(), pageOf(url));
        finish(user().removeServer(url, true));
    }

    // The keyboard reaches a server's row from the page's first control and
    // opens its page with Enter.
    void aServerRowOpensByKeyboard() {
        const QString url = newServer();
        finish(user().addServer(url));
        goTo(serversPage);
        QWidget *row = nullptr;
        QTRY_VERIFY((row = find(QStringLiteral("server:") + url)) && row->isVisible());
        _window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_window));
        find(QStringLiteral("server-list"))->window()->setFocus(Qt::OtherFocusReason);
        for (int presses = 0; presses < 40 && QApplication::focusWidget() != row; ++presses)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : _window,
                            Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), row);
        QTest::keyClick(row, Qt::Key_Return);
        QTRY_COMPARE(AppContext::location(), pageOf(url));
        finish(user().removeServer(url, true));
    }

    // Each sync reads the status again; the header, its link and "Sync now"
    // stay where they are, so the one with the focus keeps it, and Enter on
    // the header opens and closes the details.
    void theStatusKeepsItsControlsAcrossSyncs() {
        const QString url = newServer();
        finish(user().addServer(url));
        goTo(pageOf(url));
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("account-status")), 20000);
        auto *view =
            tvmtest::shown<ServerStatusView>(_window, QStringLiteral("server-status:") + url);
        QVERIFY(view);
        auto *header = byKey<QWidget>(view, QStringLiteral("server-status:header"));
        _window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_window));
        header->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(header->hasFocus());
        auto *loader = _window->findChild<StatusLoader *>();
        QVERIFY(loader);
        for (int sync = 0; sync < 2; ++sync) {
            QSignalSpy loaded(loader, &StatusLoader::loaded);
            finish(user().syncAll());
            QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0, 20000);
            QCOMPARE(
                tvmtest::shown<ServerStatusView>(_window, QStringLiteral("server-status:") + url),
                view);
            QCOMPARE(QApplication::focusWidget(), header);
        }
        const bool open = view->expanded();
        QTest::keyClick(header, Qt::Key_Return);
        QCOMPARE(view->expanded(), !open);
        QCOMPARE(view->reveal()->isOpen(), !open);
        QTest::keyClick(header, Qt::Key_Space);
        QCOMPARE(view->expanded(), open);
        finish(user().removeServer(url, true));
    }

    // The commits' chips in the opened details are Tab stops after the
    // header, and Space or Enter copies a chip's whole commit as a click
    // does.
    void theCommitChipsCopyByKeyboard() {
        const QString url = newServer();
        finish(user().addServer(url));
        goTo(pageOf(url));
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("account-status")), 20000);
        auto *view =
            tvmtest::shown<ServerStatusView>(_window, QStringLiteral("server-status:") + url);
        QVERIFY(view);
        auto *header = byKey<QWidget>(view, QStringLiteral("server-status:header"));
        _window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_window));
        header->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(header->hasFocus());
        if (!view->expanded())
            QTest::keyClick(header, Qt::Key_Return);
        QTRY_VERIFY(view->reveal()->isOpen());
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
            header->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(header->hasFocus());
            TagChip *chip = nullptr;
            for (int presses = 0; presses < 30 && !chip; ++presses) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget *at = QApplication::focusWidget();
                if (at && at->objectName() == QStringLiteral("diff:commit"))
                    chip = qobject_cast<TagChip *>(at);
            }
            QVERIFY2(chip, "Tab never reached a commit's chip");
            QVERIFY(!chip->toolTip().isEmpty());
            AppClipboard::instance().setText(QString());
            QTest::keyClick(chip, key);
            QCOMPARE(AppClipboard::instance().getText(), chip->toolTip());
        }
        finish(user().removeServer(url, true));
    }

    // "Sync now" pressed from the keyboard keeps the focus while the sync
    // runs and after the status is read again.
    void syncNowKeepsTheFocus() {
        const QString url = newServer();
        finish(user().addServer(url));
        goTo(pageOf(url));
        QWidget *sync = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((sync = find(QStringLiteral("server-status:sync"))), 20000);
        auto *loader = _window->findChild<StatusLoader *>();
        QVERIFY(loader);
        _window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_window));
        sync->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(sync->hasFocus());
        QSignalSpy loaded(loader, &StatusLoader::loaded);
        QTest::keyClick(sync, Qt::Key_Space);
        QVERIFY(find(QStringLiteral("server-status:syncing")));
        QCOMPARE(QApplication::focusWidget(), sync);
        QTRY_COMPARE_WITH_TIMEOUT(toastText("toast:success"), QStringLiteral("Sync complete"),
                                  30000);
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0, 20000);
        QTRY_VERIFY(!find(QStringLiteral("server-status:syncing")));
        QCOMPARE(find(QStringLiteral("server-status:sync")), sync);
        QCOMPARE(QApplication::focusWidget(), sync);
        finish(user().removeServer(url, true));
    }

    // A status that failed to load offers "Try again", which the keyboard
    // reaches and which keeps the focus through another failure; without a
    // press the status is asked for again by itself and shows once read,
    // the focus going on to it.
    void aFailedStatusIsTriedAgain() {
        const Origin server{QStringLiteral("Office"), QStringLiteral("https://dav.example/o")};
        StatusReport report;
        report.local = statusWithRoot(QStringLiteral("a"));
        report.remotes.push_back({server, {statusWithRoot(QStringLiteral("a")), {}}});
        auto account = std::make_shared<FakeAccountUser>();
        const CoreLibError unreachable(QStringLiteral("The server could not be reached."));
        account->fail("statusReport", unreachable);
        account->fail("statusReport", unreachable);
        account->answer("statusReport", report);
        std::unique_ptr<User> fake = fakeUser(account, {server});
        ServerStatusLoader loader(*fake, server, _window);
        loader.show();
        _window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_window));
        QTRY_VERIFY(tvmtest::shown(&loader, QStringLiteral("account-status:error")));
        auto *retry = tvmtest::shown<QPushButton>(&loader, QStringLiteral("account-status:retry"));
        QVERIFY(retry);
        QCOMPARE(retry->text(), QStringLiteral("Try again"));
        QVERIFY(retry->focusPolicy() & Qt::TabFocus);
        retry->setFocus(Qt::TabFocusReason);
        QTest::keyClick(retry, Qt::Key_Space);
        QTRY_COMPARE(account->callsTo("statusReport").size(), size_t(2));
        QTRY_VERIFY(tvmtest::shown(&loader, QStringLiteral("account-status:error")));
        QCOMPARE(tvmtest::shown<QPushButton>(&loader, QStringLiteral("account-status:retry")),
                 retry);
        QCOMPARE(QApplication::focusWidget(), retry);

        QTRY_VERIFY_WITH_TIMEOUT(
            tvmtest::shown(&loader, QStringLiteral("server-status:") + server.url), 20000);
        QCOMPARE(account->callsTo("statusReport").size(), size_t(3));
        QVERIFY(!tvmtest::shown(&loader, QStringLiteral("account-status:retry")));
        QVERIFY(QApplication::focusWidget() && loader.isAncestorOf(QApplication::focusWidget()));
    }

    // A server down when its page opens: the page says so, and loads by
    // itself once the server answers again, the person doing nothing.
    void aServerPageLoadsOnceTheServerAnswers() {
        QTemporaryDir files;
        auto dav = std::make_unique<LighttpdServer>();
        if (!dav->start(files.path()))
            QSKIP("lighttpd with mod_webdav is not available");
        const QString url = dav->url();
        const quint16 port = dav->port();
        finish(user().addServer(url));
        dav.reset();
        goTo(pageOf(url));
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("account-status:retry")), 30000);
        QVERIFY(!find(QStringLiteral("server-status:") + url));

        dav = std::make_unique<LighttpdServer>();
        QVERIFY(dav->start(files.path(), {}, port));
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("server-status:") + url), 60000);
        QVERIFY(!find(QStringLiteral("account-status:retry")));
        QCOMPARE(AppContext::location(), pageOf(url));
        finish(user().removeServer(url, true));
    }

    // "Add server" on a WebDAV server with a login: the server's refusal
    // asks for a user name and password; a wrong one is refused and asked
    // again; the right one adds the server, which then syncs, while its
    // address, its page and every file of the application hold no password.
    void aServerWithALoginAsksForIt() {
        const QString name = QStringLiteral("ada");
        const QString secret = QStringLiteral("s3cret:pa ss");
        QTemporaryDir files;
        LighttpdServer dav;
        if (!dav.start(files.path(), name + u':' + secret))
            QSKIP("lighttpd with mod_webdav is not available");
        const QString url = dav.url();
        const size_t before = user().servers().list().size();
        goTo(serversPage);
        QTest::mouseClick(find(QStringLiteral("server:add")), Qt::LeftButton);
        QTRY_VERIFY(find(QStringLiteral("url-dialog")));
        QWidget *dialog = find(QStringLiteral("url-dialog"));
        auto *address = byKey<QLineEdit>(dialog, QStringLiteral("url-input"));
        QTRY_VERIFY(address->hasFocus());
        QTest::keyClicks(address, url);
        QTest::keyClick(address, Qt::Key_Return);

        QTRY_VERIFY_WITH_TIMEOUT(tvmtest::shown(dialog, QStringLiteral("server-url:login")), 20000);
        QVERIFY(!tvmtest::shown(dialog, QStringLiteral("dialog-banner")));
        QVERIFY(
            byKey<QLabel>(dialog, QStringLiteral("server-url:login-notice"))->text().contains(url));
        auto *userName = byKey<QLineEdit>(dialog, QStringLiteral("server-url:login-user"));
        auto *password = byKey<QLineEdit>(dialog, QStringLiteral("server-url:login-password"));
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QTRY_VERIFY(userName->hasFocus());
        QTest::keyClicks(userName, name);
        QTest::keyClick(userName, Qt::Key_Tab);
        QTRY_VERIFY(password->hasFocus());
        QTest::keyClicks(password, QStringLiteral("wrong"));
        QTest::keyClick(password, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(tvmtest::shown(dialog, QStringLiteral("dialog-banner")), 20000);
        QCOMPARE(byKey<QLabel>(dialog, QStringLiteral("dialog-banner:text"))->text(),
                 QStringLiteral("The server refused the user name or password."));
        QCOMPARE(find(QStringLiteral("url-dialog")), dialog);
        QCOMPARE(password->text(), QString());
        QCOMPARE(user().servers().list().size(), before);

        QTRY_VERIFY(password->hasFocus());
        QTest::keyClicks(password, secret);
        QTest::keyClick(password, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!find(QStringLiteral("url-dialog")), 20000);
        QTRY_COMPARE(toastText(), QStringLiteral("Server added"));
        QTRY_COMPARE(AppContext::location(), pageOf(url));
        QCOMPARE(user().servers().list().size(), before + 1);
        const auto added =
            std::find_if(user().servers().list().begin(), user().servers().list().end(),
                         [&url](const Origin &server) { return server.url == url; });
        QVERIFY(added != user().servers().list().end());
        QCOMPARE(added->name, url);
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("server-status:") + url), 30000);
        QVERIFY(!find(QStringLiteral("account-status:unread:") + url));
        const SyncResult synced = finish(user().syncServer(url));
        QCOMPARE(synced.remotes.size(), size_t(1));
        QVERIFY(synced.remotes[0].result.as<RemoteResultValue_Ok>());

        for (const QString &text : visibleTexts(_window))
            QVERIFY2(!text.contains(secret), qPrintable(text));
        const QByteArray plain = secret.toUtf8();
        const QByteArray encoded = QUrl::toPercentEncoding(secret);
        QDirIterator every(_app->fixture->folder.path(), QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (every.hasNext()) {
            QFile file(every.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QVERIFY2(!bytes.contains(plain) && !bytes.contains(encoded),
                     qPrintable(file.fileName()));
        }
        finish(user().removeServer(url, true));
    }

    // A refused address is said inside the address dialog, which stays
    // open with the text typed, and nothing is added; the next try, on a
    // good address, adds the server and closes the dialog.
    void aRefusedServerKeepsTheTypedAddress_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shownAs");
        QTest::newRow("relative folder") << "file:srv"
                                         << "file:srv";
        QTest::newRow("unreachable") << "localhost:1"
                                     << "localhost:1";
        QTest::newRow("duplicate") << "duplicate"
                                   << "duplicate";
    }
    void aRefusedServerKeepsTheTypedAddress() {
        QFETCH(QString, typed);
        QFETCH(QString, shownAs);
        if (typed == QStringLiteral("duplicate")) {
            typed = shownAs = newServer();
            finish(user().addServer(typed));
        }
        const size_t before = user().servers().list().size();
        goTo(serversPage);
        QTest::mouseClick(find(QStringLiteral("server:add")), Qt::LeftButton);
        QTRY_VERIFY(find(QStringLiteral("url-dialog")));
        QWidget *dialog = find(QStringLiteral("url-dialog"));
        auto *field = byKey<QLineEdit>(dialog, QStringLiteral("url-input"));
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);

        QTRY_VERIFY_WITH_TIMEOUT(tvmtest::shown(dialog, QStringLiteral("dialog-banner")), 20000);
        QVERIFY(!byKey<QLabel>(dialog, QStringLiteral("dialog-banner:text"))->text().isEmpty());
        // The dialog grows for its error line: the line shows whole.
        auto *line = byKey<QWidget>(dialog, QStringLiteral("dialog-banner"));
        const auto needed = [line] {
            return line->hasHeightForWidth() ? line->heightForWidth(line->width())
                                             : line->sizeHint().height();
        };
        QTRY_VERIFY2(
            line->height() >= needed(),
            qPrintable(QStringLiteral("%1 px high of %2").arg(line->height()).arg(needed())));
        QCOMPARE(find(QStringLiteral("url-dialog")), dialog);
        QCOMPARE(field->text(), shownAs);
        QCOMPARE(bannerText(), QString());
        QCOMPARE(toastText(), QString());
        QCOMPARE(AppContext::location(), serversPage);
        QCOMPARE(user().servers().list().size(), before);

        const QString good = newServer();
        QVERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, good);
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(!find(QStringLiteral("url-dialog")));
        QTRY_COMPARE(toastText(), QStringLiteral("Server added"));
        QTRY_COMPARE(AppContext::location(), pageOf(good));
        QCOMPARE(user().servers().list().size(), before + 1);
        const std::vector<Origin> added = user().servers().list();
        for (const Origin &server : added)
            finish(user().removeServer(server.url, true));
    }

    // What refuses a new server reads in the window's language: an address
    // the core refuses, a server that does not answer, one already there.
    void aRefusedServerReadsInTheWindowsLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("refusal");
        for (const char *code : {"fr", "ja", "ar"})
            for (const char *refusal : {"address", "unreachable", "duplicate"})
                QTest::addRow("%s, %s", refusal, code)
                    << QString::fromLatin1(code) << QString::fromLatin1(refusal);
    }
    void aRefusedServerReadsInTheWindowsLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, refusal);
        const tvmtest::RefusingPort closed;
        QVERIFY(closed.port());
        const std::unique_ptr<AppLocalizations> texts = lookupAppLocalizations(language);
        QString typed;
        QString expected;
        if (refusal == QLatin1String("address")) {
            typed = QStringLiteral("https:///dav");
            expected = texts->serverAddressNoHost();
        } else if (refusal == QLatin1String("unreachable")) {
            typed = QStringLiteral("http://127.0.0.1:%1/dav").arg(closed.port());
            expected = texts->serverUnreachable();
        } else {
            typed = newServer();
            finish(user().addServer(typed));
            expected = texts->serverAlreadyAdded();
        }
        const auto added = qScopeGuard([this] {
            for (const Origin &server : user().servers().list())
                finish(user().removeServer(server.url, true));
        });
        LanguagePreference &chosen = _model->globalPreferences().language();
        chosen.setLanguagePreference(language);
        const auto english = qScopeGuard([&chosen] { chosen.setLanguagePreference(std::nullopt); });
        goTo(serversPage);
        QTest::mouseClick(find(QStringLiteral("server:add")), Qt::LeftButton);
        QTRY_VERIFY(find(QStringLiteral("url-dialog")));
        QWidget *dialog = find(QStringLiteral("url-dialog"));
        auto *field = byKey<QLineEdit>(dialog, QStringLiteral("url-input"));
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(
            byKey<QLabel>(dialog, QStringLiteral("dialog-banner:text"))->text(), expected, 20000);
        tvmtest::shown<QPushButton>(dialog, QStringLiteral("dialog-cancel"))->click();
        QTRY_VERIFY(!find(QStringLiteral("url-dialog")));
    }

    void aRouteThatNamesNoServerFailsToLoad() {
        goTo(pageOf(QStringLiteral("file:///nowhere/at/all")));
        QTRY_VERIFY(find(QStringLiteral("server:load-error")));
        QVERIFY(visibleTexts(find(QStringLiteral("server:load-error")))
                    .contains(QStringLiteral("Failed to load server")));
        QVERIFY(!find(QStringLiteral("ServerView")));
    }

    void renamingShowsTheNewNameEverywhere() {
        const QString url = newServer();
        finish(user().addServer(url));
        goTo(pageOf(url));
        QTRY_VERIFY(find(QStringLiteral("ServerView")));
        chooseMenuEntry(QStringLiteral("server:edit"));
        QTRY_VERIFY(find(QStringLiteral("rename-server-dialog")));
        QWidget *dialog = find(QStringLiteral("rename-server-dialog"));
        tvmtest::retype(byKey<QLineEdit>(dialog, QStringLiteral("name-input")),
                        QStringLiteral("Cellar"));
        QTest::mouseClick(byKey<QPushButton>(dialog, QStringLiteral("dialog-submit")),
                          Qt::LeftButton);
        QTRY_COMPARE(toastText(), QStringLiteral("Server name changed"));
        QTRY_COMPARE(byKey<ServerName>(find("ServerView"), "server-name")->name(),
                     QStringLiteral("Cellar"));
        QCOMPARE(AppContext::location(), pageOf(url));
        QCOMPARE(user().servers().list().front().name, QStringLiteral("Cellar"));
        goTo(serversPage);
        auto *row = find(QStringLiteral("server:") + url);
        QVERIFY(row);
        QCOMPARE(byKey<ElidedLabel>(row, QStringLiteral("title"))->text(), QStringLiteral("Cellar"));
        finish(user().removeServer(url, true));
    }

    // The page's actions on staged answers: what reaches the core library.
    void theServerActionsCallTheCoreOnlyWhenNeeded_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("same name") << "server:edit" << "Office" << QStringList{};
        QTest::newRow("new name") << "server:edit" << "Attic"
                                  << QStringList{"updateServer", "listServers"};
        QTest::newRow("delete declined") << "server:delete" << "cancel" << QStringList{};
        QTest::newRow("delete refused")
            << "server:delete" << "fail" << QStringList{"removeServer"};
    }
    void theServerActionsCallTheCoreOnlyWhenNeeded() {
        QFETCH(QString, action);
        QFETCH(QString, typed);
        QFETCH(QStringList, calls);
        const Origin office{QStringLiteral("Office"), QStringLiteral("https://dav.example/o")};
        auto account = std::make_shared<FakeAccountUser>();
        account->answer("listServers", std::vector<Origin>{{QStringLiteral("Attic"), office.url}});
        account->fail("removeServer", CoreLibError(QStringLiteral("the server is unreachable")));
        std::unique_ptr<User> fake = fakeUser(account, {office});
        goTo(serversPage);
        auto *view = new ServerView(*fake, office, _window);
        view->show();
        QTRY_VERIFY(account->methods().contains("statusReport"));
        account->calls.clear();
        chooseMenuEntry(action);
        if (action == QStringLiteral("server:edit")) {
            QTRY_VERIFY(find(QStringLiteral("rename-server-dialog")));
            QWidget *dialog = find(QStringLiteral("rename-server-dialog"));
            tvmtest::retype(byKey<QLineEdit>(dialog, QStringLiteral("name-input")), typed);
            QTest::mouseClick(byKey<QPushButton>(dialog, QStringLiteral("dialog-submit")),
                              Qt::LeftButton);
            QTRY_VERIFY(!find(QStringLiteral("rename-server-dialog")));
        } else {
            QTRY_VERIFY(find(QStringLiteral("confirm-delete-server")));
            QWidget *dialog = find(QStringLiteral("confirm-delete-server"));
            QTest::mouseClick(byKey<QPushButton>(dialog, typed == QStringLiteral("cancel")
                                                             ? QStringLiteral("dialog-cancel")
                                                             : QStringLiteral("dialog-submit")),
                              Qt::LeftButton);
            QTRY_VERIFY(!find(QStringLiteral("confirm-delete-server")));
        }
        QTest::qWait(50);
        QTRY_COMPARE(account->methods(), calls);
        if (typed == QStringLiteral("fail")) {
            QTRY_COMPARE(bannerText(), QStringLiteral("The server is unreachable"));
            QCOMPARE(AppContext::location(), serversPage);
        }
        if (calls.isEmpty())
            QCOMPARE(toastText(), QString());
        if (typed == QStringLiteral("Attic")) {
            QCOMPARE(account->callsTo("updateServer")[0].argument<Origin>(0).name, typed);
            QTRY_COMPARE(byKey<ServerName>(view, "server-name")->name(), typed);
        }
        delete view;
    }

    // The server page's title is most often the server's address: in a
    // right-to-left page it stands at the right and reads left to right,
    // its "/" last, as in every other language.
    void theServerPageTitleReadsInItsOwnDirection() {
        const QString address = QStringLiteral("http://ada@127.0.0.1:8841/");
        const Origin server{address, address};
        auto account = std::make_shared<FakeAccountUser>();
        account->answer("listServers", std::vector<Origin>{server});
        std::unique_ptr<User> fake = fakeUser(account, {server});
        goTo(serversPage);
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        const auto restore =
            qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
        auto view = std::make_unique<ServerView>(*fake, server, _window);
        view->resize(600, 300);
        view->show();
        auto *title = byKey<ServerName>(view.get(), "server-name")->findChild<ElidedLabel *>();
        QVERIFY(title);
        QTRY_COMPARE(title->text(), address);
        QTRY_VERIFY(title->width() > title->sizeHint().width());
        QVERIFY(title->isRightToLeft());
        QVERIFY(tvmtest::drawnInItsOwnDirection(*title));
    }

    // Deleting with or without the server's copy: the account's folder on
    // the directory server stays or goes as chosen.
    void deletingKeepsOrDropsTheServersCopy_data() {
        QTest::addColumn<bool>("removeData");
        QTest::newRow("remove data") << true;
        QTest::newRow("keep data") << false;
    }
    void deletingKeepsOrDropsTheServersCopy() {
        QFETCH(bool, removeData);
        const QString url = newServer();
        finish(user().addServer(url));
        finish(user().syncServer(url));
        const QString accountFolder =
            QDir(QUrl(url).toLocalFile()).filePath(user().address());
        QVERIFY(QDir(accountFolder).exists());
        goTo(pageOf(url));
        QTRY_VERIFY(find(QStringLiteral("ServerView")));
        chooseMenuEntry(QStringLiteral("server:delete"));
        QTRY_VERIFY(find(QStringLiteral("confirm-delete-server")));
        auto *dialog = qobject_cast<ConfirmDeleteServer *>(find("confirm-delete-server"));
        QVERIFY(dialog);
        if (!removeData)
            QTest::mouseClick(dialog->accountDataSwitch(), Qt::LeftButton);
        QTest::mouseClick(byKey<QPushButton>(dialog, QStringLiteral("dialog-submit")),
                          Qt::LeftButton);
        QTRY_COMPARE(toastText(), QStringLiteral("Server deleted"));
        QTRY_COMPARE(AppContext::location(), serversPage);
        QVERIFY(user().servers().list().empty());
        QCOMPARE(QDir(accountFolder).exists(), !removeData);
    }

    // The status of one server on staged answers: whether it asks for a sync
    // or shows the check, whether it opens, and the transfer chips.
    void theStatusFollowsRootsAndTransfers_data() {
        QTest::addColumn<bool>("sameRoot");
        QTest::addColumn<int>("uploads");
        QTest::addColumn<int>("downloads");
        QTest::addColumn<bool>("synced");
        QTest::addColumn<QStringList>("transferChips"); // empty: no transfers row
        QTest::addColumn<bool>("unpaired");
        QTest::newRow("in sync") << true << 0 << 0 << true << QStringList{} << false;
        QTest::newRow("roots differ") << false << 0 << 0 << false << QStringList{} << false;
        // The core library gives both sides the same root: the parts decide.
        QTest::newRow("same root, a part differs")
            << true << -1 << 0 << false << QStringList{} << false;
        QTest::newRow("downloads pending")
            << true << 0 << 2 << false << QStringList{"Download 2"} << false;
        QTest::newRow("both pending")
            << false << 3 << 1 << false << QStringList{"Upload 3", "Download 1"} << false;
        // A device made from an archive that nobody paired is never shown in
        // sync: nothing it writes reaches the account's other devices.
        QTest::newRow("in step, but not paired") << true << 0 << 0 << false << QStringList{} << true;
    }
    void theStatusFollowsRootsAndTransfers() {
        QFETCH(bool, sameRoot);
        QFETCH(int, uploads);
        QFETCH(int, downloads);
        QFETCH(bool, synced);
        QFETCH(QStringList, transferChips);
        QFETCH(bool, unpaired);
        const Origin server{QStringLiteral("Office"), QStringLiteral("https://dav.example/o")};
        StatusReport report;
        report.unpaired = unpaired;
        report.local = statusWithRoot(QStringLiteral("root-a"));
        SyncStatus remote = statusWithRoot(sameRoot ? QStringLiteral("root-a") : "root-b");
        if (uploads < 0) {
            remote.account = commit(QStringLiteral("account-commit-2"));
            uploads = 0;
        }
        report.remotes.push_back({server, {remote, transfersOf(uploads, downloads)}});
        auto account = std::make_shared<FakeAccountUser>();
        account->answer("statusReport", report);
        std::unique_ptr<User> fake = fakeUser(account, {server});
        ServerStatusLoader loader(*fake, server, _window);
        loader.show();
        QTRY_VERIFY(tvmtest::shown(&loader, QStringLiteral("account-status")));
        QCOMPARE(account->callsTo("statusReport")[0]
                     .argument<std::optional<std::vector<Origin>>>(0),
                 std::optional<std::vector<Origin>>(std::vector<Origin>{server}));
        auto *view = loader.findChild<ServerStatusView *>();
        QVERIFY(view);
        QCOMPARE(view->synced(), synced);
        QCOMPARE(view->expanded(), !synced);
        // "Sync now" is offered in step too; the mark tells which it is.
        QVERIFY(tvmtest::shown(view, "server-status:sync"));
        QCOMPARE(tvmtest::shown(view, "server-status:in-sync") != nullptr, synced);
        auto *notPaired = view->findChild<QLabel *>(QStringLiteral("server-status:unpaired"));
        QCOMPARE(notPaired != nullptr, unpaired);
        if (notPaired)
            QCOMPARE(notPaired->text(), AppContext::intl().deviceNotPaired());
        QCOMPARE(view->reveal()->isOpen(), !synced);
        QWidget *transfers = view->findChild<QWidget *>(QStringLiteral("diff:transfers"));
        QCOMPARE(transfers != nullptr, !transferChips.isEmpty());
        if (transfers) {
            QCOMPARE(chipTexts(transfers), transferChips);
            QVERIFY(!transfers->findChild<DiffStatusIcon *>()->inSync());
        }
        // The header opens and closes the comparison.
        QTest::mouseClick(view->findChild<QWidget *>("server-status:header"), Qt::LeftButton,
                          {}, QPoint(2, 2));
        QCOMPARE(view->expanded(), synced);
        QCOMPARE(view->reveal()->isOpen(), synced);
    }

    // What the last sync with the server found shows under its header, and
    // a part that the last sync left out of step says why.
    void theLastSyncAndWhyPartsDiffer_data() {
        QTest::addColumn<QString>("last"); // "", "ok:<changes>" or "err:<message>"
        QTest::addColumn<bool>("emptyServer");
        QTest::addColumn<bool>("partDiffers");
        QTest::addColumn<QString>("found"); // empty: no line
        QTest::addColumn<bool>("why");
        QTest::addColumn<int>("servers"); // how many the account has
        QTest::addColumn<bool>("inSync"); // the mark in the header
        QTest::newRow("never synced, empty server")
            << "" << true << true << "This server holds nothing of this account yet." << false << 1
            << false;
        QTest::newRow("no sync heard of yet") << "" << false << true << "" << false << 1 << false;
        QTest::newRow("synced, in step")
            << "ok:3" << false << false << "Changes received at the last sync: 3" << false << 1
            << true;
        QTest::newRow("synced, a part still differs, the only server")
            << "ok:0" << false << true << "Changes received at the last sync: 0" << true << 1
            << false;
        QTest::newRow("synced, a part still differs, one of two servers")
            << "ok:0" << false << true << "Changes received at the last sync: 0" << true << 2
            << false;
        QTest::newRow("failed") << "err:the server folder is missing" << false << true
                                << "The last sync failed: the server folder is missing" << false
                                << 1 << false;
        // Whatever the two sides read, a sync that left something behind
        // is not shown in step.
        QTest::newRow("failed, every part in step")
            << "err:Only part of this device's changes reached this server in time" << false
            << false
            << "The last sync failed: Only part of this device's changes reached this "
               "server in time"
            << false << 1 << false;
    }
    void theLastSyncAndWhyPartsDiffer() {
        QFETCH(QString, last);
        QFETCH(bool, emptyServer);
        QFETCH(bool, partDiffers);
        QFETCH(QString, found);
        QFETCH(bool, why);
        QFETCH(int, servers);
        QFETCH(bool, inSync);
        const Origin server{QStringLiteral("Office"), QStringLiteral("https://dav.example/o")};
        const Origin other{QStringLiteral("Home"), QStringLiteral("https://dav.example/h")};
        StatusReport report;
        report.local = statusWithRoot(QStringLiteral("root-a"));
        SyncStatus remote = emptyServer ? SyncStatus{} : statusWithRoot(QStringLiteral("root-a"));
        if (partDiffers && !emptyServer)
            remote.device = commit(QStringLiteral("device-commit-2"));
        report.remotes.push_back({server, {remote, {}}});
        auto account = std::make_shared<FakeAccountUser>();
        account->answer("statusReport", report);
        std::unique_ptr<User> fake =
            fakeUser(account, servers == 1 ? std::vector<Origin>{server}
                                           : std::vector<Origin>{server, other});
        if (last.startsWith(QStringLiteral("ok:")))
            fake->servers().setLastSync(server.url, RemoteResultValue_Ok{MergeOutcome{
                                                        .changes = last.mid(3).toULongLong()}});
        else if (last.startsWith(QStringLiteral("err:")))
            fake->servers().setLastSync(server.url, RemoteResultValue_Err{last.mid(4)});
        ServerStatusLoader loader(*fake, server, _window);
        loader.show();
        QTRY_VERIFY(tvmtest::shown(&loader, QStringLiteral("account-status")));
        auto *line = loader.findChild<QLabel *>(QStringLiteral("server-status:last-sync"));
        QCOMPARE(line ? line->text() : QString(), found);
        if (line)
            QVERIFY(line->isVisible());
        QCOMPARE(tvmtest::shown(&loader, QStringLiteral("server-status:in-sync")) != nullptr,
                 inSync);
        // The comparison opens for a server out of step, the reason at its top.
        QTRY_COMPARE(tvmtest::shown(&loader, QStringLiteral("server-status:why")) != nullptr, why);
        // With one server every device syncs with it: only changes since
        // the last sync can differ.
        if (why)
            QCOMPARE(loader.findChild<QLabel *>(QStringLiteral("server-status:why"))->text(),
                     servers == 1
                         ? QStringLiteral("The rows out of sync changed after the last sync, on "
                                          "this device or on another one. The next sync brings "
                                          "both sides together.")
                         : QStringLiteral("The rows out of sync hold changes of devices that do "
                                          "not sync with this server. A server receives only the "
                                          "changes of the devices that sync with it."));
    }

    // A server added from the screen: its page reads again once the change
    // feed has copied the account there, without "Sync now", and says what
    // that sync found.
    void anAddedServerShowsWhatItsFirstSyncFound() {
        const QString url = newServer();
        goTo(serversPage);
        QTest::mouseClick(find(QStringLiteral("server:add")), Qt::LeftButton);
        submitUrlDialog(url);
        QTRY_COMPARE(AppContext::location(), pageOf(url));
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("server-status:in-sync")), 30000);
        auto *view =
            tvmtest::shown<ServerStatusView>(_window, QStringLiteral("server-status:") + url);
        QVERIFY(view && view->synced());
        QCOMPARE(byKey<QLabel>(view, QStringLiteral("server-status:last-sync"))->text(),
                 QStringLiteral("Changes received at the last sync: 0"));
        QVERIFY(!visibleTexts(view).join(u'|').contains(QStringLiteral("Remote folder missing")));
        finish(user().removeServer(url, true));
    }

    // The rows of the comparison: folders on one side only, short and long
    // commits, and the files row only when both sides have one.
    void theComparisonListsEveryPart() {
        const Origin server{QStringLiteral("Office"), QStringLiteral("https://dav.example/o")};
        const QUuid both = QUuid::createUuid();
        const QUuid localOnly = QUuid::createUuid();
        const QUuid remoteOnly = QUuid::createUuid();
        SyncStatus local = statusWithRoot(QStringLiteral("a"));
        local.folders = {{both, commit(QStringLiteral("abc"))}, {localOnly, commit("0123456789")}};
        local.files = commit(QStringLiteral("files-1"));
        SyncStatus remote = statusWithRoot(QStringLiteral("b"));
        remote.folders = {{remoteOnly, commit(QStringLiteral("9876543210"))},
                          {both, commit(QStringLiteral("abd"))}};
        auto account = std::make_shared<FakeAccountUser>();
        std::unique_ptr<User> fake = fakeUser(account, {server});
        AccountDiffView view(*fake, server, local, remote, FileTransfersSet{}, _window);
        auto *folders = view.findChild<QWidget *>(QStringLiteral("diff:folders"));
        const QList<DiffRow *> rows = folders->findChildren<DiffRow *>();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(chipTexts(rows[0]), QStringList({"abc", "abd"}));
        QVERIFY(!rows[0]->findChild<DiffStatusIcon *>()->inSync());
        // The row names its folder.
        QVERIFY(visibleTexts(folders).contains(localOnly.toString(QUuid::WithoutBraces) +
                                               QStringLiteral(": Remote folder missing")));
        auto *system = view.findChild<QWidget *>(QStringLiteral("diff:system"));
        QCOMPARE(system->findChildren<DiffRow *>().size(), 3); // no files on the server
        for (DiffRow *row : system->findChildren<DiffRow *>()) {
            QCOMPARE(chipTexts(row).size(), 1);
            QVERIFY(row->findChild<DiffStatusIcon *>()->inSync());
        }
        QVERIFY(chipTexts(system).contains(QStringLiteral("identity")));
        auto *remoteFolders = view.findChild<QWidget *>(QStringLiteral("diff:remote-folders"));
        QVERIFY(remoteFolders);
        const QList<FetchRow *> fetch = remoteFolders->findChildren<FetchRow *>();
        QCOMPARE(fetch.size(), 1);
        QCOMPARE(chipTexts(fetch[0]), QStringList({"98765432"}));
        QVERIFY(visibleTexts(fetch[0]).contains(remoteOnly.toString(QUuid::WithoutBraces)));

        remote.files = commit(QStringLiteral("files-2"));
        AccountDiffView withFiles(*fake, server, local, remote, FileTransfersSet{}, _window);
        QCOMPARE(withFiles.findChild<QWidget *>("diff:system")->findChildren<DiffRow *>().size(),
                 4);
    }

    void aFailedStatusShowsItsErrorInPlace() {
        const Origin server{QStringLiteral("Office"), QStringLiteral("https://dav.example/o")};
        auto account = std::make_shared<FakeAccountUser>();
        auto pending = account->hold<StatusReport>("statusReport");
        std::unique_ptr<User> fake = fakeUser(account, {server});
        AccountStatusLoader loader(*fake, _window);
        loader.show();
        QVERIFY(tvmtest::shown(&loader, QStringLiteral("account-status:loading")));
        QCOMPARE(account->callsTo("statusReport")[0]
                     .argument<std::optional<std::vector<Origin>>>(0),
                 std::optional<std::vector<Origin>>());
        pending->setException(std::make_exception_ptr(CoreLibError(QStringLiteral("offline"))));
        pending->finish();
        QTRY_VERIFY(tvmtest::shown(&loader, QStringLiteral("account-status:error")));
        QVERIFY(visibleTexts(&loader).contains(QStringLiteral("Failed to load account status")));
    }

    // The account's report leaves out a server the core library cannot
    // read: that server's row says why, under its name, beside the others.
    void anUnreadServerSaysWhy() {
        const Origin office{QStringLiteral("Office"), QStringLiteral("https://dav.example/o")};
        const Origin cellar{QStringLiteral("Cellar"), QStringLiteral("https://cellar.example/d")};
        StatusReport report;
        report.local = statusWithRoot(QStringLiteral("a"));
        report.remotes.push_back({office, {statusWithRoot(QStringLiteral("a")), {}}});
        auto account = std::make_shared<FakeAccountUser>();
        account->answer("statusReport", report);
        account->fail("serverStatus", CoreLibError(QStringLiteral("The server did not answer.")));
        std::unique_ptr<User> fake = fakeUser(account, {office, cellar});
        AccountStatusLoader loader(*fake, _window);
        loader.show();
        QTRY_VERIFY(tvmtest::shown(&loader, QStringLiteral("account-status")));
        QVERIFY(tvmtest::shown(&loader, QStringLiteral("server-status:") + office.url));
        QCOMPARE(account->callsTo("serverStatus").size(), size_t(1));
        QCOMPARE(account->callsTo("serverStatus")[0].argument<QString>(0), cellar.url);
        QWidget *unread =
            tvmtest::shown(&loader, QStringLiteral("account-status:unread:") + cellar.url);
        QVERIFY(unread);
        const QStringList texts = visibleTexts(unread);
        QVERIFY2(texts.contains(QStringLiteral("Failed to load account status")) &&
                     texts.contains(QStringLiteral("Cellar: The server did not answer.")),
                 qPrintable(texts.join(u'|')));
    }

    // A server added but not yet reached: while its folder is away, the
    // reason in place of the status; once back, in step by itself.
    void aServerAwayThenBackSyncsByItself() {
        const QString url = newServer();
        finish(user().addServer(url));
        const QString folder = QUrl(url).toLocalFile();
        QVERIFY(QDir().rename(folder, folder + QStringLiteral(".away")));
        goTo(pageOf(url));
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("account-status")), 20000);
        QWidget *unread = find(QStringLiteral("account-status:unread:") + url);
        QVERIFY(unread);
        QVERIFY2(visibleTexts(unread).contains(
                     QStringLiteral("The server folder is missing or cannot be reached.")),
                 qPrintable(visibleTexts(unread).join(u'|')));
        QVERIFY(QDir().rename(folder + QStringLiteral(".away"), folder));

        // Back, the change feed copies the account there and the page reads
        // the server again: in step, without "Sync now".
        goTo(serversPage);
        goTo(pageOf(url));
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("server-status:in-sync")), 60000);
        QVERIFY(!find(QStringLiteral("account-status:unread:") + url));
        // In step, "Sync now" can still be asked for: it shows that it runs,
        // and tells that it ran.
        clearMessages();
        QTRY_VERIFY(find(QStringLiteral("server-status:sync")) &&
                    find(QStringLiteral("server-status:sync"))->isEnabled());
        QTest::mouseClick(find(QStringLiteral("server-status:sync")), Qt::LeftButton);
        QVERIFY(find(QStringLiteral("server-status:syncing")));
        QTRY_COMPARE_WITH_TIMEOUT(toastText("toast:success"), QStringLiteral("Sync complete"),
                                  30000);
        QTRY_VERIFY(find(QStringLiteral("server-status:in-sync")));
        QCOMPARE(toastText("toast:error"), QString());
        finish(user().removeServer(url, true));
    }

    // A sync of the change feed that could not send this device's changes
    // to the server: its page, read again, says that server's error and is
    // not in step; once the server takes them, in step again by itself.
    void aBackgroundSyncThatLeftChangesBehindSaysSo() {
        const QString url = newServer();
        finish(user().addServer(url));
        finish(user().syncServer(url));
        goTo(pageOf(url));
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("server-status:in-sync")), 30000);
        const QString lastSync = QStringLiteral("server-status:last-sync");
        QCOMPARE(byKey<QLabel>(find(QStringLiteral("ManageServer")), lastSync)->text(),
                 QStringLiteral("Changes received at the last sync: 0"));
        // A plain file where this device's log goes on the server, the log
        // kept aside.
        const QString log = QUrl(url).toLocalFile() + u'/' + user().address() +
                            QStringLiteral("/log/") + user().currentDevice().publicId;
        const QString aside = log + QStringLiteral(".aside");
        QVERIFY(QDir().rename(log, aside));
        QFile blocker(log);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        finish(user().createFolder(QStringLiteral("Left behind")));

        const QString told = QStringLiteral("The last sync failed: This device's changes were "
                                            "not sent to this server: ");
        const auto shownLine = [&] {
            QWidget *page = find(QStringLiteral("ManageServer"));
            auto *line = page ? page->findChild<QLabel *>(lastSync) : nullptr;
            return line && line->isVisible() ? line->text() : QString();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(shownLine().startsWith(told), qPrintable(shownLine()), 30000);
        QVERIFY(!find(QStringLiteral("server-status:in-sync")));

        QVERIFY(QFile::remove(log));
        QVERIFY(QDir().rename(aside, log));
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("server-status:in-sync")), 30000);
        QTRY_COMPARE(shownLine(), QStringLiteral("Changes received at the last sync: 0"));
        finish(user().removeServer(url, true));
    }

    // A server address with a password never shows it, wherever it appears.
    void noWidgetShowsTheServersPassword() {
        const QString url = QStringLiteral("https://u:secret@host/dav");
        const Origin server{url, url};
        StatusReport report;
        report.local = statusWithRoot(QStringLiteral("a"));
        report.remotes.push_back({server, {statusWithRoot(QStringLiteral("b")), {}}});
        auto account = std::make_shared<FakeAccountUser>();
        account->answer("statusReport", report);
        account->answer("statusReport", report);
        account->answer<std::optional<Origin>>("findServer", server);
        std::unique_ptr<User> fake = fakeUser(account, {server});
        QWidget box(_window);
        auto *list = new ServerList(*fake, &box);
        auto *page = new ManageServer(*fake, url, &box);
        auto *all = new AccountStatusLoader(*fake, &box);
        box.show();
        QTRY_VERIFY(tvmtest::shown(page, QStringLiteral("account-status")));
        QTRY_VERIFY(tvmtest::shown(all, QStringLiteral("account-status")));
        QVERIFY(list->findChild<QWidget *>(QStringLiteral("server:") + url));
        const QStringList texts = visibleTexts(&box);
        QVERIFY(texts.contains(QStringLiteral("https://u@host/dav")));
        for (const QString &text : texts)
            QVERIFY2(!text.contains(QStringLiteral("secret")), qPrintable(text));
    }

    // The server folder gone: the sync fails for that server, the toast says
    // why and leads to the system message that records it.
    void aFailedSyncLeadsToTheSystemMessages() {
        const QString url = newServer();
        finish(user().addServer(url));
        finish(user().syncServer(url));
        // A folder made while the server is away leaves the account ahead of it.
        const QString folder = QUrl(url).toLocalFile();
        QVERIFY(QDir().rename(folder, folder + QStringLiteral(".away")));
        finish(user().createFolder(QStringLiteral("Ahead")));
        QVERIFY(QDir().rename(folder + QStringLiteral(".away"), folder));
        goTo(pageOf(url));
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("account-status")) ||
                                     find(QStringLiteral("account-status:error")),
                                 20000);
        QVERIFY2(find(QStringLiteral("server-status:sync")),
                 qPrintable(visibleTexts(find(QStringLiteral("ManageServer"))).join(u'|')));
        // A plain file where the folder was: nothing can be made there again.
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QTest::mouseClick(find(QStringLiteral("server-status:sync")), Qt::LeftButton);
        QTRY_VERIFY(!toastText("toast:error").isEmpty());
        const QString told = toastText("toast:error");
        const QString prefix = QStringLiteral("The last sync failed: ");
        QVERIFY2(told.startsWith(prefix) && told.size() > prefix.size() + 3, qPrintable(told));
        QWidget *toast = _window->findChild<QWidget *>(QStringLiteral("toast:error"));
        // The action in the catalogue's own case.
        QCOMPARE(byKey<QPushButton>(toast, QStringLiteral("toast:action"))->text(),
                 QStringLiteral("Details"));
        QTest::mouseClick(byKey<QPushButton>(toast, QStringLiteral("toast:action")),
                          Qt::LeftButton);
        QTRY_VERIFY(find(QStringLiteral("system-messages-dialog")));
        AppContext::pop();
        QTRY_VERIFY(!find(QStringLiteral("system-messages-dialog")));
        finish(user().removeServer(url, false));
        QFile::remove(folder);
    }

    // Two devices of one account over a directory server added from the
    // screen: the other device's folder is offered for recovery, its secrets
    // arrive with "Sync now", and the server then reads as in sync.
    void twoDevicesMeetThroughTheServerPage() {
        QTemporaryDir home;
        QDir().mkpath(home.filePath(QStringLiteral("laptop")));
        DeviceProcess device(QStringLiteral(TVM_DEVICE_PROGRAM), home.filePath("laptop"),
                             QStringLiteral(R"({"platform":"linux","name":"laptop"})"));
        QVERIFY2(device.start(), qPrintable(device.lastError()));
        const QString url = newServer();
        goTo(serversPage);
        QTest::mouseClick(find(QStringLiteral("server:add")), Qt::LeftButton);
        submitUrlDialog(url);
        QTRY_COMPARE(AppContext::location(), pageOf(url));

        // The laptop joins by pairing through the same server.
        std::vector<OfferEvent> events;
        Subscription offer =
            user().account().startPairingOffer(PairUrl(PairUrl_ServerOriginUrl{url}))
                .listen([&events](const OfferEvent &event) { events.push_back(event); },
                        [](std::exception_ptr) {}, [] {});
        QTRY_VERIFY_WITH_TIMEOUT(!events.empty(), 20000);
        const auto *link = events.front().as<OfferEvent_PairingUrl>();
        QVERIFY(link);
        device.send(QStringLiteral("accept ") + link->field0);
        // The keys go over only once this side confirms the code both show.
        const auto confirmOf = [&events]() -> const OfferEvent_Confirm * {
            for (const OfferEvent &event : events)
                if (const auto *confirm = event.as<OfferEvent_Confirm>())
                    return confirm;
            return nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(confirmOf(), 60000);
        const QString code = confirmOf()->code;
        const QFuture<void> confirmed = user().account().confirmPairingOffer(code);
        QTRY_VERIFY_WITH_TIMEOUT(confirmed.isFinished(), 30000);
        const std::optional<QString> accepted = awaitLine(
            device, [](const QString &line) { return line.contains(QStringLiteral(" accept")); },
            60000);
        QVERIFY(accepted && accepted->startsWith(QStringLiteral("ok accept")));
        QTRY_VERIFY_WITH_TIMEOUT(events.back().as<OfferEvent_Finished>(), 30000);
        device.send(QStringLiteral("signin %1 %2").arg(user().address(), password));
        const std::optional<QString> signedIn = awaitLine(
            device, [](const QString &l) { return l.contains(QStringLiteral(" signin")); }, 60000);
        QVERIFY2(signedIn && signedIn->startsWith(QStringLiteral("ok signin")),
                 qPrintable(signedIn.value_or(QStringLiteral("no answer"))));

        // The laptop makes a folder and secrets and syncs them.
        device.send(QStringLiteral("folder Travel"));
        const std::optional<QString> made = awaitLine(
            device, [](const QString &l) { return l.contains(QStringLiteral(" folder")); }, 60000);
        QVERIFY2(made && made->startsWith(QStringLiteral("ok folder ")), qPrintable(*made));
        const QUuid travel(made->mid(10));
        device.send(QStringLiteral("create Trip 1 2 0"));
        QVERIFY(awaitLine(device, [](const QString &l) { return l.startsWith("ok create"); },
                          60000));
        device.send(QStringLiteral("sync"));
        QVERIFY(awaitLine(device, [](const QString &l) { return l.startsWith("ok sync"); },
                          60000));

        // Out of sync, with the laptop's folder under "Remote Folders". This
        // device's change feed looks at the servers every two seconds and
        // merges what it finds; on a busy machine it may bring the folder
        // before the page is read or the row is pressed. Then the folder is
        // here without a recovery, or the core refuses a second copy.
        goTo(serversPage);
        goTo(pageOf(url));
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("account-status")), 20000);
        auto *view = tvmtest::shown<ServerStatusView>(_window, QStringLiteral("server-status:") + url);
        QVERIFY(view);
        const QString travelId = travel.toString(QUuid::WithoutBraces);
        const auto hasTravel = [this, &travel] {
            const auto &folders = user().folders().list();
            return std::any_of(folders.begin(), folders.end(),
                               [&travel](const Summary &f) { return f.id == travel; });
        };
        auto *remote = view->findChild<QWidget *>(QStringLiteral("diff:remote-folders"));
        auto *fetch =
            remote ? remote->findChild<FetchRow *>(QStringLiteral("diff:fetch:") + travelId) : nullptr;
        if (fetch) {
            QVERIFY(!view->synced() && view->expanded());
            QTest::mouseClick(byKey<QWidget>(fetch, QStringLiteral("diff:recover")), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(
                toastText() == QStringLiteral("Folder recovered") ||
                    bannerText() == QStringLiteral("The folder is already on this device."),
                20000);
            if (toastText() == QStringLiteral("Folder recovered"))
                QTRY_VERIFY(AppContext::location().contains(travelId));
        }
        QTRY_VERIFY_WITH_TIMEOUT(hasTravel(), 20000);

        // "Sync now" brings the laptop's secrets; the page built again reads in sync.
        // On a busy machine the sync that follows the recovery may have
        // brought them already: then the page reads in sync at once.
        goTo(pageOf(url));
        ServerStatusView *again = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (again = tvmtest::shown<ServerStatusView>(_window,
                                                      QStringLiteral("server-status:") + url)) &&
                (again->synced() || find(QStringLiteral("server-status:sync"))),
            60000);
        const bool pressed = !again->synced();
        if (pressed)
            QTest::mouseClick(find(QStringLiteral("server-status:sync")), Qt::LeftButton);
        const auto secrets = [this] {
            uint64_t total = 0;
            for (const VaultCount &count : user().documentCount().vaults)
                total += count.count;
            return total;
        };
        QTRY_VERIFY_WITH_TIMEOUT(secrets() >= 2, 60000);
        // The page reads the status again when the sync ends.
        if (pressed)
            QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("server-status:in-sync")), 30000);
        QCOMPARE(toastText("toast:error"), QString());
        goTo(serversPage);
        goTo(pageOf(url));
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("account-status")), 20000);
        view = tvmtest::shown<ServerStatusView>(_window, QStringLiteral("server-status:") + url);
        QVERIFY(view);
        QTRY_VERIFY(find(QStringLiteral("server-status:in-sync")));
        QVERIFY(view->synced() && !view->expanded());
        device.quit();
    }
};

TVM_TEST_MAIN(ServersTest)

} // namespace tst_servers
#include "tst_servers.moc"
