// Account backup archives brought back: the folder choice, the import as a
// new account of a fresh documents folder and the restore into the signed-in
// account, driven through their dialogs against the real core library with
// archives the core library itself exported.

#include "AppModelFixture.h"
#include "CreatedNote.h"
#include "OnboardingWindow.h"
#include "WidgetTestSupport.h"
#include "fakes/FakeCoreStream.h"
#include "fakes/FakeFileDialogs.h"

#include "controls/Alert.h"
#include "controls/AnimationSwitch.h"
#include "ffi/api/pairing/PairingAccept.h"
#include "ffi/api/user/AccountUser.h"
#include "forms/FileFormCell.h"
#include "forms/FileImportForm.h"
#include "forms/PassphraseForm.h"
#include "icons/PublicAddress.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AccountNotifier.h"
#include "model/CoreCalls.h"
#include "model/build/PackageData.h"
#include "model/errors/ExceptionMessage.h"
#include "model/user/User.h"
#include "model/user/UserFolders.h"
#include "navigation/AccountDevicesRoute.h"
#include "navigation/AccountServersRoute.h"
#include "onboarding/ArchiveOperations.h"
#include "onboarding/dialogs/ImportAccountDialog.h"
#include "onboarding/dialogs/PairAcceptDialog.h"
#include "onboarding/dialogs/PairAcceptFlows.h"
#include "onboarding/dialogs/RestoreAccountDialog.h"
#include "vault/lists/DocumentsList.h"

#include "SecretsCounted.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "TestEntries.h"

namespace tst_archive {

using tvmtest::byKey;
using tvmtest::dataPath;
using tvmtest::finish;
using tvmtest::OnboardingWindow;

namespace {

Summary folderNamed(const QString &name) {
    Summary folder;
    folder.id = QUuid::createUuidV5(QUuid(), name);
    folder.name = name;
    return folder;
}

template <typename Folders> QStringList namesOf(const Folders &folders) {
    QStringList names;
    for (const Summary &folder : folders)
        names << folder.name;
    return names;
}

// Answers the archive inventory the test gives, whatever the file holds;
// every other call is the real one.
class InventoryCalls : public CoreCalls {
public:
    Inventory inventory;
    QFuture<Inventory> restoreArchiveInventory(const QByteArray &) override {
        return QtFuture::makeReadyFuture(inventory);
    }
};

// A pairing whose events the test sends, started by a link only it takes;
// every other call is the real one.
class FakePairingAccept : public PairingAccept {
public:
    FakeCoreStream<AcceptEvent> events;
    bool started = false;

    CoreStream<AcceptEvent> startPairingAccept(const PairUrl &) override {
        started = true;
        return events.stream();
    }
    QFuture<void> stopPairingAccept() override { return QtFuture::makeReadyFuture(); }
};

const QString pairingLink = QStringLiteral("data:application/test;base64,bGluaw==");

class PairingCalls : public CoreCalls {
public:
    std::shared_ptr<FakePairingAccept> accept = std::make_shared<FakePairingAccept>();
    std::shared_ptr<PairingAccept> newPairingAccept() override { return accept; }
    bool validatePairUrl(const QString &url) override { return url == pairingLink; }
};

// A note written into the signed-in account's default folder; its id.
QUuid noteIn(User *user, const QString &label) {
    Summary folder;
    for (const Summary &each : user->folders().list())
        if (each.flags & FolderFlags::Default)
            folder = each;
    return tvmtest::createdNote(*user, folder, label, QStringLiteral("on the copy"))
        .value_or(QUuid());
}

QCoro::Task<bool> existsInDefault(User *user, QString label) {
    QUuid folder;
    for (const Summary &each : user->folders().list())
        if (each.flags & FolderFlags::Default)
            folder = each.id;
    QFuture<bool> asking = user->account().documentExistsInFolder(folder, label);
    const bool exists = co_await asking;
    co_return exists;
}

// The account folder of `address` under `documents` moved under
// "replaced", as a pairing keeps an archive-made copy, with `kept` listed as
// the secret of its own device it kept aside and `refused` as one that
// `writer` wrote; the folder's path, empty when it did not move.
QString keptAsideCopy(const QString &documents, const QString &address, const QUuid &kept,
                      const QUuid &refused = {}, const QString &writer = {}) {
    const QString folder = documents + QStringLiteral("/replaced/20261201-120000-") + address;
    if (!QDir().mkpath(documents + QStringLiteral("/replaced")) ||
        !QDir().rename(documents + QStringLiteral("/accounts/") + address, folder))
        return {};
    QFile list(folder + QStringLiteral("/kept-aside"));
    if (!list.open(QIODevice::WriteOnly))
        return {};
    if (!kept.isNull())
        list.write(kept.toString(QUuid::WithoutBraces).toLatin1() + '\n');
    if (!refused.isNull())
        list.write(refused.toString(QUuid::WithoutBraces).toLatin1() + ' ' + writer.toLatin1() +
                   '\n');
    return folder;
}

// Alice's account exported by the core library into `folder` (with a folder
// "Travel" that is deleted after the export), and her address.
struct ExportedArchive {
    QString path;
    QString address;
};

QCoro::Task<void> exportArchive(User *user, QString path) {
    QFuture<void> exported = user->account().exportArchiveFile(path);
    co_await exported;
}

ExportedArchive exportAlice(OnboardingWindow &w, const QString &folder) {
    ExportedArchive archive;
    archive.address = w.signUp(QStringLiteral("Alice"));
    archive.path = folder + QStringLiteral("/alice.zip");
    User *user = w.f.model->user();
    finish(user->createFolder(QStringLiteral("Travel")));
    finish(exportArchive(user, archive.path));
    return archive;
}

// Alice's archive exported from a window of its own, gone again before the
// test builds its window.
ExportedArchive exportedAlice(const QString &folder) {
    OnboardingWindow source;
    return exportAlice(source, folder);
}

// The file form of the dialog showing, given the file and submitted with
// the button of that dialog's step.
void chooseArchive(OnboardingWindow &w, FakeFileDialogs &files, const QString &path,
                   const QString &submit) {
    QTRY_VERIFY(w.shown("archiveRestoreForm"));
    auto *form = static_cast<FileImportForm *>(w.shown("archiveRestoreForm"));
    files.answer(path);
    finish(form->cell()->chooseFile());
    w.button(submit)->click();
}

QCoro::Task<void> changePassword(User *user, QString password) {
    QFuture<void> changed = user->account().changeAccountPassword(password);
    co_await changed;
}

QCoro::Task<void> changeCipher(User *user, QString password) {
    QFuture<void> changed =
        user->account().changeCipher(password, Cipher::xChaCha20Poly1305, std::nullopt);
    co_await changed;
}

// What the restore dialog answered, once it has.
using RestoreAnswer = std::optional<std::optional<Result<RestoreArchiveState>>>;

// The width a line edit has for its text: its contents less its text
// margins, its frame and the two pixels it keeps on either side.
int textRoomOf(const QLineEdit *input) {
    const int frame =
        input->hasFrame() ? input->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    const QMargins text = input->textMargins();
    return input->contentsRect().width() - text.left() - text.right() - 2 * frame - 4;
}

// Imports the archive as an account of this device with every folder it
// holds, as the import dialog does for a person signed out.
QCoro::Task<void> importWhole(QString path) {
    const Inventory inventory = co_await readArchiveFile(path);
    QFuture<AccountInfo> imported =
        CoreCalls::instance().importBackupArchive(path, allFolders(inventory));
    co_await imported;
}

QCoro::Task<void> openRestore(User *user, FakeFileDialogs *files, RestoreAnswer *answer) {
    std::optional<Result<RestoreArchiveState>> result =
        co_await openRestoreAccountDialog(*user, files);
    *answer = std::move(result);
}

} // namespace

class ArchiveTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<AppLocalizationsScope> _catalogue;
    QTemporaryDir _exports;
    InventoryCalls _calls;

private slots:
    void initTestCase() {
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        PackageData::instance().initialize(tvmtest::testPackage());
        finish(tvmtest::initialiseBridge());
        AnimationSwitch::setEnabled(false);
        QVERIFY(_exports.isValid());
    }
    void cleanup() { CoreCalls::setInstance(nullptr); }

    // ----- the folder choice -----

    void folderChoice_data() {
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("re-ticking moves a folder to the end")
            << QStringList{"A", "B", "C"} << QStringList{"-A", "+A"} << QStringList{"B", "C", "A"};
        QTest::newRow("ticking a selected folder adds it once")
            << QStringList{"A", "B"} << QStringList{"+B", "+A"} << QStringList{"A", "B"};
        QTest::newRow("ticking an absent folder twice adds it once")
            << QStringList{"A"} << QStringList{"+C", "+C"} << QStringList{"A", "C"};
        QTest::newRow("unticking every folder leaves none")
            << QStringList{"A", "B"} << QStringList{"-B", "-A", "-A"} << QStringList{};
    }
    void folderChoice() {
        QFETCH(QStringList, start);
        QFETCH(QStringList, choices);
        QFETCH(QStringList, expected);
        RestoreOptions options;
        for (const QString &name : start)
            options.selectedFolders.push_back(folderNamed(name));
        for (const QString &choice : choices)
            options = chooseFolder(options, SelectedState{folderNamed(choice.mid(1)),
                                                          choice.startsWith(QLatin1Char('+'))});
        QCOMPARE(namesOf(options.selectedFolders), expected);
    }

    // ----- the import of an archive as an account -----

    void importIntoAFreshDocumentsFolder() {
        QTemporaryDir folder;
        ExportedArchive archive;
        {
            OnboardingWindow source;
            archive = exportAlice(source, folder.path());
        }
        OnboardingWindow w;
        QVERIFY(w.f.model->accounts().list().isEmpty());
        FakeFileDialogs files;
        detached(openImportAccountDialog(&files), QStringLiteral("test import"));
        QTRY_VERIFY(w.shown("import-account-dialog"));
        auto *dialog = w.shown("import-account-dialog");

        // Not an archive: the core library's message in the dialog's banner,
        // and the file choice stays.
        chooseArchive(w, files, dataPath("import/broken/binary.bin"), "form-submit");
        QTRY_VERIFY(!w.bannerText(dialog).isEmpty());
        QVERIFY(w.shown("select-archive-file"));
        QVERIFY(!w.shown("archive-inventory"));

        // One Cancel at every step: the dialog's at the file choice, the
        // review's beside its import.
        const auto cancels = [dialog] {
            QStringList shown;
            for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
                if (button->isVisible() && button->text() == QLatin1String("Cancel"))
                    shown << button->objectName();
            return shown;
        };
        QCOMPARE(cancels(), QStringList{"dialog-cancel"});
        chooseArchive(w, files, archive.path, "form-submit");
        QTRY_VERIFY(w.shown("archive-inventory"));
        QTRY_COMPARE(cancels(), QStringList{"restore-archive:cancel"});
        // Signed out: the folders are named, nothing can be unticked, and the
        // import sends them all.
        QVERIFY(w.shown("restore-archive:folder:Travel"));
        QVERIFY(w.window.findChildren<QCheckBox *>().isEmpty());
        auto *address =
            qobject_cast<PublicAddress *>(byKey<QPushButton>(dialog, "restore-archive:address"));
        QVERIFY(address);
        QCOMPARE(address->address(), archive.address);
        // Whole, or cut in the middle with an ellipsis where the dialog is narrower.
        QVERIFY2(address->text() == archive.address || address->text().contains(QChar(0x2026)),
                 qPrintable(address->text()));
        QVERIFY(!w.shown("restore-archive:overwrite"));
        // The account comes as a new device, which the others trust only
        // once one of them pairs it.
        QVERIFY(w.shown("restore-archive:connect-notice"));
        QCOMPARE(qobject_cast<QLabel *>(
                     static_cast<Alert *>(w.shown("restore-archive:connect-notice"))->child())
                     ->text(),
                 "Connect this device from one of your other devices to sync with them.");
        w.button("dialog-submit")->click();
        QTRY_VERIFY(!w.shown("import-account-dialog"));
        QTRY_COMPARE(w.f.model->accounts().list().size(), qsizetype(1));
        QCOMPARE(w.f.model->accounts().list().front().address, archive.address);
        QTRY_VERIFY(w.shown("toast:success"));

        // The imported account opens with its password, Travel and all.
        finish(w.f.model->signIn(archive.address, tvmtest::onboardingPassword, false));
        QVERIFY(namesOf(w.f.model->user()->folders().list()).contains("Travel"));
    }

    void anAccountOnThisDeviceOffersOnlySignIn() {
        OnboardingWindow w;
        const ExportedArchive archive = exportAlice(w, _exports.path());
        finish(w.f.model->signOut(false));
        FakeFileDialogs files;
        detached(openImportAccountDialog(&files), QStringLiteral("test import"));
        chooseArchive(w, files, archive.path, "form-submit");
        QTRY_VERIFY(w.shown("restore-archive:sign-in-notice"));
        QVERIFY(!w.shown("archive-inventory"));
        QCOMPARE(w.button("dialog-submit")->text(), "Sign in");
        w.button("dialog-submit")->click();
        QTRY_VERIFY(!w.shown("import-account-dialog"));
        QCOMPARE(w.f.model->accounts().list().size(), qsizetype(1));
    }

    // ----- the restore into the signed-in account -----

    void restoreBringsBackTheArchivedFolders() {
        OnboardingWindow w;
        const ExportedArchive archive = exportAlice(w, _exports.path());
        User *user = w.f.model->user();
        const Summary travel = *std::find_if(
            user->folders().list().begin(), user->folders().list().end(),
            [](const Summary &folder) { return folder.name == QLatin1String("Travel"); });
        finish(user->deleteFolder(travel));
        QVERIFY(!namesOf(user->folders().list()).contains("Travel"));

        FakeFileDialogs files;
        RestoreAnswer answer;
        openRestore(user, &files, &answer);
        QTRY_VERIFY(w.shown("restore-account-dialog"));
        auto *dialog = static_cast<RestoreAccountDialog *>(w.shown("restore-account-dialog"));
        QCOMPARE(dialog->submitButton()->text(), "Next");
        chooseArchive(w, files, archive.path, "dialog-submit");
        QTRY_VERIFY(w.shown("archive-inventory"));
        // The account is this device's own: the warning names it.
        QCOMPARE(qobject_cast<QLabel *>(
                     static_cast<Alert *>(w.shown("restore-archive:overwrite"))->child())
                     ->text(),
                 "Importing this archive will overwrite the account Alice on this device.");
        auto *tile = w.button<QCheckBox>("restore-archive:inventory:Travel");
        QVERIFY(tile && tile->isChecked());
        tile->click();
        QVERIFY(!tile->isChecked());
        tile->click();
        QVERIFY(tile->isChecked());
        QCOMPARE(namesOf(dialog->options()->selectedFolders).last(), "Travel");

        w.button("dialog-submit")->click();
        QTRY_VERIFY(w.shown("verify-restore"));
        QCOMPARE(dialog->submitButton()->text(), "Import");
        // A wrong password is the verification's own banner; nothing starts.
        w.type("password-input", "not the password");
        w.button("dialog-submit")->click();
        QTRY_COMPARE(w.bannerText(dialog), "Password is not correct");
        QVERIFY(!dialog->isRestoring());

        w.type("password-input", tvmtest::onboardingPassword);
        w.button("dialog-submit")->click();
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 20000);
        QVERIFY(answer->has_value());
        QVERIFY2(!(*answer)->hasError(), qPrintable(getExceptionMessage((*answer)->error())));
        QCOMPARE((*answer)->value().archivePath, archive.path);
        QVERIFY(namesOf(user->folders().list()).contains("Travel"));
        QTRY_VERIFY(w.shown("toast:success"));
    }

    // Made before the password changed (and the account's key with it), the
    // archive opens only with the password of its day: after the current
    // password proved who restores it, the dialog asks for that one and
    // keeps the person there until it is given.
    void anArchiveMadeBeforeAPasswordChangeAsksForItsPassword() {
        OnboardingWindow w;
        const ExportedArchive archive = exportAlice(w, _exports.path());
        User *user = w.f.model->user();
        const Summary travel = *std::find_if(
            user->folders().list().begin(), user->folders().list().end(),
            [](const Summary &folder) { return folder.name == QLatin1String("Travel"); });
        finish(user->deleteFolder(travel));
        const QString current = QStringLiteral("a password of today");
        finish(changePassword(user, current));
        finish(changeCipher(user, current));

        FakeFileDialogs files;
        RestoreAnswer answer;
        openRestore(user, &files, &answer);
        QTRY_VERIFY(w.shown("restore-account-dialog"));
        auto *dialog = static_cast<RestoreAccountDialog *>(w.shown("restore-account-dialog"));
        chooseArchive(w, files, archive.path, "dialog-submit");
        QTRY_VERIFY(w.shown("archive-inventory"));
        w.button("dialog-submit")->click();
        QTRY_VERIFY(w.shown("verify-restore"));
        // Identity first: the archive's password is not the account's.
        w.type("password-input", tvmtest::onboardingPassword);
        w.button("dialog-submit")->click();
        QTRY_COMPARE(w.bannerText(dialog), "Password is not correct");
        w.type("password-input", current);
        w.button("dialog-submit")->click();

        QTRY_VERIFY_WITH_TIMEOUT(w.shown("restore-archive-password"), 20000);
        QVERIFY(dialog->isAskingArchivePassword());
        QVERIFY(!dialog->isRestoring());
        QVERIFY(!answer.has_value());
        QCOMPARE(qobject_cast<QLabel *>(
                     static_cast<Alert *>(w.shown("restore-archive-password:notice"))->child())
                     ->text(),
                 "Your current password does not open this archive: it was made before the "
                 "account password was changed. Enter the account password from when the "
                 "archive was made.");
        QCOMPARE(dialog->submitButton()->text(), "Import");
        // The hint says which password is asked for, whole.
        auto *input = qobject_cast<QLineEdit *>(w.shown("password-input"));
        QVERIFY(input);
        QCOMPARE(input->placeholderText(), "Account password when the archive was made");
        QTRY_VERIFY(textRoomOf(input) >=
                    input->fontMetrics().horizontalAdvance(input->placeholderText()));

        // A wrong one: said so, and the person stays, the field holding the
        // keyboard with the refused password selected for the next try.
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        const QString wrong = QStringLiteral("not the password of that day");
        w.type("password-input", wrong);
        w.button("dialog-submit")->click();
        QTRY_COMPARE_WITH_TIMEOUT(w.bannerText(dialog),
                                  "This password does not open the archive either.", 20000);
        QTRY_VERIFY(w.shown("restore-archive-password"));
        QVERIFY(!answer.has_value());
        QCOMPARE(w.shown("password-input"), input);
        QTRY_COMPARE(QApplication::focusWidget(), input);
        QCOMPARE(input->selectionStart(), 0);
        QCOMPARE(input->selectionLength(), wrong.size());

        w.type("password-input", tvmtest::onboardingPassword);
        w.button("dialog-submit")->click();
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 20000);
        QVERIFY(answer->has_value());
        QVERIFY2(!(*answer)->hasError(), qPrintable(getExceptionMessage((*answer)->error())));
        QVERIFY(namesOf(user->folders().list()).contains("Travel"));
        QTRY_VERIFY(w.shown("toast:success"));
        // The account keeps its password of today.
        finish(w.f.model->signOut(false));
        finish(w.f.model->signIn(archive.address, current, false));
        QVERIFY(namesOf(w.f.model->user()->folders().list()).contains("Travel"));
    }

    void aFailedRestoreEndsWithItsError() {
        OnboardingWindow w;
        const QString address = w.signUp(QStringLiteral("Alice"));
        _calls.inventory = Inventory{address, {}, {folderNamed("Documents")}, true, "Alice"};
        CoreCalls::setInstance(&_calls);
        User *user = w.f.model->user();
        FakeFileDialogs files;
        RestoreAnswer answer;
        openRestore(user, &files, &answer);
        // The inventory is taken for this account, the file is no archive:
        // the core library refuses the restore itself.
        chooseArchive(w, files, dataPath("import/broken/binary.bin"), "dialog-submit");
        QTRY_VERIFY(w.shown("archive-inventory"));
        w.button("dialog-submit")->click();
        w.type("password-input", tvmtest::onboardingPassword);
        w.button("dialog-submit")->click();
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 20000);
        QVERIFY(answer->has_value() && (*answer)->hasError());
        QVERIFY(!w.shown("toast:success"));
    }

    void anotherAccountsArchiveIsADeadEnd() {
        OnboardingWindow w;
        const QString address = w.signUp(QStringLiteral("Alice"));
        // The same address but for letter case names another account.
        _calls.inventory =
            Inventory{address.toUpper() == address ? address.toLower() : address.toUpper(),
                      {},
                      {folderNamed("Documents")},
                      false,
                      {}};
        QVERIFY(_calls.inventory.address.compare(address, Qt::CaseInsensitive) == 0);
        CoreCalls::setInstance(&_calls);
        FakeFileDialogs files;
        RestoreAnswer answer;
        openRestore(w.f.model->user(), &files, &answer);
        chooseArchive(w, files, dataPath("import/broken/binary.bin"), "dialog-submit");
        QTRY_VERIFY(w.shown("restore-archive:invalid"));
        QCOMPARE(w.button("dialog-submit")->text(), "Sign out");
        w.button("dialog-submit")->click();
        // Out of the application too, on to the sign-in page (the model
        // navigates through the fixture's recorder).
        QTRY_VERIFY(!w.f.model->isSignedIn());
        QTRY_COMPARE(w.f.navigator.location(), QStringLiteral("/?signout=1"));
        QVERIFY(!w.shown("restore-account-dialog"));
    }
    // ----- an imported account before any pairing -----

    // Signed in to an account imported here, which no other device of the
    // account has paired: its server page says it is not connected instead
    // of showing it in sync, and "Sync now" never says "Sync complete".
    void anImportedAccountsServerPageSaysItIsNotConnected() {
        QTemporaryDir folder;
        const ExportedArchive archive = exportedAlice(folder.path());
        OnboardingWindow w;
        finish(importWhole(archive.path));
        finish(w.f.model->signIn(archive.address, tvmtest::onboardingPassword, false));
        QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("server"))));
        const QString server =
            QUrl::fromLocalFile(folder.filePath(QStringLiteral("server"))).toString();
        finish(w.f.model->user()->addServer(server));
        w.go(AccountServersRoute(server).uri().toString());

        QTRY_VERIFY_WITH_TIMEOUT(w.shown("server-status:unpaired"), 30000);
        QCOMPARE(qobject_cast<QLabel *>(w.shown("server-status:unpaired"))->text(),
                 "This device holds the account from a backup and is not connected to the "
                 "account's other devices until one of them pairs it.");
        QVERIFY(!w.shown("server-status:in-sync"));

        QTRY_VERIFY(w.shown("server-status:sync") && w.shown("server-status:sync")->isEnabled());
        w.button("server-status:sync")->click();
        QTRY_VERIFY_WITH_TIMEOUT(w.shown("toast:error"), 30000);
        QCOMPARE(byKey<QLabel>(w.shown("toast:error"), "message:text")->text(),
                 "This device holds the account from a backup and is not connected to the "
                 "account's other devices until one of them pairs it.");
        QVERIFY(!w.shown("toast:success"));
        QTRY_VERIFY(w.shown("server-status:unpaired"));
        QVERIFY(!w.shown("server-status:in-sync"));
    }

    // Its device page says the same, in place of the archive's devices
    // listed as if this copy were one of them.
    void anImportedAccountsDevicePageSaysItIsNotConnected() {
        QTemporaryDir folder;
        const ExportedArchive archive = exportedAlice(folder.path());
        OnboardingWindow w;
        finish(importWhole(archive.path));
        finish(w.f.model->signIn(archive.address, tvmtest::onboardingPassword, false));
        QVERIFY(!w.f.model->user()->devices().list().empty());
        w.go(AccountDevicesRoute().uri().toString());

        QTRY_VERIFY_WITH_TIMEOUT(w.shown("devices:unpaired"), 30000);
        QCOMPARE(qobject_cast<QLabel *>(static_cast<Alert *>(w.shown("devices:unpaired"))->child())
                     ->text(),
                 "This device holds the account from a backup and is not connected to the "
                 "account's other devices until one of them pairs it.");
        QVERIFY(!w.shown("devices:list"));
        QVERIFY(!w.shown("devices:loading"));
    }

    // ----- what a pairing kept aside of the archive-made copy -----

    // The pairing says what it kept aside: this device's own secrets, and
    // apart, one that another device wrote and the account refused, named
    // by its writer. Once the account is signed in on its page, the notice
    // comes again, with an action only when there are secrets of this
    // device's own; it brings those into the account and says so, never
    // the refused one.
    void whatAPairingKeptAsideComesInWhenAsked_data() {
        QTest::addColumn<bool>("own");
        QTest::newRow("own and refused") << true;
        QTest::newRow("refused only") << false;
    }
    void whatAPairingKeptAsideComesInWhenAsked() {
        QFETCH(bool, own);
        QTemporaryDir folder;
        const ExportedArchive archive = exportedAlice(folder.path());
        OnboardingWindow w;
        // The copy made from the archive, written on, then kept aside as a
        // pairing keeps it; the account in its place.
        finish(importWhole(archive.path));
        finish(w.f.model->signIn(archive.address, tvmtest::onboardingPassword, false));
        const QUuid written = noteIn(w.f.model->user(), QStringLiteral("Written on the copy"));
        const QUuid planted = noteIn(w.f.model->user(), QStringLiteral("Planted by the tablet"));
        QVERIFY(!written.isNull() && !planted.isNull());
        finish(w.f.model->signOut(false));
        const QString writer = QStringLiteral("0123456789abcdef0123456789abcdef");
        const QString kept =
            keptAsideCopy(w.f.folder.filePath(QStringLiteral("documents")), archive.address,
                          own ? written : QUuid(), planted, writer);
        QVERIFY(!kept.isEmpty());
        finish(importWhole(archive.path));
        // The window's own router, as the application has it: the list on
        // screen is the one the model finds by the location.
        w.f.model->attachUi(&w.config->navigator(), &w.f.dialogs, &w.f.toast);

        PairingCalls calls;
        CoreCalls::setInstance(&calls);
        detached(openPairAcceptDialog(), QStringLiteral("test accept"));
        QTRY_VERIFY(w.shown("pair-accept-dialog"));
        auto *dialog = static_cast<PairAcceptDialog *>(w.shown("pair-accept-dialog"));
        QTest::mouseClick(w.shown("device-type:desktop"), Qt::LeftButton);
        dialog->submitButton()->click();
        w.type("url-input", pairingLink);
        dialog->submitButton()->click();
        QTRY_VERIFY(calls.accept->started);
        const TrustedDevice tablet{.rawBytes = {},
                                   .deviceInfo = QStringLiteral(R"({"platform":"linux","name":"tablet C"})"),
                                   .created = {},
                                   .publicId = writer};
        calls.accept->events.event(AcceptEvent_KeptAside{
            .count = own ? 1u : 0u, .folder = kept, .refused = {{.device = tablet, .count = 1}}});
        calls.accept->events.event(
            AcceptEvent_Finished{AccountInfo{archive.address, QStringLiteral("Alice")}});
        QTRY_COMPARE(w.location(),
                     QStringLiteral("/accounts/%1?configurePreferences=1").arg(archive.address));
        const QString ownPart = QStringLiteral("Secrets from this device that could not be "
                                               "brought into the account: 1. They are kept aside "
                                               "in %1. ")
                                    .arg(kept);
        const QString notice = (own ? ownPart : QString()) +
                               QStringLiteral("Written by \u2068tablet C\u2069 and refused by "
                                              "the account: 1. They stay in %1 and are not "
                                              "brought in.")
                                   .arg(kept);
        QTRY_VERIFY(w.shown("toast:error"));
        QCOMPARE(byKey<QLabel>(w.shown("toast:error"), "message:text")->text(), notice);
        QVERIFY2(!w.shown("toast:action"), "not before the account is signed in");

        w.type("password-input", tvmtest::onboardingPassword);
        QTest::keyClick(w.shown("password-input"), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(
            w.f.model->isSignedIn() && w.shown("toast:error") &&
                byKey<QLabel>(w.shown("toast:error"), "message:text")->text() == notice,
            20000);
        User *user = w.f.model->user();
        if (!own) {
            QVERIFY2(!w.shown("toast:action"), "nothing of this device's own to bring in");
            QVERIFY(!finish(existsInDefault(user, QStringLiteral("Planted by the tablet"))));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(w.shown("toast:action"), 20000);
        QCOMPARE(w.button("toast:action")->text(), "BRING THEM IN");
        finish(user->loadDocumentCount());
        const uint64_t counted = tvmtest::secretsCounted(*user);
        w.button("toast:action")->click();
        QTRY_VERIFY_WITH_TIMEOUT(w.shown("toast:success"), 20000);
        QCOMPARE(byKey<QLabel>(w.shown("toast:success"), "message:text")->text(),
                 "Secrets brought into the account: 1.");
        QVERIFY(finish(existsInDefault(user, QStringLiteral("Written on the copy"))));
        QVERIFY(!finish(existsInDefault(user, QStringLiteral("Planted by the tablet"))));
        // The drawer counts what came in, and the list on screen shows it.
        QTRY_COMPARE_WITH_TIMEOUT(tvmtest::secretsCounted(*user), counted + 1, 20000);
        QCOMPARE(w.location(), QStringLiteral("/all-secrets"));
        const auto listed = [&w] {
            QStringList labels;
            for (const DocumentsList *list : w.window.findChildren<DocumentsList *>())
                for (int row = 0; list->isVisible() && row < list->model()->rowCount(); ++row)
                    labels << list->model()->index(row, 0).data().toString();
            return labels;
        };
        QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringList{"Written on the copy"}, 20000);
    }
};

TVM_TEST_ENTRY {
    QApplication app(argc, argv);
    ArchiveTest archive;
    return QTest::qExec(&archive, argc, argv);
}

} // namespace tst_archive

#include "tst_archive.moc"
