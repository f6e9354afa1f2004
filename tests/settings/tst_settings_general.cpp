// The rename-account dialog and the about, contact and update pages, signed
// in to a real account of the core library in a temporary documents folder.

#include "SettingsWindow.h"
#include "TaskProbe.h"

#include "controls/Messenger.h"
#include "controls/SoftwareUpdateFlow.h"
#include "fakes/UrlCatcher.h"
#include "ffi/CoreLibError.h"
#include "ffi/api/user/AccountUserImpl.h"
#include "forms/NameForm.h"
#include "icons/ElidedLabel.h"
#include "l10n/AppLocalizationsScope.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/Clock.h"
#include "model/MessageBuilder.h"
#include "model/SoftwareUpdate.h"
#include "model/build/BuildSettings.h"
#include "model/build/PackageData.h"
#include "model/preferences/AccountPreferences.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/RootNavigator.h"
#include "root/TolvenMarrisca.h"
#include "settings/about/About.h"
#include "settings/about/ContactEmailBlock.h"
#include "settings/about/Update.h"
#include "settings/dialogs/RenameAccountDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QCoro/QCoroFuture>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "TestEntries.h"

namespace tst_settings_general {

using tvmtest::byKey;
using tvmtest::finish;
using tvmtest::SettingsWindow;

namespace {


// The name the account is signed in with. Rename rows start from it and have to leave it in place,
// since the rows share one account.
const QString ownName = QStringLiteral("Alice");

// Puts a directory where the account's header file is, so that the core
// library cannot replace the header; the file comes back when it goes.
class BlockedHeader {
public:
    // The header is read into memory before it is removed, as the destructor writes it back from
    // there. If the path cannot be opened, for instance because headerPath() found nothing and
    // gave an empty string, nothing is touched and isBlocked() stays false, so a caller has to
    // check it before relying on the block.
    explicit BlockedHeader(const QString &path) : _path(path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        _content = file.readAll();
        file.close();
        QFile::remove(path);
        // The child folder makes the directory non-empty, so a plain removal of an empty directory
        // cannot clear the way either.
        QDir().mkpath(path + QStringLiteral("/held"));
        _blocked = true;
    }
    ~BlockedHeader() {
        if (!_blocked)
            return;
        // The directory has to go first: a file cannot be opened for writing at a path that is
        // still a directory.
        QDir(_path).removeRecursively();
        QFile file(_path);
        if (file.open(QIODevice::WriteOnly))
            file.write(_content);
    }
    bool isBlocked() const { return _blocked; }

private:
    QString _path;
    QByteArray _content;
    // True only once the content is held in _content. It keeps the destructor from deleting a path
    // that was never taken over.
    bool _blocked = false;
};

} // namespace

// All rows run in the one window and account that initTestCase sets up, so changes carry over from
// row to row. A test therefore puts back what it changes (the account's name, the account list,
// the user's messages), while init and cleanup clear banners, caught links and a rename dialog
// left open.
class SettingsGeneralTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SettingsWindow> _app;
    // This and _model are taken from _app once, in initTestCase, and are for use only between then
    // and cleanupTestCase.
    TolvenMarrisca *_window = nullptr;
    AppModel *_model = nullptr;
    UrlCatcher _urls;

    User &user() { return *_model->user(); }
    void goTo(const QString &location) { _app->goTo(location); }
    QWidget *find(const QString &key) { return _app->find(key); }
    QString toastText(const char *kind = "toast:success") { return _app->toastText(kind); }
    static QString bannerText() { return SettingsWindow::bannerText(); }
    // Looks the dialog up by object name at any depth below the window, and gives null if there is
    // none. A dialog that is closing is still found until its object has left the tree, so callers
    // poll for its absence with QTRY_VERIFY instead of checking once.
    DialogRoute *route(const QString &name) {
        return _window->findChild<DialogRoute *>(name);
    }
    // The signed-in account's header file in the core library's folder.
    QString headerPath() {
        // Several accounts may each have a header.json, so the match is made on the name of the
        // folder that holds it, which must equal the address exactly, case included. Without a
        // match the result is an empty string.
        QDirIterator it(_app->dataFolder(), {QStringLiteral("header.json")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (QFileInfo(path).dir().dirName() == user().address())
                return path;
        }
        return {};
    }
    // The account's name as the core library lists it.
    QString storedName() {
        // Asks the core library afresh instead of reading the model, so a rename that only reached
        // the model shows up as a difference. An address that is not listed gives an empty string,
        // which no expected name equals. The lambda captures nothing, so the coroutine does not
        // depend on the closure staying alive.
        const std::vector<AccountInfo> accounts =
            finish([]() -> QCoro::Task<std::vector<AccountInfo>> {
                std::vector<AccountInfo> listed = co_await AccountUserImpl::listAccounts();
                co_return listed;
            }());
        for (const AccountInfo &account : accounts)
            if (account.address == user().address())
                return account.name;
        return {};
    }

private slots:
    void initTestCase() {
        _app = std::make_unique<SettingsWindow>(
            ownName, QStringList{QStringLiteral("https"), QStringLiteral("mailto")}, &_urls);
        _model = _app->model;
        _window = _app->window;
    }
    // The window holds a pointer to _urls, which is declared after _app and so would be destroyed
    // before it. Resetting _app here ends the window while the catcher still exists.
    void cleanupTestCase() { _app.reset(); }
    // A row that failed half-way leaves no dialog over the next one.
    void cleanup() {
        if (DialogRoute *open = route(QStringLiteral("rename-account")))
            open->close();
        QTRY_VERIFY(!route(QStringLiteral("rename-account")));
    }
    // Runs before each data row. The link tests compare the whole list of opened URLs and the
    // rename rows expect an empty banner, so leftovers of an earlier row would fail them.
    void init() {
        SettingsWindow::clearMessages();
        _urls.opened.clear();
    }

    void renameAccount_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fixture"); // "", "other account" or "blocked header"
        QTest::addColumn<QString>("outcome"); // "open", "renamed", an error or a banner
        // Submitting the unchanged name neither closes the dialog nor shows an error. "open" has
        // no branch of its own in the test, so just the shared checks after the wait apply.
        QTest::newRow("current name does nothing") << ownName << "" << "open";
        // The account's own name does not count as taken, so a change of case alone is a valid
        // rename. Against another account case is ignored: "bOB" below collides with "Bob".
        QTest::newRow("other case of the current name") << "ALICE" << "" << "renamed";
        QTest::newRow("new name") << "Alice Liddell" << "" << "renamed";
        QTest::newRow("another account's name in other case")
            << "bOB" << "other account" << "error:is taken";
        QTest::newRow("empty") << "" << "" << "error:is required";
        QTest::newRow("blank") << "   " << "" << "error:is required";
        QTest::newRow("core failure")
            << "Carol" << "blocked header"
            << "banner:The account's header file could not be written.";
    }
    void renameAccount() {
        QFETCH(QString, typed);
        QFETCH(QString, fixture);
        QFETCH(QString, outcome);
        // Fails at once if an earlier row did not restore the name, instead of giving a misleading
        // result further down.
        QCOMPARE(user().label(), ownName);
        AccountNotifier &accounts = _model->accounts();
        const AccountInfo other{QStringLiteral("0xb0b0000000000000000000000000000000000000"),
                                QStringLiteral("Bob")};
        if (fixture == QStringLiteral("other account"))
            accounts.addAccount(other);
        // Optional, so that the block can be lifted in the middle of the test. If a check fails
        // and returns early, the destructor still puts the header back.
        std::optional<BlockedHeader> blocked;
        if (fixture == QStringLiteral("blocked header")) {
            blocked.emplace(headerPath());
            QVERIFY(blocked->isBlocked());
        }

        // probe() lets the dialog's task run while the test goes on, since the task finishes only
        // when the dialog is answered. The answer is true after a rename and false after a cancel.
        auto answer = tvmtest::probe(openRenameAccountDialog());
        QTRY_VERIFY(route(QStringLiteral("rename-account")));
        DialogRoute *dialog = route(QStringLiteral("rename-account"));
        auto *form = byKey<NameForm>(dialog, QStringLiteral("renameAccountForm"));
        QLineEdit *field = form->cell()->lineField();
        QCOMPARE(field->text(), ownName);
        tvmtest::retype(field, typed);
        const bool taken = outcome == QStringLiteral("error:is taken");
        // The verdict on the typed name is awaited before submitting, so the click does not race
        // it. Empty and blank names count as available here; they fail later with "is required".
        QTRY_COMPARE(form->nameAvailable(), !taken);
        QTest::mouseClick(byKey<QPushButton>(dialog, QStringLiteral("dialog-submit")),
                          Qt::LeftButton);

        if (outcome == QStringLiteral("renamed")) {
            QTRY_VERIFY(answer->done);
            QCOMPARE(answer->value, std::optional<bool>(true));
            // The new name has to arrive in three places: the user's label, the model's account
            // list and the core library's own list.
            QCOMPARE(user().label(), typed);
            QCOMPARE(accounts.resolveAccount(user().address())->name, typed);
            QCOMPARE(storedName(), typed);
            QCOMPARE(bannerText(), QString());
            // Restores the name for the next row, which starts by checking it; finish() waits
            // until the rename is through.
            finish(user().renameAccount(ownName));
            return;
        }
        // The prefix picks the place to look and is then cut off: "banner:" has 7 characters and
        // "error:" has 6, so "error:is taken" leaves "is taken".
        if (outcome.startsWith(QStringLiteral("banner:")))
            QTRY_COMPARE(bannerText(), outcome.mid(7));
        else if (outcome.startsWith(QStringLiteral("error:")))
            QTRY_COMPARE(form->errors().value(QStringLiteral("name")), outcome.mid(6));
        // The checks below are about things that must not happen, which cannot be polled for. The
        // pause gives a late close or rename time to show itself.
        QTest::qWait(50);
        QVERIFY(!answer->done);
        QVERIFY(route(QStringLiteral("rename-account")));
        QCOMPARE(user().label(), ownName);
        // The header has to be back before storedName() asks the core library for the account.
        blocked.reset();
        QCOMPARE(storedName(), ownName);
        if (!outcome.startsWith(QStringLiteral("banner:")))
            QCOMPARE(bannerText(), QString());
        // Takes the added account out again, so that "Bob" is not taken in later rows.
        if (fixture == QStringLiteral("other account"))
            accounts.removeAccount(other.address);
        QTest::mouseClick(byKey<QPushButton>(dialog, QStringLiteral("dialog-cancel")),
                          Qt::LeftButton);
        QTRY_VERIFY(answer->done);
        QCOMPARE(answer->value, std::optional<bool>(false));
    }

    // A typed name is not dropped unasked by Escape or a tap beside the
    // dialog: "Keep editing" returns to the field with the typing, "Discard"
    // closes without a rename. An untouched name closes at once.
    void aTypedNameAsksBeforeItIsLost_data() {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("typed");
        QTest::newRow("escape") << "escape" << true;
        QTest::newRow("tap outside") << "tap outside" << true;
        QTest::newRow("escape, nothing typed") << "escape" << false;
    }
    void aTypedNameAsksBeforeItIsLost() {
        QFETCH(QString, road);
        QFETCH(bool, typed);
        auto answer = tvmtest::probe(openRenameAccountDialog());
        QTRY_VERIFY(route(QStringLiteral("rename-account")));
        DialogRoute *dialog = route(QStringLiteral("rename-account"));
        auto *form = byKey<NameForm>(dialog, QStringLiteral("renameAccountForm"));
        QLineEdit *field = form->cell()->lineField();
        // Escape is sent to whichever widget has the focus, so the field must have received it
        // before the road is taken.
        QTRY_COMPARE(QApplication::focusWidget(), field);
        if (typed) {
            // End drops any selection and puts the cursor last, so the typing is appended: "Alice"
            // becomes "Alice Liddell" instead of being replaced.
            QTest::keyClick(field, Qt::Key_End);
            QTest::keyClicks(field, QStringLiteral(" Liddell"));
        }
        const auto takeRoad = [&] {
            if (road == QStringLiteral("escape")) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            } else {
                auto *scaffold = byKey<QWidget>(dialog, QStringLiteral("dialog-scaffold"));
                // A point close to the scaffold's top left corner, beside the dialog's panel and
                // not on it.
                QTest::mouseClick(scaffold, Qt::LeftButton, {}, QPoint(4, 4));
            }
        };
        takeRoad();
        if (!typed) {
            QTRY_VERIFY(answer->done);
            QCOMPARE(answer->value, std::optional<bool>(false));
            QVERIFY(!route(QStringLiteral("discard-changes")));
            return;
        }
        DialogRoute *ask = nullptr;
        // The assignment sits inside the polled condition, so the pointer comes from the very
        // lookup that succeeded. It is fetched anew in the second round, because the first
        // question has closed by then.
        QTRY_VERIFY((ask = route(QStringLiteral("discard-changes"))) != nullptr);
        // In this question the cancel button is "Keep editing" and the submit button is "Discard".
        // The focus starts on the harmless one, so a hasty Return loses nothing.
        auto *keep = byKey<QPushButton>(ask, QStringLiteral("dialog-cancel"));
        QTRY_COMPARE(QApplication::focusWidget(), keep);
        QTest::keyClick(keep, Qt::Key_Return);
        QTRY_VERIFY(!route(QStringLiteral("discard-changes")));
        QVERIFY(route(QStringLiteral("rename-account")));
        QCOMPARE(field->text(), ownName + QStringLiteral(" Liddell"));
        // The focus has to return to the field, also because the second Escape goes to the focused
        // widget.
        QTRY_COMPARE(QApplication::focusWidget(), field);

        takeRoad();
        QTRY_VERIFY((ask = route(QStringLiteral("discard-changes"))) != nullptr);
        auto *discard = byKey<QPushButton>(ask, QStringLiteral("dialog-submit"));
        // The focus starts on the other button, so it is moved here as the Tab key would.
        discard->setFocus(Qt::TabFocusReason);
        QTest::keyClick(discard, Qt::Key_Return);
        QTRY_VERIFY(answer->done);
        QCOMPARE(answer->value, std::optional<bool>(false));
        QTRY_VERIFY(!route(QStringLiteral("rename-account")));
        QCOMPARE(user().label(), ownName);
        QCOMPARE(storedName(), ownName);
    }

    void aboutLinksOpenTheirPagesOfTheSite_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("path");
        // The empty path stands for the site's root address: setPath() with an empty string leaves
        // the URL without a path.
        QTest::newRow("website") << "about:website" << "Open website" << "";
        QTest::newRow("getting started")
            << "about:getting-started" << "Getting Started" << "/docs/getting-started";
        QTest::newRow("user guide") << "about:user-guide" << "User Guide" << "/docs/user-guide";
        QTest::newRow("developer guide")
            << "about:developer-guide" << "Developer Guide" << "/docs/developer";
        QTest::newRow("privacy") << "about:privacy-policy" << "Privacy Policy" << "/legal/privacy/";
        QTest::newRow("terms") << "about:terms-of-use" << "Terms of Use" << "/legal/terms/";
        QTest::newRow("acceptable use")
            << "about:acceptable-use" << "Acceptable Use" << "/legal/acceptable-use/";
    }
    void aboutLinksOpenTheirPagesOfTheSite() {
        QFETCH(QString, key);
        QFETCH(QString, title);
        QFETCH(QString, path);
        goTo(QStringLiteral("/settings/about"));
        QWidget *page = find(QStringLiteral("About"));
        QVERIFY(page);
        QWidget *link = byKey<QWidget>(page, key);
        // A link is either a push button with its own text or a widget made of labels, so both are
        // collected. One text has to equal the title exactly; others may stand beside it.
        const QStringList texts = [link] {
            QStringList shown;
            if (auto *button = qobject_cast<QPushButton *>(link))
                shown << button->text();
            for (ElidedLabel *label : link->findChildren<ElidedLabel *>())
                shown << label->text();
            return shown;
        }();
        QVERIFY2(texts.contains(title), qPrintable(texts.join(u'|')));
        QTest::mouseClick(link, Qt::LeftButton);
        // Scheme and host come from the build settings and only the path is replaced, so the rows
        // hold for whichever site is configured.
        QUrl expected = BuildSettings::websiteUrl();
        expected.setPath(path);
        // Comparing the whole list also catches a click that opens its page twice.
        QTRY_COMPARE(_urls.opened, QList<QUrl>{expected});
        QVERIFY(_urls.opened.first().toString().startsWith(QStringLiteral("https://")));
        // The application's name and version stand above the links.
        QVERIFY(byKey<QLabel>(page, QStringLiteral("name"))->text().contains(
            QStringLiteral("Tolven Marrisca")));
    }

    // The subject is encoded as encodeURIComponent does, once.
    void mailLinksEncodeTheSubjectOnce_data() {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("space") << "Security Report" << "Security%20Report";
        // A bare "&" would end the subject and start another field, and a bare "+" may be read as
        // a space, so they become %26 and %2B.
        QTest::newRow("ampersand and plus") << "Q&A + more" << "Q%26A%20%2B%20more";
        QTest::newRow("accented") << "Sécurité" << "S%C3%A9curit%C3%A9";
        QTest::newRow("kept as they are") << "a-b_c.d!e~f*g'h(i)" << "a-b_c.d!e~f*g'h(i)";
        // The "%" shows whether encoding happens once: "e%f" gives "e%25f", while a second pass
        // would give "e%2525f".
        QTest::newRow("delimiters") << "a/b?c=d#e%f" << "a%2Fb%3Fc%3Dd%23e%25f";
        QTest::newRow("arabic") << "تقرير" << "%D8%AA%D9%82%D8%B1%D9%8A%D8%B1";
    }
    void mailLinksEncodeTheSubjectOnce() {
        QFETCH(QString, subject);
        QFETCH(QString, encoded);
        const QUrl link = ContactEmailBlock::mailLink(QStringLiteral("team@example.org"), subject);
        QVERIFY(link.isValid());
        QCOMPARE(link.toString(QUrl::FullyEncoded),
                 QStringLiteral("mailto:team@example.org?subject=") + encoded);
        // Decoding once has to give back the subject as it was typed.
        QCOMPARE(link.query(QUrl::FullyDecoded), QStringLiteral("subject=") + subject);
    }

    void contactBlocksOpenMailAndCopyTheAddress_data() {
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("subject");
        // The subjects in these rows are already percent-encoded, because the test compares them
        // with the fully encoded link.
        QTest::newRow("general") << "contact:general" << BuildSettings::contactGeneral()
                                 << "General%20Enquiry";
        QTest::newRow("support") << "contact:support" << BuildSettings::contactSupport()
                                 << "Support%20Enquiry";
        QTest::newRow("security") << "contact:security" << BuildSettings::contactSecurity()
                                  << "Security%20Report";
    }
    void contactBlocksOpenMailAndCopyTheAddress() {
        QFETCH(QString, block);
        QFETCH(QString, address);
        QFETCH(QString, subject);
        goTo(QStringLiteral("/settings/contact"));
        QWidget *page = find(QStringLiteral("Contact"));
        QVERIFY(page);
        QWidget *shown = byKey<QWidget>(page, block);
        // The blocks use the same keys for their buttons, so the lookup starts from the block and
        // not from the page.
        QTest::mouseClick(byKey<QPushButton>(shown, QStringLiteral("contact:open-app")),
                          Qt::LeftButton);
        QTRY_COMPARE(_urls.opened.size(), 1);
        // Both values go into one arg() call, which fills the placeholders in a single pass, so
        // the %20 in the subject is left alone.
        QCOMPARE(_urls.opened.first().toString(QUrl::FullyEncoded),
                 QStringLiteral("mailto:%1?subject=%2").arg(address, subject));
        QCOMPARE(toastText("toast:error"), QString());

        auto *copy = byKey<QPushButton>(shown, QStringLiteral("contact:copy-address"));
        QCOMPARE(copy->text(), address);
        // A known other text goes in first, so that an address left by an earlier copy cannot pass
        // for this one.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), address);
        QTRY_VERIFY(!toastText().isEmpty());
    }

    void theUpdatePageHoldsTheUpdatePanel() {
        goTo(QStringLiteral("/settings/update"));
        QWidget *page = find(QStringLiteral("Update"));
        QVERIFY(page);
        QWidget *version = byKey<QWidget>(page, QStringLiteral("version"));
        QStringList titles;
        for (QLabel *label : version->findChildren<QLabel *>())
            titles << label->text();
        QVERIFY2(titles.contains(QStringLiteral("Version")), qPrintable(titles.join(u'|')));
        QVERIFY(version->findChild<SoftwareUpdateFlow *>(QStringLiteral("software-update-flow")));
    }

    // Over a fake update check: up to date, then a new version, which the
    // signed-in account also receives as a system message.
    void theUpdatePageShowsWhatTheCheckAnswers() {
        // The backend below captures this by reference and copies it at each check, so changing it
        // later changes what the next check answers. It is declared first and so outlives the
        // backend, the update object and the page.
        std::optional<UpdateStatus> answer = UpdateStatus{};
        answer->platform = QStringLiteral("linux");
        SoftwareUpdate::Backend backend;
        backend.updateCheck = [&answer](const QString &, const QString &) {
            return QtFuture::makeReadyFuture(*answer);
        };
        backend.restart = [] { return QtFuture::makeReadyFuture(); };
        backend.openFile = [](const QUrl &) { return true; };
        // Stands apart from the application's own update object, so the answers come from the fake
        // backend alone. It is declared before host, which is destroyed first and takes the page
        // with it while update still exists.
        SoftwareUpdate update(
            Clock::system(), MessageBuilder::instance(), AccountPreferences::instance(),
            []() -> const AppLocalizations & { return AppLocalizations::current(); }, backend);
        QWidget host(_window);
        host.resize(700, 400);
        auto *page = new Update(update, user(), AppLocalizations::current(), &host);
        host.show();
        // The test has not asked for a check at this point; the page has to reach this state by
        // itself.
        QTRY_VERIFY(tvmtest::shown(page, QStringLiteral("latest-version-installed")));
        QVERIFY(!tvmtest::shown(page, QStringLiteral("new-version-available")));
        // Sets the baseline: with no messages now, the one awaited below can only come from the
        // second check.
        QVERIFY(!user().messages().count().hasMessages());

        answer->updateAvailable = true;
        answer->version = QStringLiteral("9.1.0");
        answer->releaseNotes = QStringLiteral("https://example.org/notes/9.1.0");
        // The page does not notice the changed answer until a check runs again, so one is started
        // by hand and awaited.
        auto checked = tvmtest::probe(update.checkForUpdate(QStringLiteral("1"), false));
        QTRY_VERIFY(checked->done);
        QTRY_VERIFY(tvmtest::shown(page, QStringLiteral("new-version-available")));
        QCOMPARE(byKey<ElidedLabel>(page, QStringLiteral("new-version"))->text(),
                 QStringLiteral("9.1.0"));
        QTRY_VERIFY(user().messages().count().hasMessages());
        // The message belongs to the shared account, so it is cleared to leave the account as it
        // was found.
        finish(user().clearMessages());
    }
};

// The class is declared with Q_OBJECT in a source file, so its generated .moc file has to be
// included after it. That include stands outside the namespace because the generated code names
// the class with its full scope.
TVM_TEST_MAIN(SettingsGeneralTest)

} // namespace tst_settings_general
#include "tst_settings_general.moc"
