// What the page of a viewed secret shows and offers in a signed-in window
// against the real core library: the code of a one-time password that came
// from another program's export, and its road to the authenticator folder.

#include "AppModelFixture.h"
#include "Awaited.h"
#include "RingEdges.h"
#include "SignedInWindow.h"
#include "WidgetTestSupport.h"
#include "fakes/FakeFileDialogs.h"

#include "controls/AppMenu.h"
#include "controls/FocusRing.h"
#include "fakes/UrlCatcher.h"
#include "ffi/api/types/DocumentView.h"
#include "ffi/api/types/ImportTarget.h"
#include "ffi/api/vcard/Vcard.h"
#include "forms/FileFormCell.h"
#include "forms/MultilineTextField.h"
#include "forms/TotpCode.h"
#include "helpers/LocalFileSecret.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModel.h"
#include "model/Detached.h"
#include "model/MemberUrn.h"
#include "model/build/PackageData.h"
#include "model/user/User.h"
#include "model/user/UserFolders.h"
#include "navigation/AppContext.h"
#include "onboarding/dialogs/ImportSecretsDialog.h"
#include "root/TolvenMarrisca.h"
#include "secret_actions/ActionSupport.h"
#include "secret_actions/SecretActions.h"
#include "secret_forms/SecretForm.h"
#include "secret_forms/dialogs/ImagePanZoomView.h"
#include "secret_forms/dialogs/ImagePreviewDialog.h"
#include "secret_forms/fields/FileMetaData.h"
#include "vault/lists/SecretDetail.h"
#include "vault/view/SecretActions.h"
#include "vault/view/ViewSecret.h"
#include "vault/view/ViewSecretWithData.h"

#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageAuthenticationCode>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QtEndian>

#include <functional>

#include "TestEntries.h"

namespace tst_viewed_values {

using tvmtest::finish;
using tvmtest::initialiseBridge;
using tvmtest::SignedInWindow;

namespace {

// The password the test user Alice signs up to the window with in initTestCase; it must stay
// unchanged between the tests, as they share that one session.
const QString password = QStringLiteral("correct horse battery staple");
// Serves twice: as the start of the address open() goes to, and as the location that stored()
// hands to createSecret.
const QString allSecrets = QStringLiteral("/all-secrets");

// The code of a 6-digit, 30-second SHA-1 one-time password at a moment,
// computed here as the standard describes it, apart from the core's code.
QString expectedCode(const QByteArray &key, qint64 secondsSinceEpoch) {
    // The time step is hashed as eight bytes, most significant first. The whole division drops the
    // seconds inside a step: 59 gives counter 1 and 60 gives counter 2.
    QByteArray counter(8, '\0');
    qToBigEndian<quint64>(quint64(secondsSinceEpoch / 30), counter.data());
    // The message comes first and the key second. Both are byte arrays, so swapping them would
    // still compile and give a wrong code.
    const QByteArray mac = QMessageAuthenticationCode::hash(counter, key, QCryptographicHash::Sha1);
    // A SHA-1 digest has 20 bytes. The low four bits of the last one give an offset from 0 to 15,
    // so the four bytes read from there end at index 18 at the latest.
    const int offset = mac.at(mac.size() - 1) & 0x0f;
    // The mask clears the top bit, which leaves a 31-bit number. Each byte goes through uchar
    // first, because a signed char such as 0xff would widen to 0xffffffff and spoil the bytes
    // above it.
    const quint32 binary = (quint32(uchar(mac[offset])) & 0x7f) << 24 |
                           quint32(uchar(mac[offset + 1])) << 16 |
                           quint32(uchar(mac[offset + 2])) << 8 | quint32(uchar(mac[offset + 3]));
    // Pads with zeros on the left to six digits: a remainder of 42 becomes 000042, as the page has
    // to show it.
    return QStringLiteral("%1").arg(binary % 1000000, 6, 10, QLatin1Char('0'));
}


} // namespace

// Runs every test in one signed-in window with one account. A test builds a NewSecret, writes it
// with stored(), shows it with open() or openActive(), then finds widgets by object name and works
// them with keys. Secrets written by one test or data row stay for the next, so tests hold on to
// the ids they got instead of counting what a folder contains. Changes to the window's size, its
// direction or global handlers are undone by scope guards, which also run when a failed check
// returns early.
class ViewedValuesTest : public QObject {
    Q_OBJECT

private:
    // Declared before _app, so it is destroyed after it and the window does not outlive the
    // catalogue it was built under.
    std::unique_ptr<AppLocalizationsScope> _catalogue;
    std::unique_ptr<SignedInWindow> _app;
    // Borrowed from _app, as _model is: set in initTestCase once the window exists, and not to be
    // deleted here.
    TolvenMarrisca *_window = nullptr;
    AppModel *_model = nullptr;
    // Holds the exports, attachments and downloads of the tests; the directory and its contents
    // are removed with the test object.
    QTemporaryDir _files;

    // Needs a signed-in model; between initTestCase and cleanupTestCase that holds.
    User &user() { return *_model->user(); }

    // Asks the account for the folder's documents anew on each call, so a test may call it
    // repeatedly to wait for a change.
    std::vector<Document> documentsOf(const Summary &folder) {
        return finish(tvmtest::awaited(
            user().account().loadDocuments({DocumentView(DocumentView_Vault{folder.id})})));
    }

    // Looked up on each call instead of being kept, because navigation can replace the page. Null
    // while the window holds none.
    ViewSecret *page() { return _window->findChild<ViewSecret *>(QStringLiteral("ViewSecret")); }

    // Goes to the secret's page and waits until it has content. When the wait runs out, the
    // failure is recorded but this method still returns whatever page() finds, which may be null.
    ViewSecret *open(const Summary &folder, const QUuid &id) {
        // Granted before the navigation, so the secret already counts as verified when its page is
        // built.
        user().verifiedSecrets().grant(id);
        // Builds /all-secrets/view/<folder id>/<secret id>. QUuid writes braces unless told not
        // to, and the comparison of locations below needs one exact spelling.
        const QString location = allSecrets + QStringLiteral("/view/") +
                                 folder.id.toString(QUuid::WithoutBraces) + u'/' +
                                 id.toString(QUuid::WithoutBraces);
        AppContext::go(location);
        // QTRY_VERIFY leaves its function with a bare return, which a method returning a pointer
        // does not allow, hence the lambda. The location is compared as well, since a page with
        // content might still be the one of the secret viewed before.
        [&] { QTRY_VERIFY(page() && page()->content() && AppContext::location() == location); }();
        return page();
    }
    // The secret written into the folder through the core library.
    std::optional<QUuid> stored(const Summary &folder, NewSecret secret) {
        // Passes a list of one secret. The result is empty when createSecret gives no id, so a
        // caller has to check it before dereferencing.
        return finish(createSecret(user(), allSecrets, folder, {std::move(secret)}, false));
    }
    // A contact of the kind written into the contacts folder.
    QUuid storedContact(const QString &name, Vcard card) {
        // The name goes into both the card and the secret's label. The card came by value, so the
        // caller's own copy keeps its formatted name.
        card.formattedName = {TextProperty{.value = name}};
        NewSecret secret;
        secret.meta.kind = SecretType::contact;
        secret.meta.label = name;
        secret.meta.lastUpdated = QStringLiteral("2024-01-01T00:00:00.000Z");
        secret.secret = Secret(Secret_Contact{card, UserData{}});
        // A null id stands for a failed write, which callers check with isNull(). The contacts
        // folder itself must exist, as it is dereferenced unchecked.
        return stored(*user().folders().contact(), std::move(secret)).value_or(QUuid());
    }
    // Presses Tab from the page until a control it holds that `reached`
    // accepts has the focus; empty once one has, else the stops passed.
    QString tabTo(QWidget *from, const std::function<bool(const QWidget *)> &reached) {
        // Starting from the page itself makes the count of stops independent of where the focus
        // was left before.
        from->setFocus(Qt::OtherFocusReason);
        // Focus outside `from` does not count, so a control with the same object name elsewhere in
        // the window cannot end the search.
        const auto there = [&] {
            const QWidget *now = QApplication::focusWidget();
            return now && from->isAncestorOf(now) && reached(now);
        };
        QStringList passed;
        // The test comes before the first press, so a control that already has the focus needs
        // none. The limit of 60 ends the walk when the control cannot be reached or the focus goes
        // round in circles.
        for (int presses = 0; presses < 60 && !there(); ++presses) {
            // The key goes to whatever has the focus now. If nothing has it, for instance because
            // the focused control was deleted, the window takes the key instead.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : _window,
                            Qt::Key_Tab);
            const QWidget *now = QApplication::focusWidget();
            passed << (now ? now->objectName() : QStringLiteral("none"));
        }
        // Callers compare the result with an empty string, so a failure prints the names of the
        // stops passed and shows where the walk went astray.
        return there() ? QString() : QStringLiteral("passed ") + passed.join(u' ');
    }
    // Matches by address, so it suits a control that stays the same object during the walk; the
    // overload taking a key suits one that may be replaced.
    QString tabTo(QWidget *from, const QWidget *control) {
        return tabTo(from, [control](const QWidget *now) { return now == control; });
    }
    // By its key: a control the page may have built anew meanwhile.
    QString tabTo(QWidget *from, const QString &key) {
        return tabTo(from, [key](const QWidget *now) { return now->objectName() == key; });
    }
    // Opened in the active window, where the keys reach it; null when the
    // window does not become active.
    ViewSecret *openActive(const Summary &folder, const QUuid &id) {
        // This may be null too when the page did not appear, so a single check of the result
        // covers both failures.
        ViewSecret *view = open(folder, id);
        _window->activateWindow();
        return QTest::qWaitForWindowActive(_window) ? view : nullptr;
    }

private slots:
    void initTestCase() {
        // Set ahead of the bridge and the account, so whatever reads it while either is set up
        // finds the value.
        qputenv("TVM_KDF_PROFILE", "test");
        QVERIFY(_files.isValid());
        // The catalogue, the bridge and the package data are all in place before the window is
        // made, as building it already runs the application's code.
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        finish(initialiseBridge());
        PackageData::instance().initialize(tvmtest::testPackage());
        _app = std::make_unique<SignedInWindow>(QStringLiteral("Alice"), password);
        _model = _app->model;
        _window = _app->window.get();
    }

    void cleanupTestCase() {
        // cleanupTestCase runs even when initTestCase stopped at a failed check, and then there
        // may be no model yet. Signing out comes before the reset below, while the model still
        // exists.
        if (_model && _model->user())
            finish(_model->signOut(false));
        // Cleared first, because the reset destroys the window it points to.
        _window = nullptr;
        _app.reset();
    }

    // A key exported without an otpauth address shows the code the standard
    // gives for it, and can join the authenticator folder.
    void bareKeyImportShowsItsCode_data() {
        QTest::addColumn<ImportFormat>("format");
        QTest::addColumn<QString>("csv");
        QTest::newRow("Bitwarden")
            << ImportFormat::bitwardenCsv
            << QStringLiteral("folder,favorite,type,name,notes,fields,reprompt,"
                              "login_uri,login_username,login_password,login_totp\n"
                              ",,login,Forge,,,0,https://forge.example.com,ada,pw,"
                              "JBSWY3DPEHPK3PXP\n");
        // The same key as in the row above, in lower case and split by spaces, so one expected key
        // serves both rows and the import has to bring the two spellings to the same result.
        QTest::newRow("1Password, grouped and lower case")
            << ImportFormat::onePasswordCsv
            << QStringLiteral("Title,Url,Username,Password,OTPAuth,Favorite,Archived,Tags,Notes\n"
                              "Forge,https://forge.example.com,ada,pw,jbsw y3dp ehpk 3pxp,"
                              "false,false,,\n");
    }
    void bareKeyImportShowsItsCode() {
        QFETCH(ImportFormat, format);
        QFETCH(QString, csv);
        // The account is shared between the data rows, so the folder is enabled by the first one
        // that gets here and found by the next.
        if (!user().folders().authenticator()) {
            finish(tvmtest::awaited(
                user().account().enableAuthenticatorFolder(QStringLiteral("Authenticator"))));
            // Reads the folders again after the change; authenticator() is dereferenced further
            // down and has to be filled by then.
            finish(user().loadFolders());
        }
        // The first nine characters of the tag give Bitwarden.csv and 1Password.csv, which keeps
        // the comma and spaces of the second tag out of the file name.
        const QString path = _files.filePath(QString::fromLatin1(QTest::currentDataTag()).left(9) +
                                             QStringLiteral(".csv"));
        {
            // The inner scope closes the file, and so writes out what is buffered, before the
            // import opens it by its path.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(csv.toUtf8());
        }
        const ImportResult imported = finish(ImportSecretsDialog::importSecrets(
            &user(), ImportTarget{.format = format,
                                  .path = path,
                                  .folderName = QStringLiteral("Imported")}));
        // One login row can give more than one document, so the one-time password is picked by its
        // kind and not by its position.
        std::optional<QUuid> totpId;
        for (const Document &doc : documentsOf(imported.folder))
            if (doc.meta.kind == SecretType::totp)
                totpId = doc.secretId;
        QVERIFY(totpId);

        // The core reads its own clock for the code, at some moment between
        // these two looks at it: the code shown is one of that span's.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        ViewSecret *view = open(imported.folder, *totpId);
        TotpCode *code = nullptr;
        // Waits in two stages: the control has to exist first, and its label may be filled only
        // later.
        QTRY_VERIFY((code = view->findChild<TotpCode *>()) != nullptr);
        QTRY_VERIFY(!code->codeLabel()->text().isEmpty());
        // The label may group the digits with spaces, while expectedCode gives six digits in a
        // row.
        const QString shown = code->codeLabel()->text().remove(u' ');
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        // The bytes the exported key stands for: six letters and signs plus four escaped bytes
        // make the length of 10.
        const QByteArray key("Hello!\xde\xad\xbe\xef", 10);
        QStringList expected;
        // Covers each time step touched between the two looks at the clock. With 59 before and 61
        // after, steps 1 and 2 are both accepted; usually there is just one. The step is
        // multiplied by 30 because expectedCode divides by it again.
        for (qint64 step = before / 30; step <= after / 30; ++step)
            expected << expectedCode(key, step * 30);
        QVERIFY2(expected.contains(shown), qPrintable(shown + u' ' + expected.join(u',')));
        QVERIFY(code->countdown());

        // ⋮, Move to Authenticator.
        const Summary authenticator = *user().folders().authenticator();
        QTest::mouseClick(tvmtest::byKey<SecretActions>(view, QStringLiteral("secret:actions")),
                          Qt::LeftButton);
        QTRY_VERIFY(AppMenu::shownMenu());
        // The action's name ends in the name of the target folder, so this finds the entry for the
        // authenticator folder among those for other folders.
        auto *move = AppMenu::shownMenu()->findChild<QAction *>(
            QStringLiteral("secret:action-move:") + authenticator.name);
        QVERIFY(move);
        move->trigger();
        // The move finishes some time after the trigger, so the folder is loaded again on each
        // try. Looking for the old id also checks that the secret keeps it in its new folder.
        QTRY_VERIFY([&] {
            for (const Document &doc : documentsOf(authenticator))
                if (doc.secretId == *totpId)
                    return true;
            return false;
        }());
    }

    // The keyboard reaches a viewed secret's attachment and downloads it:
    // Tab to its row, Enter for its menu, Download.
    void attachmentDownloadsByKeyboard() {
        // The length is given because the text holds a zero byte, at which a counted C string
        // would end after 8 characters. The 17 bytes include the literal's closing zero.
        QByteArray content("scanned \x00\xff bytes", 17);
        const QString source = _files.filePath(QStringLiteral("scan.pdf"));
        {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content);
        }
        SecretRow attachment;
        attachment.meta.kind = SecretType::file;
        attachment.meta.label = QStringLiteral("Scan");
        attachment.secret = getFileSecret(source, UserData{});
        UserData userData;
        // The attachment is a field inside the account secret, not a document of its own, so it is
        // reached through the form of that secret's page.
        userData.fields.push_back(attachment);
        NewSecret secret;
        secret.meta.kind = SecretType::account;
        secret.meta.label = QStringLiteral("Attached");
        secret.meta.lastUpdated = QStringLiteral("2024-01-01T00:00:00.000Z");
        secret.secret = Secret(
            Secret_Account{QStringLiteral("ada"), QStringLiteral("pw"), std::nullopt, userData});
        const Summary folder = user().folders().findDefaultSummary();
        const std::optional<QUuid> id = stored(folder, std::move(secret));
        QVERIFY(id);

        const QString target = _files.filePath(QStringLiteral("downloaded"));
        FakeFileDialogs dialogs;
        secret_actions::setFileDialogs(&dialogs);
        // The pointer installed above is to a local object. The guard is declared after `dialogs`,
        // so it runs first and takes the pointer back before the object is gone.
        const auto restore = qScopeGuard([] { secret_actions::setFileDialogs(nullptr); });
        // The answer is set before the download starts, so the save dialog has its path as soon as
        // it is asked for.
        dialogs.answer(target);

        ViewSecret *view = openActive(folder, *id);
        QVERIFY(view);
        FileFormCell *cell = nullptr;
        QTRY_VERIFY((cell = view->content()->form()->findChild<FileFormCell *>()) != nullptr);
        view->setFocus(Qt::OtherFocusReason);
        for (int presses = 0; presses < 60 && QApplication::focusWidget() != cell; ++presses)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : _window,
                            Qt::Key_Tab);
        // The loop also ends after 60 presses, so this check tells a reached row from a walk that
        // gave up.
        QCOMPARE(QApplication::focusWidget(), cell);
        QTest::keyClick(cell, Qt::Key_Return);
        QTRY_VERIFY(AppMenu::shownMenu() && AppMenu::shownMenu()->isVisible());
        QMenu *menu = AppMenu::shownMenu();
        auto *download = menu->findChild<QAction *>(QStringLiteral("view-secret:file-download"));
        QVERIFY(download);
        // Walks down the entries instead of counting on a fixed position, so entries added above
        // this one do not break the test, up to ten presses.
        for (int presses = 0; presses < 10 && menu->activeAction() != download; ++presses)
            QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->activeAction(), download);
        QTest::keyClick(menu, Qt::Key_Return);
        // Reads the file afresh on each try. A file that is missing or half written does not equal
        // the content, so the wait goes on, for 20 seconds at most.
        QTRY_COMPARE_WITH_TIMEOUT(
            [&] {
                QFile saved(target);
                return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
            }(),
            content, 20000);
        QCOMPARE(dialogs.requests().front().kind, FakeFileDialogs::Kind::SaveFile);
    }

    // A viewed contact's phone and web address are reached by Tab: Enter
    // opens the address, Ctrl+C copies the value and the menu key opens the
    // value's menu, as on every other value.
    void contactLinksWorkByKeyboard_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("opened");
        // Here the copied value and the opened address differ: copying gives the bare number,
        // while opening adds the tel: scheme. In the web row the two are the same.
        QTest::newRow("phone") << "tel_0-cell" << "+4930123" << "tel:+4930123";
        QTest::newRow("web") << "url_0-input" << "https://ada.example/home"
                             << "https://ada.example/home";
    }
    void contactLinksWorkByKeyboard() {
        QFETCH(QString, cell);
        QFETCH(QString, value);
        QFETCH(QString, opened);
        UrlCatcher urls;
        // While these handlers are set, QDesktopServices passes both schemes to the catcher's slot
        // instead of starting a program on the machine running the test.
        for (const QString &scheme : {QStringLiteral("tel"), QStringLiteral("https")})
            QDesktopServices::setUrlHandler(scheme, &urls, "open");
        // Declared after `urls`, so the handlers are removed before the object they call is
        // destroyed, also when a check fails halfway.
        const auto unset = qScopeGuard([] {
            for (const QString &scheme : {QStringLiteral("tel"), QStringLiteral("https")})
                QDesktopServices::unsetUrlHandler(scheme);
        });
        Vcard card = Vcard::blank(Kind::individual);
        card.formattedName = {TextProperty{.value = QStringLiteral("Ada")}};
        card.tel = {TextOrUriProperty(
            TextOrUriProperty_Text{TextProperty{.value = QStringLiteral("+4930123")}})};
        card.url = {UriProperty{.value = QStringLiteral("https://ada.example/home")}};
        NewSecret secret;
        secret.meta.kind = SecretType::contact;
        secret.meta.label = QStringLiteral("Ada");
        secret.meta.lastUpdated = QStringLiteral("2024-01-01T00:00:00.000Z");
        secret.secret = Secret(Secret_Contact{card, UserData{}});
        const Summary folder = *user().folders().contact();
        const std::optional<QUuid> id = stored(folder, std::move(secret));
        QVERIFY(id);

        ViewSecret *view = openActive(folder, *id);
        QVERIFY(view);
        // Looks for the link inside its own row, since the name "link" does not tell the phone
        // from the web address. Gives null while the row is not shown, which keeps the wait below
        // going.
        const auto linkShown = [view, cell]() -> QWidget * {
            QWidget *row = tvmtest::shown(view, cell);
            return row ? tvmtest::shown(row, QStringLiteral("link")) : nullptr;
        };
        QWidget *link = nullptr;
        QTRY_VERIFY((link = linkShown()));
        view->setFocus(Qt::OtherFocusReason);
        for (int presses = 0; presses < 60 && QApplication::focusWidget() != link; ++presses)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : _window,
                            Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), link);

        QTest::keyClick(link, Qt::Key_Return);
        QTRY_COMPARE(urls.opened.size(), 1);
        QCOMPARE(urls.opened.first().toString(), opened);

        QClipboard *clipboard = QGuiApplication::clipboard();
        // A marker value, so text left on the clipboard by an earlier copy cannot pass for this
        // one.
        clipboard->setText(QStringLiteral("before"));
        QTest::keyClick(link, Qt::Key_C, Qt::ControlModifier);
        QTRY_COMPARE(clipboard->text(), value);

        // Needed again: Ctrl+C has just put the very same value there, and the menu's copy would
        // seem to work without doing anything.
        clipboard->setText(QStringLiteral("before"));
        QTest::keyClick(link, Qt::Key_Menu);
        QTRY_VERIFY(AppMenu::shownMenu() && AppMenu::shownMenu()->isVisible());
        QMenu *menu = AppMenu::shownMenu();
        QAction *copy = menu->findChild<QAction *>(QStringLiteral("view-secret:copy-value"));
        QVERIFY(copy);
        for (int presses = 0; presses < 10 && menu->activeAction() != copy; ++presses)
            QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->activeAction(), copy);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_COMPARE(clipboard->text(), value);
        // Still the one opening from the Enter above: neither copying nor the menu has opened the
        // address again.
        QCOMPARE(urls.opened.size(), 1);
    }

    // A viewed contact's address is a Tab stop: Space, Enter and the menu
    // key offer its copy menu as a click does, and Copy value copies every
    // line of it.
    void anAddressCopiesByKeyboard_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("space") << Qt::Key_Space;
        QTest::newRow("enter") << Qt::Key_Return;
        QTest::newRow("menu key") << Qt::Key_Menu;
    }
    void anAddressCopiesByKeyboard() {
        QFETCH(Qt::Key, key);
        Vcard card = Vcard::blank(Kind::individual);
        card.address = {AddressProperty{
            .value = DeliveryAddress{.streetAddress = QStringLiteral("12 Harbour Road"),
                                     .locality = QStringLiteral("Kingsport")}}};
        const QUuid id = storedContact(QStringLiteral("Grace"), card);
        QVERIFY(!id.isNull());
        ViewSecret *view = openActive(*user().folders().contact(), id);
        QVERIFY(view);
        QWidget *address = nullptr;
        QTRY_VERIFY((address = tvmtest::shown(view, QStringLiteral("contact:address"))));
        // An empty string means the address got the focus; otherwise the comparison prints the
        // stops that were passed.
        QCOMPARE(tabTo(view, address), QString());
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("before"));
        QTest::keyClick(address, key);
        QTRY_VERIFY(AppMenu::shownMenu() && AppMenu::shownMenu()->isVisible());
        QMenu *menu = AppMenu::shownMenu();
        QAction *copy = menu->findChild<QAction *>(QStringLiteral("view-secret:copy-value"));
        QVERIFY(copy);
        for (int presses = 0; presses < 10 && menu->activeAction() != copy; ++presses)
            QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->activeAction(), copy);
        QTest::keyClick(menu, Qt::Key_Return);
        // Both parts end in a line break, the last one too, and the parts left unset in the card
        // add no blank lines.
        QTRY_COMPARE(clipboard->text(), QStringLiteral("12 Harbour Road\nKingsport\n"));
    }

    // A viewed group's members are Tab stops: Enter or Space on one opens
    // that contact's page, as a click does.
    void aGroupsMemberOpensByKeyboard_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("enter") << Qt::Key_Return;
        QTest::newRow("space") << Qt::Key_Space;
    }
    void aGroupsMemberOpensByKeyboard() {
        QFETCH(Qt::Key, key);
        // The members are written before the group, because the group's card names them by the ids
        // they get here.
        const QUuid ada = storedContact(QStringLiteral("Ada"), Vcard::blank(Kind::individual));
        const QUuid alan = storedContact(QStringLiteral("Alan"), Vcard::blank(Kind::individual));
        Vcard group = Vcard::blank(Kind::group);
        group.member = {UriProperty{.value = toMemberUrn(ada)},
                        UriProperty{.value = toMemberUrn(alan)}};
        const QUuid team = storedContact(QStringLiteral("Team"), group);
        QVERIFY(!ada.isNull() && !alan.isNull() && !team.isNull());
        ViewSecret *view = openActive(*user().folders().contact(), team);
        QVERIFY(view);
        QWidget *members = nullptr;
        QTRY_VERIFY((members = tvmtest::shown(view, QStringLiteral("members:list"))));
        const QList<QWidget *> rows =
            members->findChildren<QWidget *>(QStringLiteral("contact:row"));
        // Checked before rows[1] is used, which would be out of range with fewer rows.
        QCOMPARE(rows.size(), 2);
        // The second member, past the first.
        QCOMPARE(tabTo(view, rows[1]), QString());
        QTest::keyClick(rows[1], key);
        // The group's own address holds only the folder's and the group's ids, so Alan's id can
        // appear only after his page was opened. It also shows that the second row stands for the
        // second member.
        QTRY_VERIFY(AppContext::location().contains(alan.toString(QUuid::WithoutBraces)));
    }

    // The image viewer takes the keys a person has no mouse for: Tab
    // reaches the image, + and - zoom around its centre, the arrows pan and
    // 0 fits the whole image again.
    void anImageZoomsAndPansByKeyboard() {
        QImage picture(320, 200, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QByteArray bytes;
        {
            // The buffer is closed at the end of this scope, with the finished PNG left in
            // `bytes`.
            QBuffer buffer(&bytes);
            QVERIFY(buffer.open(QIODevice::WriteOnly));
            QVERIFY(picture.save(&buffer, "PNG"));
        }
        _window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_window));
        FileMetaData meta;
        meta.name = QStringLiteral("harbour.png");
        meta.mime = QStringLiteral("image/png");
        // Started without waiting for its end, since the test itself has to work the dialog and
        // close it further down.
        detached(openFileImageDialog(meta, bytes), QStringLiteral("view an image"));
        QWidget *dialog = nullptr;
        QTRY_VERIFY((dialog = tvmtest::shown(_window, QStringLiteral("file-image-dialog"))));
        auto *image = tvmtest::shown<ImagePanZoomView>(dialog, QStringLiteral("file-image:view"));
        QVERIFY(image);
        // The focus moves into the dialog some time after it shows. isAncestorOf gives false for a
        // null widget, so having no focus at all just means another try.
        QTRY_VERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
        for (int presses = 0; presses < 10 && QApplication::focusWidget() != image; ++presses)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), image);

        // Taken before any key is pressed, as the measure for both zoom directions and for the
        // return to the full view at the end.
        const qreal fitted = image->scale();
        // Uses QRectF because the centre of a QRect is rounded to whole pixels: a width of 401 has
        // its centre at 200.5, and half a pixel is more than the tolerance of 0.01 below may bear.
        const QPointF centre = QRectF(image->rect()).center();
        // The image point at the centre stays there through a zoom.
        const auto atCentre = [&] { return (centre - image->offset()) / image->scale(); };
        // A point of the view is the image point times the scale plus the offset, and atCentre
        // reverses that. With a centre of 200, an offset of 40 and a scale of 0.5, image point 320
        // lies in the middle.
        const QPointF before = atCentre();
        QTest::keyClick(image, Qt::Key_Plus);
        QVERIFY(image->scale() > fitted);
        QVERIFY(qAbs(atCentre().x() - before.x()) < 0.01 &&
                qAbs(atCentre().y() - before.y()) < 0.01);
        // Two steps out after one step in, so the image ends smaller than it was when fitted, not
        // merely back at that size.
        QTest::keyClick(image, Qt::Key_Minus);
        QTest::keyClick(image, Qt::Key_Minus);
        QVERIFY(image->scale() < fitted);
        // Each arrow moves the image its way, and only that way.
        const struct {
            Qt::Key key;
            // Only the sign counts: -1 and 1 name the direction the offset has to change in, and 0
            // an axis that has to stay still.
            int dx;
            int dy;
        } pans[] = {{Qt::Key_Left, -1, 0},
                    {Qt::Key_Right, 1, 0},
                    {Qt::Key_Up, 0, -1},
                    {Qt::Key_Down, 0, 1}};
        for (const auto &pan : pans) {
            const QPointF from = image->offset();
            QTest::keyClick(image, pan.key);
            const QPointF moved = image->offset() - from;
            // The product is positive only if the movement has the sign asked for. For Left, a
            // move of -40 times -1 gives 40 and passes; no move gives 0 and fails, as dx is not 0.
            // For Up, dx is 0 and the move has to be 0 as well.
            QVERIFY2(moved.x() * pan.dx > 0 || (pan.dx == 0 && qFuzzyIsNull(moved.x())),
                     qPrintable(QString::number(moved.x())));
            QVERIFY2(moved.y() * pan.dy > 0 || (pan.dy == 0 && qFuzzyIsNull(moved.y())),
                     qPrintable(QString::number(moved.y())));
        }
        QTest::keyClick(image, Qt::Key_0);
        QCOMPARE(image->scale(), fitted);
        // The focus stayed on the image through every key.
        QCOMPARE(QApplication::focusWidget(), image);
        QTest::keyClick(image, Qt::Key_Escape);
        QTRY_VERIFY(!tvmtest::shown(_window, QStringLiteral("file-image-dialog")));
    }

    // The folder link in a viewed secret's detail line, reached by Tab,
    // shows its ring whole round it, with a control's room on every side,
    // whichever edge of the page it stands at.
    void theDetailLinksRingIsWhole_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("rightToLeft");
        // Two widths in two directions make four rows, named like "767" and "767 rtl".
        for (const int width : {767, 1200})
            for (const bool rightToLeft : {false, true})
                QTest::addRow("%d%s", width, rightToLeft ? " rtl" : "") << width << rightToLeft;
    }
    void theDetailLinksRingIsWhole() {
        QFETCH(int, width);
        QFETCH(bool, rightToLeft);
        // Kept for the guard below: the window is shared, so a narrow or right-to-left one would
        // carry over into later tests.
        const QSize size = _window->size();
        const auto restore = qScopeGuard([this, size] {
            _window->setLayoutDirection(Qt::LeftToRight);
            _window->resize(size);
        });
        _window->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        _window->resize(width, 700);
        NewSecret secret;
        secret.meta.kind = SecretType::note;
        secret.meta.label = QStringLiteral("Footnote");
        secret.meta.lastUpdated = QStringLiteral("2024-01-01T00:00:00.000Z");
        secret.meta.tags = {QStringLiteral("banking"), QStringLiteral("family")};
        secret.secret = Secret(Secret_Note{QStringLiteral("a note"), UserData{}});
        const Summary folder = user().folders().findDefaultSummary();
        const std::optional<QUuid> id = stored(folder, std::move(secret));
        QVERIFY(id);
        ViewSecret *view = openActive(folder, *id);
        QVERIFY(view);
        SecretDetail *detail = nullptr;
        QTRY_VERIFY((detail = tvmtest::shown<SecretDetail>(view, QStringLiteral("secret-detail"))));
        QCOMPARE(tabTo(view, detail), QString());
        // Given in the detail line's own coordinates; empty would mean there is no folder link to
        // draw a ring round.
        const QRect link = detail->folderRect();
        QVERIFY(!link.isEmpty());
        // Moves the link's box into window coordinates and widens it on every side. With a margin
        // of 4, for instance, a link of 80 by 20 would need 88 by 28.
        const QRect ring = QRect(detail->mapTo(_window, link.topLeft()), link.size())
                               .adjusted(-FocusRing::margin, -FocusRing::margin, FocusRing::margin,
                                         FocusRing::margin);
        // Checked before the ring's painting, because a ring reaching past the window's edge would
        // be cut off however well it is drawn.
        QVERIFY2(_window->rect().contains(ring), qPrintable(tvmtest::boxText(ring)));
        // Each gap found is an entry in the list, so a failure names them. Retried because the
        // ring is painted only after the focus has arrived.
        QTRY_COMPARE(tvmtest::ringGaps(_window, ring), QStringList());
    }

    // Every line of a comment shows in the view, the lines its first line
    // wraps into included, at any window width.
    void everyLineOfACommentShows_data() {
        QTest::addColumn<QString>("second");
        QTest::newRow("Latin") << QStringLiteral("The second line ends here.");
        QTest::newRow("Japanese") << QStringLiteral("二行目はここで終わります。");
    }
    void everyLineOfACommentShows() {
        QFETCH(QString, second);
        // Sixty words of eight letters with a space between them make 539 characters, enough to
        // wrap at the wider size too.
        QStringList words;
        for (int i = 0; i < 60; ++i)
            words << QStringLiteral("wrapping");
        const QString comment = words.join(u' ') + u'\n' + second;
        UserData userData;
        userData.comment = comment;
        NewSecret secret;
        secret.meta.kind = SecretType::note;
        secret.meta.label = QStringLiteral("Commented");
        secret.meta.lastUpdated = QStringLiteral("2024-01-01T00:00:00.000Z");
        secret.secret = Secret(Secret_Note{QStringLiteral("text"), userData});
        const Summary folder = user().folders().findDefaultSummary();
        const std::optional<QUuid> id = stored(folder, std::move(secret));
        QVERIFY(id);
        // Gives the shared window back a fixed size after the last round or a failed check.
        const auto width = qScopeGuard([this] { _window->resize(1200, 800); });
        for (const int windowWidth : {1200, 767}) {
            _window->resize(windowWidth, 800);
            ViewSecret *view = open(folder, *id);
            QPlainTextEdit *editor = nullptr;
            // The field's object name is matched by its ending. The editor is looked for again at
            // each width, as its pointer is declared inside the loop and starts out null.
            QTRY_VERIFY([&] {
                for (auto *field : view->findChildren<MultilineTextField *>())
                    if (field->objectName().endsWith(QStringLiteral("comment-input")))
                        editor = field->findChild<QPlainTextEdit *>(QStringLiteral("editor"));
                return editor && editor->isVisible();
            }());
            QCOMPARE(editor->toPlainText(), comment);
            // The first line wraps, and both its top and the second line's
            // bottom are inside what the editor shows.
            QTRY_VERIFY(editor->document()->begin().layout()->lineCount() > 1);
            // A new cursor stands at the start of the document, so this one marks the top of the
            // first line without being moved.
            QTextCursor start(editor->document());
            QTextCursor end(editor->document());
            end.movePosition(QTextCursor::End);
            // cursorRect is measured from the visible area. A start at or below 0 means nothing is
            // scrolled off the top, and an end within the height means nothing is cut off at the
            // bottom; either alone could hold in a scrolled editor that is too low.
            QTRY_VERIFY2(editor->cursorRect(end).bottom() <= editor->viewport()->height() &&
                             editor->cursorRect(start).top() >= 0,
                         qPrintable(QStringLiteral("%1 px wide: last line ends at %2 of %3")
                                        .arg(windowWidth)
                                        .arg(editor->cursorRect(end).bottom())
                                        .arg(editor->viewport()->height())));
        }
    }

    // A hidden memo shows its dots from the first one; shown by its menu,
    // its lines wrap, a word longer than the line included, with no bar
    // to scroll sideways, and its last line shows.
    void aShownMemoWrapsEveryLine_data() {
        QTest::addColumn<QString>("first");
        // Eight characters repeated twelve times make 96 without a space, so there is no word gap
        // to break at.
        QTest::newRow("Japanese") << QString(8, QChar(u'\u3042')).repeated(12);
        // A single word of 300 letters fits the line only if the editor may break inside a word.
        QTest::newRow("one long word") << QStringLiteral("x").repeated(300);
    }
    void aShownMemoWrapsEveryLine() {
        QFETCH(QString, first);
        const QString memo = first + QStringLiteral("\nline two\nline three\nline four end");
        NewSecret secret;
        secret.meta.kind = SecretType::note;
        secret.meta.label = QStringLiteral("Memo");
        secret.meta.lastUpdated = QStringLiteral("2024-01-01T00:00:00.000Z");
        secret.secret = Secret(Secret_Note{memo, {}});
        const Summary folder = user().folders().findDefaultSummary();
        const std::optional<QUuid> id = stored(folder, std::move(secret));
        QVERIFY(id);
        ViewSecret *view = openActive(folder, *id);
        QVERIFY(view);
        MultilineTextField *field = nullptr;
        // A field is accepted by the ending of its name and only once visible, since the page's
        // other multiline fields are found by the same search.
        QTRY_VERIFY([&] {
            for (auto *found : view->findChildren<MultilineTextField *>())
                if (found->objectName().endsWith(QStringLiteral("text-input")))
                    field = found;
            return field && field->isVisible();
        }());
        auto *mask = field->findChild<QLineEdit *>(QStringLiteral("mask"));
        QVERIFY(mask->isVisible());
        // Makes sure the dots overflow the mask; if they all fitted, the check of the cursor below
        // would prove nothing about which end is in view.
        QVERIFY(mask->fontMetrics().horizontalAdvance(mask->displayText()) > mask->width());
        // A line edit scrolls to keep its cursor in view, so position 0 is what leaves the first
        // dots showing.
        QCOMPARE(mask->cursorPosition(), 0);

        view->setFocus(Qt::OtherFocusReason);
        for (int presses = 0; presses < 60 && QApplication::focusWidget() != mask; ++presses)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : _window,
                            Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), mask);
        // Shift+F10 is the other usual key for a context menu, beside the menu key that the
        // contact tests use.
        QTest::keyClick(mask, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(AppMenu::shownMenu() && AppMenu::shownMenu()->isVisible());
        QMenu *menu = AppMenu::shownMenu();
        QAction *show = menu->findChild<QAction *>(QStringLiteral("view-secret:show-value"));
        QVERIFY(show);
        for (int presses = 0; presses < 10 && menu->activeAction() != show; ++presses)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QPlainTextEdit *editor = field->editor();
        QTRY_VERIFY(editor->isVisible());
        QTextCursor end(editor->document());
        end.movePosition(QTextCursor::End);
        // The first block is the long line alone, up to its line break, so more than one line in
        // its layout can only come from wrapping. All three conditions are tried together, as the
        // layout settles after the editor appears.
        QTRY_VERIFY2(!editor->horizontalScrollBar()->isVisible() &&
                         editor->document()->begin().layout()->lineCount() > 1 &&
                         editor->cursorRect(end).bottom() <= editor->viewport()->height(),
                     qPrintable(QStringLiteral("bar shown: %1, last line ends at %2 of %3")
                                    .arg(editor->horizontalScrollBar()->isVisible())
                                    .arg(editor->cursorRect(end).bottom())
                                    .arg(editor->viewport()->height())));
    }
};

// The moc output is included below because the class with Q_OBJECT is declared in a source file
// and not in a header.
TVM_TEST_MAIN(ViewedValuesTest)

} // namespace tst_viewed_values
#include "tst_viewed_values.moc"
