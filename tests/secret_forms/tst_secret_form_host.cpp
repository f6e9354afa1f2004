// SecretForm in the signed-in window against the real core library: the mode
// and keys it picks, and the save road end to end (create, edit into another
// folder, a note's text as typed, a path that is not a regular file).
#include "AppModelFixture.h"
#include "Awaited.h"
#include "SignedInWindow.h"
#include "TestSupport.h"
#include "WidgetTestSupport.h"

#include "controls/Messenger.h"
#include "forms/FolderDropDown.h"
#include "forms/MultilineTextField.h"
#include "forms/SingleLineField.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppProvider.h"
#include "model/build/PackageData.h"
#include "model/user/User.h"
#include "model/user/UserDocuments.h"
#include "navigation/AppContext.h"
#include "root/TolvenMarrisca.h"
#include "secret_actions/SecretActions.h"
#include "secret_forms/FormRecordConversion.h"
#include "secret_forms/SecretForm.h"
#include "secret_forms/SecretFormKeys.h"
#include "secret_forms/SecretFormSubmit.h"
#include "secret_forms/forms/AccountForm.h"

#include <QCoro/QCoroFuture>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "TestEntries.h"

namespace tst_secret_form_host {

using tvmtest::AppModelFixture;
using tvmtest::finish;
using tvmtest::initialiseBridge;
using tvmtest::retype;
using tvmtest::SignedInWindow;

// The slots share one signed-in window and one account, built in initTestCase and taken down in
// cleanupTestCase, and Qt Test runs them in declared order. Secrets saved by one slot are still
// there for the next, so each slot that saves gives its secret a label of its own and looks it up
// by that label. Forms are built through hostForm and driven by their keyed widgets. Results are
// then read back with findSecret, not taken from the form.
class SecretFormHostTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppLocalizationsScope> _catalogue;
    // Holds the window and its model; _window and _model below are plain pointers taken from it
    // and are of use only until it is reset.
    std::unique_ptr<SignedInWindow> _app;
    TolvenMarrisca *_window = nullptr;
    AppModel *_model = nullptr;

    // Dereferences without a check, so it needs the signed-in user that initTestCase leaves
    // behind; cleanupTestCase asks the model directly because setup may have stopped early.
    User &user() { return *_model->user(); }
    Summary defaultFolder() { return user().folders().findDefaultSummary(); }

    // Fills in the location, user and button label itself, overwriting what the caller put there;
    // folder, type, mode and callbacks stay the caller's. The form has no parent, so the returned
    // pointer is its sole owner and dropping it destroys the form.
    std::unique_ptr<SecretForm> hostForm(SecretForm::Options o) {
        o.location = QStringLiteral("/all-secrets");
        o.user = &user();
        o.submitLabel = QStringLiteral("Save");
        // Construction can throw for a type without a form, and typesWithoutAFormYet relies on
        // that exception passing straight through here.
        auto form = std::make_unique<SecretForm>(std::move(o), nullptr);
        form->resize(700, 900);
        form->show();
        return form;
    }

    // A stored secret of the default folder in the edit mode, with Save.
    SecretForm::Options editing(SecretType type, const SecretData &stored,
                                SecretSavedCallback onSaved) {
        // Leaves formRecord unset, so the form has to derive its starting values from secretData;
        // createThenMove passes a record explicitly and covers the other way.
        SecretForm::Options e;
        e.folder = defaultFolder();
        e.type = type;
        e.secretData = stored;
        e.showActions = true;
        e.onSaved = std::move(onSaved);
        return e;
    }

    // The stored secret of that name in the folder, read back from the core.
    std::optional<SecretData> findSecret(const Summary &folder, const QString &name) {
        // Queries the folder anew on each call, so a caller may poll with it until a save has
        // landed.
        const auto rows = finish(user().documents().queryFolder(user(), folder));
        // The first row with the label wins and its full secret is then read by id; a second
        // secret of the same label in one folder would never be looked at. Labels are compared
        // exactly, so pass the trimmed name.
        for (const MemoryDocumentPtr &row : rows)
            if (row->document().meta.label == name)
                return finish(tvmtest::awaited(
                    user().account().readSecret(folder, row->document().secretId)));
        return std::nullopt;
    }

    // Works only on a form hosted with showActions, since otherwise there is no form-submit button
    // to find. The click merely starts the save; callers must wait for its outcome.
    void submit(SecretForm &form) {
        QTest::mouseClick(tvmtest::byKey<QPushButton>(&form, QStringLiteral("form-submit")),
                          Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase() {
        // Set before the bridge and the signed-in window are started, so nothing begun here runs
        // without it.
        qputenv("TVM_KDF_PROFILE", "test");
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        finish(initialiseBridge());
        PackageData::instance().initialize(tvmtest::testPackage());
        // Comes after the catalogue, bridge and package data, which are in place before the first
        // window is built.
        _app = std::make_unique<SignedInWindow>(QStringLiteral("Host"),
                                                QStringLiteral("correct horse battery"));
        // If anything above threw, _model stays null, and that is what cleanupTestCase tests
        // before it signs out.
        _model = _app->model;
        _window = _app->window.get();
    }

    void cleanupTestCase() {
        // Signing out goes through the model obtained from _app, so it has to finish before _app
        // is reset.
        if (_model && _model->user())
            finish(_model->signOut(false));
        _window = nullptr;
        _app.reset();
    }

    // The mode depends on two inputs: whether a secret is given and whether the form is read-only.
    // Without a secret the read-only flag makes no difference, which is why both of the first two
    // rows expect create.
    void modes_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("mode");
        QTest::newRow("create") << false << false << int(SecretForm::Mode::create);
        QTest::newRow("read-only without a secret creates")
            << true << false << int(SecretForm::Mode::create);
        QTest::newRow("view") << true << true << int(SecretForm::Mode::view);
        QTest::newRow("edit") << false << true << int(SecretForm::Mode::edit);
    }
    // Checks the mode together with the form key that goes with it, as other code finds the
    // mounted form through that key.
    void modes() {
        QFETCH(bool, readOnly);
        QFETCH(bool, stored);
        QFETCH(int, mode);
        SecretForm::Options o;
        o.folder = defaultFolder();
        o.type = SecretType::password;
        o.readOnly = readOnly;
        // Only the presence of secretData separates view and edit from create; the secret is made
        // up on the spot and is not stored in the account.
        if (stored) {
            SecretData data;
            data.id = QUuid::createUuid();
            data.meta.kind = SecretType::password;
            data.secret = Secret_Password{QStringLiteral("pw"), std::nullopt, {}};
            o.secretData = data;
        }
        // The form must stay alive through the checks below, because a key's current form is there
        // only while the form is mounted.
        const auto form = hostForm(std::move(o));
        QCOMPARE(int(form->mode()), mode);
        // One key per mode and type: for a password, mode edit expects the edit key, view the view
        // key, and create the new key.
        FormKey *expected = mode == int(SecretForm::Mode::edit)
                                ? &SecretFormKeys::getEditFormKey(SecretType::password)
                            : mode == int(SecretForm::Mode::view)
                                ? &SecretFormKeys::getViewFormKey(SecretType::password)
                                : &SecretFormKeys::getNewFormKey(SecretType::password);
        QVERIFY(expected->currentForm());
        QCOMPARE(static_cast<FormWidgetState *>(form->form())->formKey(), expected);
        // The primary edit key is a second handle on the same form. It must point at this form in
        // edit mode and must not in view or create, hence the comparison of two truth values.
        QCOMPARE(SecretFormKeys::getEditFormPrimaryKey(SecretType::password).currentState() ==
                     form->form(),
                 mode == int(SecretForm::Mode::edit));
        // showActions was left at its default, so the form draws no Save button of its own in any
        // of the modes.
        QCOMPARE(form->findChild<QPushButton *>(QStringLiteral("form-submit")) != nullptr, false);
    }

    void typesWithoutAFormYet() {
        SecretForm::Options o;
        o.folder = defaultFolder();
        o.type = SecretType::link;
        // The exception is expected while the form is being built; reaching QFAIL means a form was
        // made for a link.
        try {
            hostForm(std::move(o));
            QFAIL("a link has no form of its own");
        } catch (const FormRecordConversion::UnsupportedFormType &error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("unsupported form type SecretType.link"));
        }
    }

    // What the host hands a form: here the file form's extras, through a
    // builder standing in for the form.
    void contextForAFile() {
        std::optional<SecretFormContext> seen;
        // Builders are registered per type and outlive a single form, so the current one is kept
        // here to be put back at the end.
        const SecretForm::Builder fileForm = SecretForm::builder(SecretType::file);
        SecretForm::setBuilder(SecretType::file, [&seen](const SecretFormContext &c) {
            seen = c;
            return new QWidget;
        });
        SecretData stored;
        stored.id = QUuid::createUuid();
        stored.meta.kind = SecretType::file;
        stored.meta.label = QStringLiteral("Scan");
        stored.secret = Secret_File{QStringLiteral("scan.png"),
                                    QStringLiteral("image/png"),
                                    QByteArray(32, '\1'),
                                    42,
                                    std::nullopt,
                                    {}};
        SecretForm::Options o;
        o.folder = defaultFolder();
        o.type = SecretType::file;
        o.secretData = stored;
        o.readOnly = true;
        // Passes a copy of the options, because the same object is altered and used again for the
        // create case. The returned form is dropped at once; only the captured context matters.
        hostForm(o);
        QVERIFY(seen);
        QVERIFY(seen->readOnly);
        // A viewed secret never saves.
        QVERIFY(!seen->onSubmit);
        // Neither a field to focus nor a state key is handed over when viewing; focus on the name
        // field belongs to the create case below.
        QVERIFY(!seen->autofocusField);
        QVERIFY(!seen->stateKey);
        // The file's name and size reach the form as fileMeta, taken from the stored Secret_File:
        // scan.png and 42 here.
        QCOMPARE(seen->fileMeta->name, QStringLiteral("scan.png"));
        QCOMPARE(seen->fileMeta->size, 42u);
        QVERIFY(seen->onPreview);
        QVERIFY(seen->initialRecord && seen->initialRecord->as<FileFormRecord>());

        // Dropping the secret and the read-only flag turns the same options into a create.
        // Everything derived from a stored file must then be absent, and a submit callback must
        // appear.
        o.secretData.reset();
        o.readOnly = false;
        hostForm(o);
        QCOMPARE(seen->autofocusField, std::optional<QString>(QStringLiteral("name")));
        QVERIFY(seen->onSubmit);
        QVERIFY(!seen->fileMeta);
        QVERIFY(!seen->onPreview);
        QVERIFY(!seen->initialRecord);
        SecretForm::setBuilder(SecretType::file, fileForm);
    }

    // Created, it lands in the list shown; edited into another folder, the
    // update moves it there.
    void createThenMove() {
        // Loads the all-secrets list before anything is created, since the check below reads the
        // list held in memory and does not query again.
        finish(user().documents().allSecrets().queryView(user()));
        SecretForm::Options o;
        o.folder = defaultFolder();
        o.type = SecretType::account;
        o.showActions = true;
        auto form = hostForm(std::move(o));
        // The spaces around the name are deliberate: the secret is searched for as "Bank", so it
        // is found only if the save trims the label.
        retype(tvmtest::byKey<SingleLineField>(form.get(), QStringLiteral("login:name-input")),
               QStringLiteral("  Bank  "));
        retype(tvmtest::byKey<SingleLineField>(form.get(), QStringLiteral("login:username-input")),
               QStringLiteral("ada"));
        retype(tvmtest::byKey<QLineEdit>(form.get(), QStringLiteral("login:password-input")),
               QStringLiteral("pw"));
        submit(*form);
        // Reads the in-memory list afresh at each poll, so it turns true once the finished save
        // has added its row.
        const auto listed = [this] {
            for (const MemoryDocumentPtr &row : user().documents().allSecrets().list())
                if (row->document().meta.label == QStringLiteral("Bank"))
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(listed(), 20000);
        form.reset();

        const std::optional<SecretData> stored =
            findSecret(defaultFolder(), QStringLiteral("Bank"));
        QVERIFY(stored);
        // Nothing was ticked in the form, so the new secret carries no flags and is not a
        // favourite.
        QCOMPARE(stored->meta.flags, 0u);
        QVERIFY(!stored->meta.favorite);
        const Summary other = finish(user().createFolder(QStringLiteral("Other")));
        std::optional<Summary> savedIn;
        SecretForm::Options e;
        e.folder = defaultFolder();
        e.type = SecretType::account;
        e.secretData = stored;
        // The record starts out in the default folder, so the folder picked below is a real change
        // and not the form's initial value.
        e.formRecord = FormRecordConversion::getFormRecord(defaultFolder(), *stored);
        e.showActions = true;
        // The callback reports the folder the secret ended up in, which is how the move is seen to
        // be complete.
        e.onSaved = [&savedIn](const Summary &folder, const SecretData &) { savedIn = folder; };
        form = hostForm(std::move(e));
        tvmtest::byKey<FolderDropDown>(form.get(), QStringLiteral("login:folder-input"))
            ->setSelected(other);
        submit(*form);
        QTRY_VERIFY_WITH_TIMEOUT(savedIn, 20000);
        QCOMPARE(savedIn->id, other.id);
        // Both lookups are needed: the first proves arrival in the new folder, the second that the
        // move left no copy behind.
        QVERIFY(findSecret(other, QStringLiteral("Bank")));
        QVERIFY(!findSecret(defaultFolder(), QStringLiteral("Bank")));
    }

    void noteTextAsTyped() {
        SecretForm::Options o;
        o.folder = defaultFolder();
        o.type = SecretType::note;
        o.showActions = true;
        const auto form = hostForm(std::move(o));
        retype(tvmtest::byKey<SingleLineField>(form.get(), QStringLiteral("note:name-input")),
               QStringLiteral("Spaced"));
        QPlainTextEdit *text =
            tvmtest::byKey<MultilineTextField>(form.get(), QStringLiteral("note:text-input"))
                ->editor();
        text->setFocus();
        // Three spaces count as no text at all, so validation refuses them although the field is
        // not empty.
        QTest::keyClicks(text, QStringLiteral("   "));
        auto *state = static_cast<FormWidgetState *>(form->form());
        // Submits through the form state, not the button, because its result says directly that
        // validation failed.
        QVERIFY(!finish(state->submit()));
        QCOMPARE(state->errors().value(QStringLiteral("text")), QStringLiteral("is required"));

        // Replaces the earlier spaces; otherwise the new text would be added to them and the exact
        // comparison at the end would fail.
        text->selectAll();
        QTest::keyClicks(text, QStringLiteral(" x "));
        submit(*form);
        std::optional<SecretData> saved;
        // The macro evaluates its expression again at each poll, so the assignment keeps reading
        // the folder until the secret turns up, and saved then holds it. The extra parentheses
        // keep the assignment one condition.
        QTRY_VERIFY_WITH_TIMEOUT((saved = findSecret(defaultFolder(), QStringLiteral("Spaced"))),
                                 20000);
        // Blankness is judged without the spaces, but what is saved keeps them: " x " is not cut
        // down to "x" as a name would be.
        QCOMPARE(saved->secret.as<Secret_Note>()->text, QStringLiteral(" x "));
    }

    // An authenticator edited from another folder is saved into the
    // authenticator folder, with the key and address it had.
    void totpEditMovesToTheAuthenticator() {
        const QString url = QStringLiteral(
            "otpauth://totp/Issuer:ada?secret=JBFHX9CSUMMI2IFV&issuer=Issuer&digits=8&period=60");
        NewSecret created;
        created.meta.kind = SecretType::totp;
        created.meta.label = QStringLiteral("Stray code");
        created.meta.lastUpdated = QStringLiteral("2025-01-01T00:00:00.000Z");
        created.secret = Secret_Totp{8,
                                     60,
                                     QStringLiteral("Issuer"),
                                     QStringLiteral("ada"),
                                     url,
                                     QStringLiteral("JBFHX9CSUMMI2IFV"),
                                     {}};
        // Stores the code directly in the default folder, bypassing the form, to get an
        // authenticator secret lying outside the authenticator folder.
        QVERIFY(finish(createSecret(user(), QStringLiteral("/all-secrets"), defaultFolder(),
                                    {created}, false)));
        const std::optional<SecretData> stored =
            findSecret(defaultFolder(), QStringLiteral("Stray code"));
        QVERIFY(stored);

        std::optional<Summary> savedIn;
        auto form = hostForm(
            editing(SecretType::totp, *stored,
                    [&savedIn](const Summary &folder, const SecretData &) { savedIn = folder; }));
        retype(tvmtest::byKey<QLineEdit>(form.get(), QStringLiteral("totp:issuer-input")),
               QStringLiteral("Renamed"));
        submit(*form);
        const Summary authenticator = *user().folders().authenticator();
        QTRY_VERIFY_WITH_TIMEOUT(savedIn, 20000);
        QCOMPARE(savedIn->id, authenticator.id);
        QVERIFY(!findSecret(defaultFolder(), QStringLiteral("Stray code")));
        const std::optional<SecretData> moved =
            findSecret(authenticator, QStringLiteral("Stray code"));
        QVERIFY(moved);
        const auto *totp = moved->secret.as<Secret_Totp>();
        QCOMPARE(totp->issuer, QStringLiteral("Renamed"));
        // The address still names the old issuer: a rename changes the issuer field alone, and the
        // stored URL is carried over word for word.
        QCOMPARE(totp->url, std::optional<QString>(url));
        QCOMPARE(totp->secretBase32, std::optional<QString>(QStringLiteral("JBFHX9CSUMMI2IFV")));
        QCOMPARE(totp->digits, 8u);
        QCOMPARE(totp->step, 60u);
    }

    // A file edited without choosing another keeps the stored file.
    void fileEditKeepsItsFile() {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("notes.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept as it was");
        file.close();
        FileFormRecord record;
        record.folder = defaultFolder();
        record.name = QStringLiteral("Kept file");
        record.file = file.fileName();
        // Runs the create callback without a form and waits for it, so the file has been read and
        // stored before the original is deleted.
        finish(getNewFormSubmit(user(), AppContext::location(), SecretType::file)(record));
        const std::optional<SecretData> stored =
            findSecret(defaultFolder(), QStringLiteral("Kept file"));
        QVERIFY(stored);
        // The original goes: only the stored copy can be kept.
        QVERIFY(QFile::remove(file.fileName()));

        std::optional<SecretData> saved;
        auto form =
            hostForm(editing(SecretType::file, *stored,
                             [&saved](const Summary &, const SecretData &data) { saved = data; }));
        retype(tvmtest::byKey<SingleLineField>(form.get(), QStringLiteral("file:name-input")),
               QStringLiteral("Renamed file"));
        submit(*form);
        QTRY_VERIFY_WITH_TIMEOUT(saved, 20000);
        // Reads the secret again from the folder, so the comparison is with what was stored and
        // not with the data handed to onSaved.
        const std::optional<SecretData> reread =
            findSecret(defaultFolder(), QStringLiteral("Renamed file"));
        QVERIFY(reread);
        const auto *before = stored->secret.as<Secret_File>();
        const auto *after = reread->secret.as<Secret_File>();
        QCOMPARE(after->checksum, before->checksum);
        // The file's own name is separate from the secret's label: the label became "Renamed file"
        // while this stays notes.txt, the last part of the path given on create.
        QCOMPARE(after->name, QStringLiteral("notes.txt"));
        QCOMPARE(after->size, before->size);
    }

    // A chosen path that is not a regular file saves nothing.
    void notARegularFile() {
        QTemporaryDir dir;
        FileFormRecord record;
        record.folder = defaultFolder();
        record.name = QStringLiteral("Folder as file");
        record.file = dir.path();
        const SecretFormSubmit create =
            getNewFormSubmit(user(), AppContext::location(), SecretType::file);
        // The refusal does not come out as an exception here; the callback finishes normally and
        // reports through the Messenger banner checked below.
        finish(create(record));
        QVERIFY(!findSecret(defaultFolder(), QStringLiteral("Folder as file")));
        QWidget *banner = Messenger::of(nullptr)->banner();
        QVERIFY(banner && banner->isVisibleTo(_window));
        // The banner may hold several labels, so it is enough that one of them gives the reason.
        bool named = false;
        for (QLabel *label : banner->findChildren<QLabel *>())
            named = named || label->text().contains(QStringLiteral("regular file"));
        QVERIFY(named);

        // On edit the same refusal is an error toast, and nothing is saved.
        SecretData stored;
        stored.id = QUuid::createUuid();
        stored.meta.kind = SecretType::file;
        stored.meta.label = QStringLiteral("Scan");
        stored.secret = Secret_File{QStringLiteral("scan.pdf"),
                                    QStringLiteral("application/pdf"),
                                    QByteArray(32, '\0'),
                                    10,
                                    std::nullopt,
                                    {}};
        const SecretFormRecord initial =
            FormRecordConversion::getFormRecord(defaultFolder(), stored);
        // The edit callback is given the initial record as well, so it can tell a newly chosen
        // file from the stored one left alone.
        const SecretFormSubmit edit = getEditFormSubmit(
            user(), AppContext::location(), defaultFolder(), stored, initial,
            [](const Summary &, const SecretData &) { QFAIL("nothing may be saved"); });
        // Starts as a copy of the initial record and alters just the path, so the path is the only
        // thing that can trigger the refusal.
        FileFormRecord changed = *initial.as<FileFormRecord>();
        changed.file = dir.path();
        finish(edit(changed));
        // Polls for the toast, which may show a little after the callback has finished.
        QTRY_VERIFY(Messenger::of(nullptr)->toast());
        QCOMPARE(Messenger::of(nullptr)->toast()->objectName(), QStringLiteral("toast:error"));

        // A regular file is typed by the core library and saved.
        QFile file(dir.filePath(QStringLiteral("photo.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not really a picture");
        file.close();
        record.file = file.fileName();
        // Only builds the secret value; this slot does not store it. The bytes are plain text and
        // image/png is still expected, so the type cannot be coming from the content.
        const Secret secret = FormRecordConversion::newSecret(record);
        QCOMPARE(secret.as<Secret_File>()->name, QStringLiteral("photo.png"));
        QCOMPARE(secret.as<Secret_File>()->mime, QStringLiteral("image/png"));
        QCOMPARE(secret.as<Secret_File>()->path, std::optional<QString>(file.fileName()));
    }
};

// The moc include has to follow in this same .cpp, where the Q_OBJECT class is declared; moc
// qualifies the class with its namespace, so the include stands outside it.
TVM_TEST_MAIN(SecretFormHostTest)

} // namespace tst_secret_form_host
#include "tst_secret_form_host.moc"
