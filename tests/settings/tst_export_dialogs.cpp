// The export and import dialogs of secrets, folders and the account archive,
// signed in to real accounts of the core library in a temporary documents
// folder, with the save and open dialogs answered from a queue.

#include "Awaited.h"
#include "FakePreferenceStore.h"
#include "SignedInWindow.h"
#include "WidgetTestSupport.h"

#include "controls/CheckboxLabel.h"
#include "controls/ControlCatalogue.h"
#include "controls/LabeledSwitch.h"
#include "controls/Messenger.h"
#include "ffi/api/types/FileProgressEvent.h"
#include "forms/ChoosePassphraseForm.h"
#include "forms/FileFormCell.h"
#include "forms/FileImportForm.h"
#include "forms/PassphraseField.h"
#include "forms/PassphraseForm.h"
#include "forms/PassphraseFormCell.h"
#include "forms/VerifyPassphraseForm.h"
#include "forms/dialogs/ConfirmIdentity.h"
#include "l10n/AppLocalizations.h"
#include "l10n/AppLocalizationsScope.h"
#include "l10n/lookupAppLocalizations.h"
#include "model/AppModel.h"
#include "model/CoreCalls.h"
#include "model/build/PackageData.h"
#include "model/errors/ExceptionMessage.h"
#include "model/preferences/AccountPreferences.h"
#include "model/preferences/AuthPreferences.h"
#include "model/preferences/GlobalPreferences.h"
#include "model/preferences/LanguagePreference.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "model/user/UserFolders.h"
#include "model/user/UserName.h"
#include "navigation/AppContext.h"
#include "settings/dialogs/AccountExportDialog.h"
#include "settings/dialogs/ExportConfirmAccess.h"
#include "settings/dialogs/ExportFolderDialog.h"
#include "settings/dialogs/ExportSecretsDialog.h"
#include "settings/dialogs/ImportFolderDialog.h"

#include "TestSupport.h"
#include "fakes/FakeAccountUser.h"
#include "fakes/FakeFileDialogs.h"

#include <QCheckBox>
#include <QCoro/QCoroFuture>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "TestEntries.h"

namespace tst_export_dialogs {

using tvmtest::finish;
using tvmtest::SignedInWindow;

namespace {

// Drives the export and import dialogs from opening to answer. A test starts a dialog's coroutine
// through opened(), finds the dialog in the window by its key, steps it with clicks and typed
// text, and reads the answer from a shared Outcome. File dialogs take their answers from a queue,
// so an answer has to be queued before the click that asks for a path. Results arrive through the
// event loop, so `ended` is waited for before the other fields are compared. One authenticator
// test works without a window and checks the calls reaching a fake account.
const QString password = QStringLiteral("correct horse battery staple");

// What an opened dialog answered, once it has closed.
struct Outcome {
    // Stays false while the dialog is open. It is set before the other fields, but track() does
    // not suspend again after that, so a test polling from the event loop sees the outcome
    // complete.
    bool ended = false;
    // The dialog closed without a result, as on Cancel. The error is empty then too, so an empty
    // error alone does not prove success.
    bool empty = false;
    // The message text of a failed result, in the form getExceptionMessage gives it; empty after a
    // success or a cancel.
    QString error;
    QString path;   // the exports of files
    Summary folder; // the folder dialogs
};

// Both parameters are taken by value, so the coroutine frame owns the dialog's task and a share of
// the outcome. References would dangle once opened() has returned, while the dialog is still
// waiting for its user.
template <typename T>
QCoro::Task<void> track(QCoro::Task<std::optional<Result<T>>> dialog,
                        std::shared_ptr<Outcome> outcome) {
    std::optional<Result<T>> result = co_await std::move(dialog);
    outcome->ended = true;
    if (!result) {
        outcome->empty = true;
        co_return;
    }
    // There are three answers to tell apart: no result at all, a result holding an error, and a
    // result holding a value. The value may be read only in the last case.
    if (result->hasError()) {
        outcome->error = getExceptionMessage(result->error());
        co_return;
    }
    // The choice is made at compile time, because a path cannot be assigned to a Summary nor a
    // Summary to a path. A dialog with a third result type needs its own branch and field here.
    if constexpr (std::is_same_v<T, QString>)
        outcome->path = result->value();
    else
        outcome->folder = result->value();
}

// Starts the dialog and returns at once with an outcome that is filled in later. The test keeps
// one share of it and the running coroutine the other, so it stays valid whichever ends first.
template <typename T> std::shared_ptr<Outcome> opened(QCoro::Task<std::optional<Result<T>>> task) {
    auto outcome = std::make_shared<Outcome>();
    // The returned task is dropped on purpose: a QCoro task starts running when it is called and
    // goes on after its handle is destroyed.
    track(std::move(task), outcome);
    return outcome;
}

// A note in `folder`, written through the account handle.
void addNote(User &user, const Summary &folder, const QString &label) {
    SecretMeta meta;
    meta.kind = SecretType::note;
    meta.label = label;
    meta.lastUpdated = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    // Creating a secret reports through a stream of progress events rather than a single answer,
    // so the helper has to listen for the final event before the note can be counted on.
    CoreStream<FileProgressEvent> progress =
        user.account().createSecret(folder, meta, Secret_Note{QStringLiteral("1234"), {}});
    // Declared before the subscription, whose listener holds a reference to it. Locals are
    // destroyed in reverse order, so the subscription goes first.
    bool done = false;
    const Subscription subscription = progress.listen(
        [&done](const FileProgressEvent &event) {
            if (event.as<FileProgressEvent_Done>())
                done = true;
        },
        [](std::exception_ptr) {});
    // Errors of the stream are swallowed above, so a failed creation shows up here as a timeout
    // after 20 seconds. A failed QVERIFY leaves only this helper; the calling test is marked
    // failed but runs on.
    QVERIFY(QTest::qWaitFor([&done] { return done; }, 20000));
}

// Answers 0 both for a folder without documents and for one that the counts do not list, so it
// cannot tell whether a folder exists. entriesWithId() serves for that.
uint64_t countIn(const User &user, const QUuid &folder) {
    for (const VaultCount &count : user.documentCount().vaults)
        if (count.folderId == folder)
            return count.count;
    return 0;
}

// Counts instead of answering yes or no, so that an import which adds the same folder a second
// time shows up as 2.
qsizetype entriesWithId(const User &user, const QUuid &id) {
    qsizetype n = 0;
    for (const Summary &folder : user.folders().list())
        n += folder.id == id ? 1 : 0;
    return n;
}

// Every file under `root`, folders left out.
QStringList filesUnder(const QString &root) {
    QStringList found;
    // Hidden files are included, so a leftover whose name starts with a dot also breaks the checks
    // that nothing was written.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// A ZIP archive of `entries` (name, bytes), stored without compression.
QByteArray storedZip(const QList<std::pair<QByteArray, QByteArray>> &entries) {
    // The CRC-32 that ZIP uses, computed bit by bit with the lowest bit first: the register starts
    // as all ones and is inverted at the end. An archive reader compares it with the entry's
    // bytes.
    const auto crc32 = [](const QByteArray &bytes) {
        quint32 crc = 0xffffffffu;
        for (const char c : bytes) {
            // The cast keeps bytes from 0x80 upwards from being sign-extended where char is
            // signed, which would flip the upper 24 bits of the register.
            crc ^= quint8(c);
            // Subtracting the low bit from zero gives a mask: a 1 becomes 0xffffffff and lets the
            // polynomial through, a 0 becomes 0 and leaves a plain shift.
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    // Little-endian fields of 2 or 4 bytes.
    const auto fields = [](QByteArray &to, std::initializer_list<std::pair<quint32, int>> values) {
        // Writes the lowest byte first. The value 0x04034b50 in 4 bytes becomes 50 4b 03 04, and
        // 20 in 2 bytes becomes 14 00. Bits above the given width are dropped.
        for (const auto &[value, bytes] : values)
            for (int i = 0; i < bytes; ++i)
                to.append(char((value >> (8 * i)) & 0xff));
    };
    // Two buffers grow side by side: the local headers with their data, and the central directory,
    // which repeats each entry's fields and has to follow all the data.
    QByteArray out;
    QByteArray directory;
    for (const std::pair<QByteArray, QByteArray> &entry : entries) {
        // Taken before anything of this entry is written, since the central directory must point
        // at the start of the local header. With a first entry named folder.json (11 bytes)
        // holding 50 bytes, the second offset is 30 + 11 + 50 = 91, as the fixed part of a local
        // header takes 30 bytes.
        const quint32 offset = quint32(out.size());
        const quint32 crc = crc32(entry.second);
        // The entries are stored uncompressed, so this one number fills both the compressed and
        // the uncompressed size field.
        const quint32 size = quint32(entry.second.size());
        const quint32 nameSize = quint32(entry.first.size());
        // Version 2.0, no flags, stored, 1980-01-01; no extra field.
        fields(out, {{0x04034b50, 4},
                     {20, 2},
                     {0, 2},
                     {0, 2},
                     {0, 2},
                     {0x21, 2},
                     {crc, 4},
                     {size, 4},
                     {size, 4},
                     {nameSize, 2},
                     {0, 2}});
        out += entry.first + entry.second;
        // The directory record of the same entry, 46 bytes before the name. Its CRC, sizes and
        // name length have to agree with the local header; the last field leads back to that
        // header.
        fields(directory, {{0x02014b50, 4},
                           {20, 2},
                           {20, 2},
                           {0, 2},
                           {0, 2},
                           {0, 2},
                           {0x21, 2},
                           {crc, 4},
                           {size, 4},
                           {size, 4},
                           {nameSize, 2},
                           {0, 2},
                           {0, 2},
                           {0, 2},
                           {0, 2},
                           {0, 4},
                           {offset, 4}});
        directory += entry.first;
    }
    // Measured before the directory is appended, so it is the offset at which the directory
    // begins.
    const quint32 start = quint32(out.size());
    const quint32 count = quint32(entries.size());
    out += directory;
    // The closing record, 22 bytes without a comment. The entry count stands twice, once for this
    // disk and once for the whole archive, followed by the directory's size and start. Readers
    // look for this record first, from the end of the file.
    fields(out, {{0x06054b50, 4},
                 {0, 2},
                 {0, 2},
                 {count, 2},
                 {count, 2},
                 {quint32(directory.size()), 4},
                 {start, 4},
                 {0, 2}});
    return out;
}

// The main window over the real core, signed in; the dialogs' seams.
struct Window {
    // Declared first, so that they outlive the dialogs of the window.
    FakeFileDialogs files;
    // Where the exports go, apart from the application's own documents folder, so filesUnder() on
    // it lists just what a test or a dialog put there. It is removed with the Window.
    QTemporaryDir out;
    SignedInWindow app;

    explicit Window(const QString &name = QStringLiteral("Alice")) : app(name, password) {}
    // The core library's streams end with the account, before the process does.
    ~Window() {
        if (app.model->user())
            finish(app.model->signOut(false));
    }

    // Needs a signed-in user, as it dereferences the model's current one. The reference belongs to
    // that sign-in, so a test that changes accounts has to fetch it again.
    User &user() { return *app.model->user(); }
    // Replaces only the file dialogs; the two other services stay null. The pointer leads into
    // this Window, which therefore has to outlive each dialog opened with it.
    StepDialog::Services services() { return {&files, nullptr, nullptr}; }
    QWidget *shown(const QString &key) { return tvmtest::shown(app.window.get(), key); }
    // The dialog appears some time after its coroutine has started, hence the wait. Null means
    // that it never showed. The cast is unchecked, so T has to be the class that really stands
    // behind the key.
    template <typename T> T *dialog(const QString &key) {
        if (!QTest::qWaitFor([&] { return shown(key) != nullptr; }))
            return nullptr;
        return static_cast<T *>(shown(key));
    }
    QPushButton *button(QWidget *dialog, const QString &key) {
        return tvmtest::shown<QPushButton>(dialog, key);
    }
    // The text of the dialog's own error line; empty when none shows.
    static QString bannerOf(QWidget *dialog) {
        // Looks for the visible line first and reads its text label after that, so the text of a
        // hidden line is not reported as an error on show.
        QWidget *line = tvmtest::shown(dialog, QStringLiteral("dialog-banner"));
        return line ? tvmtest::byKey<QLabel>(line, QStringLiteral("dialog-banner:text"))->text()
                    : QString();
    }
    // The page's banner, behind the dialogs.
    QString pageBanner() {
        // Asks the messenger of the main window, not of the dialog, so a test can tell in which of
        // the two places a message appeared.
        QWidget *banner = Messenger::of(app.window.get())->banner();
        return banner ? tvmtest::byKey<QLabel>(banner, QStringLiteral("message:text"))->text()
                      : QString();
    }
    // Types the account password into the dialog's identity check and
    // presses its submit button.
    static bool confirmWithPassword(StepDialog *dialog, const QString &typed = password) {
        // The identity check and its form are built after the step changes, so each part is tested
        // for null before its visibility. The answer is false when no password form shows, as when
        // the device does the confirming.
        if (!QTest::qWaitFor([dialog] {
                return dialog->identity() && dialog->identity()->passwordForm() &&
                       dialog->identity()->passwordForm()->isVisible();
            }))
            return false;
        auto *field = dialog->identity()->passwordForm()->form()->cell()->passphraseField();
        // Replaces whatever the field holds, so the helper can run twice on one dialog, as the
        // cancelled-save case does.
        tvmtest::retype(field, typed);
        // True means only that the button was pressed. Whether the password was accepted shows
        // later, in the outcome, the step or the dialog's error line.
        dialog->submitButton()->click();
        return true;
    }
    // The file's path in the test's own folder.
    QString target(const QString &name) const { return out.filePath(name); }
    // The core library's scratch folder of this documents folder.
    QString scratch() const {
        // Searches the whole documents folder by name, so the helper does not depend on how deep
        // the folder lies. The first match wins, and an empty string means that there is none.
        QDirIterator it(app.fixture->folder.path(), QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString dir = it.next();
            if (QFileInfo(dir).fileName() == QLatin1String("scratch"))
                return dir;
        }
        return {};
    }
};

// Walks the export-secrets dialog to its access step.
// The shown label of exactly this text inside `root`, else null.
QLabel *shownLabel(QWidget *root, const QString &text) {
    // Visibility matters because a dialog can hold the same text in more than one step; a label
    // belonging to a hidden step must not be measured in place of the one on screen.
    for (QLabel *label : root->findChildren<QLabel *>())
        if (label->isVisible() && label->text() == text)
            return label;
    return nullptr;
}

// Expects the box to be unticked, since a click toggles it: on a ticked box the click would clear
// it, the button would go off and the answer would be false. The step is compared right after the
// press, without a wait.
bool acknowledge(ExportSecretsDialog *dialog) {
    QTest::mouseClick(dialog->acknowledgement(), Qt::LeftButton);
    if (!dialog->submitButton()->isEnabled())
        return false;
    dialog->submitButton()->click();
    return dialog->step() == ExportSecretsDialog::Step::access;
}

// Walks the folder export dialog past its password step; answers the
// generated folder password.
QString choosePassword(ExportFolderDialog *dialog) {
    // The password is generated some time after the dialog opens, so the form has none at first.
    // An empty answer means that no password came or that the identity step was not reached.
    ChoosePassphraseForm *form = dialog->passwordForm();
    if (!QTest::qWaitFor([form] { return form->password().has_value(); }, 10000))
        return {};
    // Copied before the button is pressed, while the form is still the current step. The caller
    // needs it later to open the exported file.
    const QString generated = form->password()->password;
    dialog->submitButton()->click();
    if (!QTest::qWaitFor([dialog] { return dialog->step() == ExportFolderDialog::Step::identity; }))
        return {};
    return generated;
}

} // namespace

// Qt Test runs the private slots in order, and a slot whose name ends in _data supplies the rows
// for the slot of the same name. Tests against real accounts build a Window of their own, so
// accounts and files do not carry over; the localization scope is shared, and a test that changes
// its language has to put it back.
class ExportDialogsTest : public QObject {
    Q_OBJECT

private:
    // Holds the language for texts looked up outside a window. It starts as English, which the
    // literal texts compared below rely on.
    std::unique_ptr<AppLocalizationsScope> _catalogue;

    // Exports `folder` through the dialog to `path`; answers the folder's password.
    static QString exportThroughDialog(Window &w, const Summary &folder, const QString &path) {
        // Any step that fails ends in an empty string, so the caller has a single value to check.
        // A success has the folder's password, needed to import the file again.
        const std::shared_ptr<Outcome> outcome =
            opened(openExportFolderDialog(w.user(), folder, w.services()));
        auto *dialog = w.dialog<ExportFolderDialog>(QStringLiteral("export-folder-dialog"));
        if (!dialog)
            return {};
        const QString folderPassword = choosePassword(dialog);
        // Queued before the identity check is submitted, because accepting the password leads
        // straight to the save dialog.
        w.files.answer(path);
        if (folderPassword.isEmpty() || !Window::confirmWithPassword(dialog))
            return {};
        // An ended dialog is not enough, since a failed export ends as well; the error text tells
        // the two apart.
        if (!QTest::qWaitFor([&] { return outcome->ended; }, 20000) || !outcome->error.isEmpty())
            return {};
        return folderPassword;
    }

    // Imports the folder file through the dialog, with the overwrite switch
    // set when it shows; answers the outcome.
    static std::shared_ptr<Outcome> importThroughDialog(Window &w, const QString &path,
                                                        const QString &folderPassword,
                                                        std::optional<bool> overwrite) {
        // When a step is not reached, the outcome comes back with `ended` still false, so callers
        // check that first. `overwrite` has three states: empty expects no switch at all, true
        // turns the switch on, and false expects the switch but leaves it off.
        const std::shared_ptr<Outcome> outcome =
            opened(openImportFolderDialog(w.user(), w.services()));
        auto *dialog = w.dialog<ImportFolderDialog>(QStringLiteral("import-folder-dialog"));
        if (!dialog)
            return outcome;
        w.files.answer(path);
        // Choosing the file is awaited, so the form already holds the path when Next is pressed.
        finish(dialog->fileForm()->cell()->chooseFile());
        dialog->submitButton()->click();
        if (!QTest::qWaitFor(
                [dialog] { return dialog->step() == ImportFolderDialog::Step::password; }))
            return outcome;
        // The overwrite choice shows exactly when the account has the folder.
        if (bool(dialog->overwriteSwitch()) != overwrite.has_value())
            return outcome;
        // The switch starts off, so one click turns it on. Comparing the optional with true leaves
        // both false and empty untouched.
        if (overwrite == true)
            QTest::mouseClick(dialog->overwriteSwitch(), Qt::LeftButton);
        tvmtest::retype(dialog->passwordForm()->cell()->passphraseField(), folderPassword);
        dialog->submitButton()->click();
        if (!QTest::qWaitFor(
                [dialog] { return dialog->step() == ImportFolderDialog::Step::identity; }))
            return outcome;
        // At the identity step the button has to name the import itself and no longer a further
        // step. A different text leaves `ended` false and so fails the caller.
        if (dialog->submitButton()->text() != controlCatalogue(dialog).import_())
            return outcome;
        // The message is set only if the password was submitted and nothing came of it in 20
        // seconds. A missing password form leaves the error empty and `ended` false.
        if (Window::confirmWithPassword(dialog) &&
            !QTest::qWaitFor([&] { return outcome->ended; }, 20000))
            outcome->error = QStringLiteral("the import never ended");
        return outcome;
    }

private slots:
    void initTestCase() {
        // Set before the bridge is initialised, so the core library finds it in the environment
        // however early it looks.
        qputenv("TVM_KDF_PROFILE", "test");
        // Comes before any dialog is opened, because button texts such as Next and Export are
        // compared as English literals.
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        finish(tvmtest::initialiseBridge());
        PackageData::instance().initialize(tvmtest::testPackage());
    }

    // ----- secrets and authenticator export -----

    void nextFollowsTheAcknowledgement() {
        Window w;
        const std::shared_ptr<Outcome> outcome =
            opened(openExportSecretsDialog(w.user(), w.services()));
        auto *dialog = w.dialog<ExportSecretsDialog>(QStringLiteral("export-secrets-dialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->submitButton()->text(), QStringLiteral("Next"));
        QVERIFY(!dialog->submitButton()->isEnabled());
        QTest::mouseClick(dialog->acknowledgement(), Qt::LeftButton);
        QVERIFY(dialog->acknowledgement()->value());
        QVERIFY(dialog->submitButton()->isEnabled());
        // The second click takes the tick away again, which shows that the button follows the box
        // both ways. It also leaves the box in the state that acknowledge() expects further down.
        QTest::mouseClick(dialog->acknowledgement(), Qt::LeftButton);
        QVERIFY(!dialog->submitButton()->isEnabled());
        // Enter presses nothing while Next is off.
        QTest::keyClick(dialog, Qt::Key_Return);
        // The key press must have left the dialog on its first step; otherwise Enter would be a
        // way round the acknowledgement.
        QCOMPARE(dialog->step(), ExportSecretsDialog::Step::acknowledge);
        QVERIFY(acknowledge(dialog));
        // The step changes at once, but its content may become visible a little later, so this is
        // polled.
        QTRY_VERIFY(dialog->access()->isVisible());
        QCOMPARE(dialog->submitButton()->text(), QStringLiteral("Export"));
        // Nothing was saved, and Cancel answers nothing.
        QVERIFY(w.files.requests().empty());
        tvmtest::shown<QPushButton>(dialog, QStringLiteral("dialog-cancel"))->click();
        QTRY_VERIFY(outcome->ended);
        QVERIFY(outcome->empty);
    }

    void exportSecrets_data() {
        QTest::addColumn<bool>("authenticator");
        // Rows with this set go through the access step twice: first with a cancelled save, then
        // with a real path on the same dialog.
        QTest::addColumn<bool>("cancelFirst");
        QTest::addColumn<QString>("suggested");
        QTest::newRow("unencrypted") << false << false << "tolvenmarrisca-export.zip";
        QTest::newRow("authenticator") << true << false << "authenticator-export.zip";
        QTest::newRow("a cancelled save keeps the access step")
            << false << true << "tolvenmarrisca-export.zip";
    }
    void exportSecrets() {
        QFETCH(bool, authenticator);
        QFETCH(bool, cancelFirst);
        QFETCH(QString, suggested);
        Window w;
        const std::shared_ptr<Outcome> outcome =
            opened(authenticator ? openExportAuthenticatorDialog(w.user(), w.services())
                                 : openExportSecretsDialog(w.user(), w.services()));
        auto *dialog = w.dialog<ExportSecretsDialog>(
            authenticator ? QStringLiteral("export-authenticator-dialog")
                          : QStringLiteral("export-secrets-dialog"));
        QVERIFY(dialog);
        QVERIFY(acknowledge(dialog));
        const QString path = w.target(QStringLiteral("chosen.zip"));
        if (cancelFirst) {
            // A single cancel is queued. Once it is used up, the save dialog has certainly been
            // asked for, and the checks below describe the state after the cancel.
            w.files.answerCancel();
            QVERIFY(Window::confirmWithPassword(dialog));
            QTRY_VERIFY(w.files.allAnswered());
            // Nothing signals that a dialog stays open, so the test gives it time to close or to
            // fall into the work step by mistake before looking.
            QTest::qWait(300);
            QCOMPARE(dialog->step(), ExportSecretsDialog::Step::access);
            QVERIFY(!dialog->isWorking());
            QVERIFY(!outcome->ended);
            QVERIFY(filesUnder(w.out.path()).isEmpty());
        }
        // Queued only now, after the cancel has been consumed, so the second request gets this
        // path.
        w.files.answer(path);
        // With the password form, Export verifies again before saving.
        QVERIFY(Window::confirmWithPassword(dialog));
        QTRY_VERIFY_WITH_TIMEOUT(outcome->ended, 20000);
        QCOMPARE(outcome->error, QString());
        QCOMPARE(outcome->path, path);
        QVERIFY(QFileInfo(path).size() > 0);
        // The cancelled request counts too, so that row has two; each of them must have offered
        // the same file name.
        QCOMPARE(w.files.requests().size(), cancelFirst ? 2u : 1u);
        for (const FakeFileDialogs::Request &request : w.files.requests()) {
            QCOMPARE(request.kind, FakeFileDialogs::Kind::SaveFile);
            QCOMPARE(request.suggestedName, suggested);
        }
        QVERIFY(!w.shown(QStringLiteral("export-secrets-dialog")));
    }

    // A wrong password says so inside the export dialog, not on the page
    // behind it; the dialog stays at its access step with the field ready
    // for the next try, which exports.
    // In Arabic in a narrow window, every line of the dialog's paragraph
    // shows whole inside the dialog's padding, at both steps: the last word
    // of a full line, at the left, is drawn there whole, not cut at the
    // content's edge.
    void theParagraphShowsWholeInArabic() {
        Window w;
        LanguagePreference &chosen = w.app.model->globalPreferences().language();
        chosen.setLanguagePreference(QStringLiteral("ar"));
        // Runs on every way out of the test, including a failed check, and clears the choice.
        // Guards run in reverse order, so the dialog is cancelled before this one.
        const auto english = qScopeGuard([&chosen] { chosen.setLanguagePreference(std::nullopt); });
        // The window turns right-to-left after the preference has changed, not in the same call,
        // and the dialog should open in the final direction.
        QTRY_VERIFY(w.app.window->isRightToLeft());
        w.app.window->resize(767, 640);
        const std::shared_ptr<Outcome> outcome =
            opened(openExportSecretsDialog(w.user(), w.services()));
        auto *dialog = w.dialog<ExportSecretsDialog>(QStringLiteral("export-secrets-dialog"));
        QVERIFY(dialog);
        // Closes the dialog before the Window goes, so its coroutine ends while the account and
        // the file dialogs still exist.
        const auto cancelled = qScopeGuard([&] {
            tvmtest::shown<QPushButton>(dialog, QStringLiteral("dialog-cancel"))->click();
            QTRY_VERIFY(outcome->ended);
        });
        const QString text = controlCatalogue(dialog).exportSecretsText();
        // Inside the dialog's padding: where its scrolled content stands.
        auto *content = tvmtest::byKey<QWidget>(dialog, QStringLiteral("dialog-content"));
        // Mapped into the dialog's coordinates, the same ones the image below uses, so columns can
        // be compared directly.
        const QRect padded(content->mapTo(dialog, QPoint()), content->size());
        // The paragraph is measured in both steps. The order matters, since acknowledge() only
        // leads forwards.
        for (const char *step : {"acknowledge", "access"}) {
            if (QByteArray(step) == "access")
                QVERIFY(acknowledge(dialog));
            QLabel *paragraph = nullptr;
            QTRY_VERIFY((paragraph = shownLabel(dialog, text)));
            // The width settles first and the wrapped height follows. Measuring before the label
            // is tall enough for its lines would judge an unfinished layout.
            QTRY_VERIFY(paragraph->height() >= paragraph->heightForWidth(paragraph->width()));
            // The lines as the label draws them, on a ground as large as the
            // dialog, so that nothing the label would cut is lost.
            QImage drawn(dialog->size(), QImage::Format_ARGB32);
            // White on black makes any pixel that is not pure black count as ink, including the
            // grey edges of smoothed letters.
            drawn.fill(Qt::black);
            QPainter painter(&drawn);
            painter.setPen(Qt::white);
            painter.setFont(paragraph->font());
            painter.setLayoutDirection(paragraph->layoutDirection());
            // The label's own text area in dialog coordinates. With the same width and font, the
            // painter breaks the lines where the label does.
            const QRect box(paragraph->mapTo(dialog, paragraph->contentsRect().topLeft()),
                            paragraph->contentsRect().size());
            // The alignment is resolved for the reading direction first, so a leading alignment
            // becomes right alignment in Arabic, as on the label itself.
            painter.drawText(
                box,
                int(QStyle::visualAlignment(paragraph->layoutDirection(), paragraph->alignment())) |
                    Qt::TextWordWrap,
                text);
            painter.end();
            // A value of -1 stands for no ink found. The scan goes column by column and leaves a
            // column at its first ink pixel, so ink in columns 40 to 400 gives 40 and 400.
            int first = -1;
            int last = -1;
            for (int x = 0; x < drawn.width(); ++x)
                for (int y = 0; y < drawn.height(); ++y)
                    if (drawn.pixel(x, y) != qRgb(0, 0, 0)) {
                        first = first < 0 ? x : first;
                        last = x;
                        break;
                    }
            // QRect::right() is the last column inside the rectangle, not the one after it: left
            // 24 and width 300 give 323. Both comparisons therefore include the edge.
            QVERIFY2(first >= padded.left() && last <= padded.right(),
                     qPrintable(QStringLiteral("%1: ink %2..%3, padding %4..%5")
                                    .arg(QLatin1String(step))
                                    .arg(first)
                                    .arg(last)
                                    .arg(padded.left())
                                    .arg(padded.right())));
        }
    }

    // A wrong password reads as it does at sign-in, in the window's language.
    void aWrongPasswordShowsInTheExportDialog_data() {
        QTest::addColumn<QString>("language");
        // Covers a right-to-left language and different scripts; the expected text comes from the
        // catalogue of the same code.
        for (const char *code : {"en", "fr", "ja", "ar"})
            QTest::newRow(code) << QString::fromLatin1(code);
    }
    void aWrongPasswordShowsInTheExportDialog() {
        QFETCH(QString, language);
        Window w;
        LanguagePreference &chosen = w.app.model->globalPreferences().language();
        chosen.setLanguagePreference(language);
        const auto english = qScopeGuard([&chosen] { chosen.setLanguagePreference(std::nullopt); });
        const std::shared_ptr<Outcome> outcome =
            opened(openExportSecretsDialog(w.user(), w.services()));
        auto *dialog = w.dialog<ExportSecretsDialog>(QStringLiteral("export-secrets-dialog"));
        QVERIFY(dialog);
        QVERIFY(acknowledge(dialog));
        QVERIFY(Window::confirmWithPassword(dialog, QStringLiteral("not the password")));
        // The expected text is looked up for the language directly, independently of the window,
        // so a message left in English fails the other rows.
        QTRY_COMPARE_WITH_TIMEOUT(Window::bannerOf(dialog),
                                  lookupAppLocalizations(language)->passwordIsNotCorrect(), 10000);
        QCOMPARE(w.pageBanner(), QString());
        // The dialog has a messenger of its own as well. That one must stay silent too, because
        // the message belongs in the inline error line.
        QCOMPARE(Messenger::of(dialog)->banner(), nullptr);
        QCOMPARE(dialog->step(), ExportSecretsDialog::Step::access);
        // The password is checked before the save dialog opens, so a wrong one never gets as far
        // as asking for a path.
        QVERIFY(w.files.requests().empty());
        QLineEdit *field = dialog->identity()->passwordForm()->form()->cell()->passphraseField();
        QTRY_VERIFY(field->hasFocus());
        // Typed without clearing the field first. The comparison that follows holds only if the
        // refused password was removed, and the focus check above shows that the user can type at
        // once.
        QTest::keyClicks(field, password);
        QCOMPARE(field->text(), password);
        const QString path = w.target(QStringLiteral("second-try.zip"));
        w.files.answer(path);
        // Pressed directly, as the field is already filled; confirmWithPassword() would replace
        // the text and hide a field that had not been emptied.
        dialog->submitButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(outcome->ended, 20000);
        QCOMPARE(outcome->path, path);
    }

    void theSaveDialogWaitsForTheDevice() {
        Window w;
        tvmtest::AppModelFixture &f = *w.app.fixture;
        // Switched on before the dialog opens, so that its identity check takes the device road
        // and shows a prompt instead of a password form.
        finish(f.authPreferences.authentication().setDeviceVerificationEnabled(w.user().address(),
                                                                             true));
        // Keeps the prompt open until answerOpenPrompt() is called, which gives the test a moment
        // when the device has been asked but has not answered.
        f.localAuthentication.holdPrompts = true;
        f.localAuthentication.answers = {true};
        const std::shared_ptr<Outcome> outcome =
            opened(openExportSecretsDialog(w.user(), w.services()));
        auto *dialog = w.dialog<ExportSecretsDialog>(QStringLiteral("export-secrets-dialog"));
        QVERIFY(dialog);
        QVERIFY(acknowledge(dialog));
        // The prompt comes up on reaching the access step, without a press of Export.
        QTRY_COMPARE(f.localAuthentication.openPrompts, 1);
        QVERIFY(dialog->identity()->isDeviceRoad());
        // Export before the device has answered: no save dialog.
        dialog->submitButton()->click();
        // Time for a save dialog that should not come; an immediate check would pass before it had
        // a chance to open.
        QTest::qWait(200);
        QVERIFY(w.files.requests().empty());

        // The device confirms: the save dialog opens; cancelled, the step stays.
        w.files.answerCancel();
        f.localAuthentication.answerOpenPrompt();
        // Exactly one request: the press made while the prompt was open must not add a second save
        // dialog to this one.
        QTRY_COMPARE(w.files.requests().size(), 1u);
        QTest::qWait(200);
        QCOMPARE(dialog->step(), ExportSecretsDialog::Step::access);
        // Export again reopens the save dialog without a second prompt.
        const QString path = w.target(QStringLiteral("device.zip"));
        w.files.answer(path);
        dialog->submitButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(outcome->ended, 20000);
        QCOMPARE(outcome->path, path);
        QVERIFY(QFile::exists(path));
        // Counts the prompts of the whole test. The confirmation survived the cancelled save, so
        // the second Export did not ask the device again.
        QCOMPARE(f.localAuthentication.prompts.size(), 1);
        finish(f.authPreferences.authentication().setDeviceVerificationEnabled(w.user().address(),
                                                                             false));
    }

    void theAuthenticatorExportAsksForTheFlag() {
        // This account records its calls instead of running the core library, so the arguments the
        // dialog passes can be inspected, which a written file would not show.
        auto account = std::make_shared<FakeAccountUser>();
        account->answer("verify", true);
        FakePreferenceStore store;
        AccountPreferences preferences(store);
        AuthPreferences auth(preferences);
        UserPreferences userPreferences(preferences, auth.autoLock());
        UserServices userServices;
        userServices.preferences = &userPreferences;
        Summary defaults;
        defaults.id = QUuid::createUuid();
        defaults.name = QStringLiteral("Documents");
        defaults.flags = 1;
        User user(account, TrustedDevice{}, std::make_unique<UserFolders>(QList{defaults}),
                  std::make_unique<UserName>(AccountInfo{QStringLiteral("addr"), "Alice"}),
                  userServices);
        FakeFileDialogs files;
        // Only handed on and compared, so the path need not exist: no real export stands behind
        // the fake account.
        files.answer(QStringLiteral("/nowhere/authenticator.zip"));
        ExportSecretsDialog dialog(user, true, {&files, &auth, nullptr});
        // Two levels of optional: the outer one says whether the signal has come, the inner one
        // whether the dialog ended with a result or was cancelled.
        std::optional<std::optional<Result<QString>>> ended;
        connect(&dialog, &ExportSecretsDialog::finished, this,
                [&ended](std::optional<Result<QString>> r) { ended = std::move(r); });
        dialog.resize(480, 480);
        dialog.show();
        QVERIFY(acknowledge(&dialog));
        QVERIFY(Window::confirmWithPassword(&dialog));
        QTRY_VERIFY(ended.has_value());
        // The outer value is known to be set here; the inner one is tested before it is
        // dereferenced, so a cancelled dialog fails the check instead of being read.
        QVERIFY(ended->has_value() && (*ended)->hasValue());
        // The complete list of calls: the password is verified once, and before the export.
        QCOMPARE(account->methods(), QStringList({"verify", "exportAuthenticatorFolder"}));
        const FakeAccountUser::Call &call = account->calls.back();
        QCOMPARE(call.argument<QString>(0), QStringLiteral("/nowhere/authenticator.zip"));
        // The second argument is the flag the test is named for; the first, checked above, is the
        // chosen path.
        QCOMPARE(call.argument<bool>(1), true);
    }

    // ----- folder export and import -----

    void aFolderMovesToAnotherAccount() {
        Window w;
        // Valid only until Alice signs out. The later checks use a pointer fetched after Bob's
        // sign-up.
        User *alice = &w.user();
        const Summary work = finish(alice->createFolder(QStringLiteral("Work")));
        addNote(*alice, work, QStringLiteral("Door code"));
        addNote(*alice, work, QStringLiteral("Alarm code"));
        const QString file = w.target(QStringLiteral("Work.vault"));
        const QString folderPassword = exportThroughDialog(w, work, file);
        QVERIFY(!folderPassword.isEmpty());
        QCOMPARE(w.files.requests().back().suggestedName, QStringLiteral("Work.vault"));
        QVERIFY(QFileInfo(file).size() > 0);

        // Bob, in the same documents folder.
        finish(w.app.model->signOut(false));
        finish(w.app.model->signUp(QStringLiteral("Bob"), password, false));
        User *bob = &w.user();
        QCOMPARE(bob->label(), QStringLiteral("Bob"));
        // A new account may have folders of its own, so the later sizes are compared with this
        // number and not with a fixed one.
        const qsizetype before = bob->folders().list().size();
        QVERIFY(entriesWithId(*bob, work.id) == 0);

        // No overwrite choice is passed: Bob does not have the folder yet, so the helper also
        // checks that the switch is absent.
        std::shared_ptr<Outcome> imported = importThroughDialog(w, file, folderPassword, {});
        QVERIFY(imported->ended);
        QCOMPARE(imported->error, QString());
        // The folder keeps its id on the way between accounts. That is how the next import can
        // recognise it and offer to overwrite.
        QCOMPARE(imported->folder.id, work.id);
        QCOMPARE(imported->folder.name, QStringLiteral("Work"));
        QCOMPARE(bob->folders().list().size(), before + 1);
        QCOMPARE(entriesWithId(*bob, work.id), 1);
        // Polled, since the document count may follow the import a little later. Both notes added
        // by Alice have to arrive.
        QTRY_COMPARE(countIn(*bob, work.id), uint64_t(2));

        // Again, overwriting: still one entry.
        imported = importThroughDialog(w, file, folderPassword, true);
        QVERIFY(imported->ended);
        QCOMPARE(imported->error, QString());
        QCOMPARE(bob->folders().list().size(), before + 1);
        QCOMPARE(entriesWithId(*bob, work.id), 1);

        // Again, not overwriting: the core library refuses; nothing changes.
        imported = importThroughDialog(w, file, folderPassword, false);
        QVERIFY(imported->ended);
        // Only part of the sentence is compared, in English, the language set at the start. The
        // exact wording is covered by the refusal test with its catalogues.
        QVERIFY(imported->error.contains(QStringLiteral("already has this folder")));
        QCOMPARE(bob->folders().list().size(), before + 1);
        QCOMPARE(entriesWithId(*bob, work.id), 1);
    }

    void folderExportSettings() {
        Window w;
        const Summary folder = finish(w.user().createFolder(QStringLiteral("a/b: c")));
        // Characters that do not suit a file name become underscores and the space stays: in
        // \"a/b: c\" the slash and the colon are replaced, which gives \"a_b_ c\".
        QCOMPARE(ExportFolderDialog::suggestedName(folder), QStringLiteral("a_b_ c.vault"));
        const std::shared_ptr<Outcome> outcome =
            opened(openExportFolderDialog(w.user(), folder, w.services()));
        auto *dialog = w.dialog<ExportFolderDialog>(QStringLiteral("export-folder-dialog"));
        QVERIFY(dialog);
        // Saving the password is on from the start, and the dialog's answer has to agree with the
        // tick; the click below turns both off.
        QVERIFY(dialog->savesPassword());
        QVERIFY(dialog->savePasswordBox()->checkbox()->isChecked());
        QTest::mouseClick(dialog->savePasswordBox(), Qt::LeftButton);
        QVERIFY(!dialog->savesPassword());
        QVERIFY(!choosePassword(dialog).isEmpty());
        QCOMPARE(dialog->submitButton()->text(), QStringLiteral("Export"));
        // A cancelled save writes nothing and keeps the identity step.
        w.files.answerCancel();
        QVERIFY(Window::confirmWithPassword(dialog));
        QTRY_VERIFY(w.files.allAnswered());
        QTest::qWait(200);
        QCOMPARE(dialog->step(), ExportFolderDialog::Step::identity);
        QVERIFY(filesUnder(w.out.path()).isEmpty());
        // The dialog has to offer the same cleaned name that the static function gave above.
        QCOMPARE(w.files.requests().back().suggestedName, QStringLiteral("a_b_ c.vault"));
        // The dialog is still open after the cancelled save, so it is closed here by its own
        // button, which must answer with no result.
        tvmtest::shown<QPushButton>(dialog, QStringLiteral("dialog-cancel"))->click();
        QTRY_VERIFY(outcome->ended);
        QVERIFY(outcome->empty);
    }

    void badFolderFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not a folder file") << "foreign";
        QTest::newRow("truncated folder file") << "truncated";
    }
    void badFolderFiles() {
        QFETCH(QString, kind);
        Window w;
        QString path;
        if (kind == QLatin1String("foreign")) {
            path = tvmtest::dataPath(QStringLiteral("import/onepassword.csv"));
        } else {
            const Summary folder = finish(w.user().createFolder(QStringLiteral("Cut")));
            const QString whole = w.target(QStringLiteral("whole.vault"));
            // Exported through the account and not through the dialog, as only the bytes are
            // wanted here.
            finish(tvmtest::awaited(w.user().account().exportFolder(whole, folder, password, false)));
            QFile in(whole);
            QVERIFY(in.open(QIODevice::ReadOnly));
            const QByteArray bytes = in.readAll();
            path = w.target(QStringLiteral("cut.vault"));
            QFile cut(path);
            QVERIFY(cut.open(QIODevice::WriteOnly));
            // The first half is kept, so the file starts like a real folder file but breaks off
            // before its end.
            cut.write(bytes.left(bytes.size() / 2));
        }
        const qsizetype before = w.user().folders().list().size();
        const std::shared_ptr<Outcome> outcome =
            opened(openImportFolderDialog(w.user(), w.services()));
        auto *dialog = w.dialog<ImportFolderDialog>(QStringLiteral("import-folder-dialog"));
        QVERIFY(dialog);
        // Next without a file asks for one.
        dialog->submitButton()->click();
        // Without a file the complaint sits on the form's field and not in the dialog's error
        // line, and the dialog remains usable for the real choice below.
        QTRY_VERIFY(dialog->fileForm()->errors().value("file").has_value());
        w.files.answer(path);
        finish(dialog->fileForm()->cell()->chooseFile());
        dialog->submitButton()->click();
        QTRY_VERIFY(!Window::bannerOf(dialog).isEmpty());
        QCOMPARE(dialog->step(), ImportFolderDialog::Step::file);
        // No folder may be remembered from a file that was refused, or a later step could work
        // with it.
        QVERIFY(!dialog->folder());
        QVERIFY(!outcome->ended);
        QCOMPARE(w.user().folders().list().size(), before);
    }

    void aWrongFolderPasswordAddsNothing() {
        Window w;
        const Summary folder = finish(w.user().createFolder(QStringLiteral("Kept")));
        const QString path = w.target(QStringLiteral("kept.vault"));
        finish(tvmtest::awaited(
            w.user().account().exportFolder(path, folder, QStringLiteral("right words"), false)));
        // With the folder gone, the import offers no overwrite switch, which is what the empty
        // choice passed below expects, and any folder that appears afterwards must come from the
        // import.
        finish(w.user().deleteFolder(folder));
        const qsizetype before = w.user().folders().list().size();
        const std::shared_ptr<Outcome> outcome =
            importThroughDialog(w, path, QStringLiteral("wrong words"), {});
        // The folder password is tried only at the import itself, after the identity step, so the
        // dialog closes with an error instead of staying open with a message.
        QVERIFY(outcome->ended);
        QVERIFY(!outcome->error.isEmpty());
        QCOMPARE(w.user().folders().list().size(), before);
        QCOMPARE(entriesWithId(w.user(), folder.id), 0);
    }

    // The core library's refusals of a folder file, at the file step as at
    // the import, in the window's language; the account keeps its folders.
    void folderFileRefusalsSpeakTheWindowsLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        // Each expected text comes from the catalogue of the row's language, not from a literal,
        // so a changed translation does not need a change here.
        const std::unique_ptr<AppLocalizations> ja = lookupAppLocalizations("ja");
        const std::unique_ptr<AppLocalizations> de = lookupAppLocalizations("de");
        QTest::newRow("missing, Japanese") << "ja"
                                           << "missing" << ja->importFileMissing();
        QTest::newRow("another program's file, German") << "de"
                                                        << "foreign" << de->importNotAFolderFile();
        QTest::newRow("damaged, Japanese") << "ja"
                                           << "damaged" << ja->importFolderFileDamaged();
        QTest::newRow("made by a newer version, German") << "de"
                                                         << "newer" << de->importFolderFileNewer();
        QTest::newRow("wrong password, Japanese") << "ja"
                                                  << "wrong password" << ja->passwordIsNotCorrect();
        QTest::newRow("folder already there, not overwritten, German")
            << "de"
            << "already there" << de->importFolderAlreadyHere();
    }
    void folderFileRefusalsSpeakTheWindowsLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, file);
        QFETCH(QString, expected);
        Window w;
        const Summary folder = finish(w.user().createFolder(QStringLiteral("Kept")));
        QString path = w.target(QStringLiteral("kept.vault"));
        finish(tvmtest::awaited(
            w.user().account().exportFolder(path, folder, QStringLiteral("right words"), false)));
        // For the other rows the folder is deleted, so its presence cannot be the reason for the
        // refusal. Only this row needs it to remain.
        if (file != QLatin1String("already there"))
            finish(w.user().deleteFolder(folder));
        // Left open after the version, for each case to complete: adding 2} gives a well-formed
        // header with a version that is too new.
        const QByteArray header = R"({"format": "tolven-marrisca-folder", "version": )";
        QByteArray made;
        if (file == QLatin1String("missing")) {
            path = w.target(QStringLiteral("none.vault"));
        } else if (file == QLatin1String("foreign")) {
            path = tvmtest::dataPath(QStringLiteral("import/onepassword.csv"));
        } else if (file == QLatin1String("damaged")) {
            // The version is a text where a number belongs, so the archive opens and names the
            // right format, but its header cannot be read.
            made = storedZip({{"folder.json", header + R"("one"})"}, {"payload", "x"}});
        } else if (file == QLatin1String("newer")) {
            made = storedZip({{"folder.json", header + "2}"}, {"payload", "x"}});
        }
        // Only the two cases built by hand have bytes to write; the others keep the path set
        // above.
        if (!made.isEmpty()) {
            path = w.target(QStringLiteral("made.vault"));
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(made), made.size());
        }
        // Changes the shared scope and not a preference of the account, so the guard below has to
        // restore English for the tests that follow.
        _catalogue->setChosenLanguage(language);
        const auto english =
            qScopeGuard([this] { _catalogue->setChosenLanguage(QStringLiteral("en")); });
        const qsizetype before = w.user().folders().list().size();
        // These two refusals come from the import itself and close the dialog with an error. The
        // others are found on reading the file, so they show in the open dialog at its first step.
        if (file == QLatin1String("wrong password") || file == QLatin1String("already there")) {
            const std::shared_ptr<Outcome> outcome = importThroughDialog(
                w, path,
                file == QLatin1String("wrong password") ? QStringLiteral("wrong words")
                                                        : QStringLiteral("right words"),
                file == QLatin1String("already there") ? std::optional<bool>(false)
                                                       : std::optional<bool>());
            QVERIFY(outcome->ended);
            QCOMPARE(outcome->error, expected);
        } else {
            const std::shared_ptr<Outcome> outcome =
                opened(openImportFolderDialog(w.user(), w.services()));
            auto *dialog = w.dialog<ImportFolderDialog>(QStringLiteral("import-folder-dialog"));
            QVERIFY(dialog);
            w.files.answer(path);
            finish(dialog->fileForm()->cell()->chooseFile());
            dialog->submitButton()->click();
            QTRY_COMPARE(Window::bannerOf(dialog), expected);
            QCOMPARE(dialog->step(), ImportFolderDialog::Step::file);
            QVERIFY(!outcome->ended);
        }
        // Taken after the folder was kept or deleted, the earlier number holds for each row: a
        // refusal adds nothing and removes nothing.
        QCOMPARE(w.user().folders().list().size(), before);
    }

    // ----- account archive -----

    void theArchiveNamesTheAccount() {
        Window w;
        const QString address = w.user().address();
        const std::shared_ptr<Outcome> outcome =
            opened(openExportAccountDialog(w.user(), w.services()));
        auto *dialog = w.dialog<AccountExportDialog>(QStringLiteral("account-export-dialog"));
        QVERIFY(dialog);
        // Export before any confirmation opens nothing.
        QTRY_VERIFY(dialog->identity() && dialog->identity()->passwordForm());
        const QString path = w.target(QStringLiteral("backup.zip"));
        w.files.answer(path);
        QVERIFY(Window::confirmWithPassword(dialog));
        QTRY_VERIFY_WITH_TIMEOUT(outcome->ended, 20000);
        QCOMPARE(outcome->error, QString());
        QCOMPARE(outcome->path, path);
        QCOMPARE(w.files.requests().back().suggestedName, address + QStringLiteral(".zip"));
        QFile archive(path);
        QVERIFY(archive.open(QIODevice::ReadOnly));
        // The core library reads the written bytes back, so the test proves that the file is a
        // usable archive and not just that it exists.
        const Inventory inventory =
            finish(tvmtest::awaited(CoreCalls::instance().restoreArchiveInventory(archive.readAll())));
        QCOMPARE(inventory.address, address);
    }

    // ----- destinations that cannot be written -----

    void unwritableDestinations_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("destination");
        // Three dialogs with two destinations each make six rows; the row names are built from the
        // dialog's name.
        for (const char *dialog : {"secrets", "folder", "account"}) {
            QTest::addRow("%s, parent is a file", dialog) << dialog << "under-a-file";
            QTest::addRow("%s, a directory", dialog) << dialog << "directory";
        }
    }
    void unwritableDestinations() {
        QFETCH(QString, dialog);
        QFETCH(QString, destination);
        Window w;
        QString path;
        if (destination == QLatin1String("under-a-file")) {
            QFile plain(w.target(QStringLiteral("plain")));
            QVERIFY(plain.open(QIODevice::WriteOnly));
            plain.write("x");
            // A path below a regular file can be neither opened nor created, whatever the
            // permissions of the user running the tests.
            path = w.target(QStringLiteral("plain/export.zip"));
        } else {
            QVERIFY(QDir(w.out.path()).mkdir(QStringLiteral("folder")));
            // The destination is an existing directory, so no file can be written in its place.
            path = w.target(QStringLiteral("folder"));
        }
        // Taken after the obstacle is in place, so the plain file is part of it. The directory
        // case starts with an empty list, as folders are not counted.
        const QStringList filesBefore = filesUnder(w.out.path());
        std::shared_ptr<Outcome> outcome;
        StepDialog *body = nullptr;
        if (dialog == QLatin1String("secrets")) {
            outcome = opened(openExportSecretsDialog(w.user(), w.services()));
            auto *d = w.dialog<ExportSecretsDialog>(QStringLiteral("export-secrets-dialog"));
            QVERIFY(d && acknowledge(d));
            // From here on the dialogs are handled alike through their common base, because each
            // now stands at its identity check.
            body = d;
        } else if (dialog == QLatin1String("folder")) {
            const Summary folder = w.user().folders().findDefaultSummary();
            outcome = opened(openExportFolderDialog(w.user(), folder, w.services()));
            auto *d = w.dialog<ExportFolderDialog>(QStringLiteral("export-folder-dialog"));
            QVERIFY(d && !choosePassword(d).isEmpty());
            body = d;
        } else {
            outcome = opened(openExportAccountDialog(w.user(), w.services()));
            body = w.dialog<AccountExportDialog>(QStringLiteral("account-export-dialog"));
            QVERIFY(body);
        }
        w.files.answer(path);
        QVERIFY(Window::confirmWithPassword(body));
        QTRY_VERIFY_WITH_TIMEOUT(outcome->ended, 20000);
        // The dialog has to report a failure; ending as if the user had cancelled would hide it.
        QVERIFY(!outcome->empty);
        QVERIFY(!outcome->error.isEmpty());
        // Neither a partial file nor a temporary one may remain beside the destination.
        QCOMPARE(filesUnder(w.out.path()), filesBefore);
        const QString scratch = w.scratch();
        // A missing scratch folder is as good as an empty one; what counts is that the failed
        // export left no files in it.
        QVERIFY(scratch.isEmpty() || filesUnder(scratch).isEmpty());
    }

    // ----- the work step -----

    void theWorkStepCannotBeDismissed() {
        Window w;
        const std::shared_ptr<Outcome> outcome =
            opened(openExportAccountDialog(w.user(), w.services()));
        auto *dialog = w.dialog<AccountExportDialog>(QStringLiteral("account-export-dialog"));
        QVERIFY(dialog);
        const QString path = w.target(QStringLiteral("kept.zip"));
        w.files.answer(path);
        QVERIFY(Window::confirmWithPassword(dialog));
        // Reached once the password is accepted and the queued path is taken. The refusals below
        // mean something only while the work is running.
        QTRY_VERIFY(dialog->isWorking());
        QVERIFY(!dialog->titleLabel()->isVisible());
        // Escape and a tap outside ask the dialog to cancel: it refuses.
        QTest::keyClick(dialog, Qt::Key_Escape);
        // Called directly in place of a tap outside, so both ways of dismissing the dialog are
        // tried.
        dialog->cancel();
        QVERIFY(w.shown(QStringLiteral("account-export-dialog")));
        // The export has to run on to its normal end: the attempts to dismiss it neither stopped
        // it nor turned its answer into a cancel.
        QTRY_VERIFY_WITH_TIMEOUT(outcome->ended, 20000);
        QCOMPARE(outcome->path, path);
    }
};

TVM_TEST_MAIN(ExportDialogsTest)

} // namespace tst_export_dialogs

#include "tst_export_dialogs.moc"
