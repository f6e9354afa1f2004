// The card, bank, identity, one-time-password, PEM, file and credentials
// forms offscreen against the real core library in a fresh documents
// folder: the cells each shows when viewing, the digits-only cells, the
// records they hand over, the PIN assistant, days across time zones, the
// one-time code, the file menu and the rows of a credentials list.
#include "SecretFormFixture.h"
#include "WidgetTestSupport.h"

#include "colors/Themes.h"
#include "controls/AppMenu.h"
#include "controls/DropDown.h"
#include "controls/FocusRing.h"
#include "forms/CountdownTimer.h"
#include "forms/DateTimeField.h"
#include "forms/DateTimeFormCell.h"
#include "forms/FileFormCell.h"
#include "forms/FormCell.h"
#include "forms/FormCellDecoration.h"
#include "forms/FormLabel.h"
#include "forms/IdentityDropDown.h"
#include "forms/MultiLineFormCell.h"
#include "forms/MultilineTextField.h"
#include "forms/PassphraseFormCell.h"
#include "forms/SingleLineField.h"
#include "forms/TotpCode.h"
#include "forms/TotpCodeFormCell.h"
#include "helpers/AppClipboard.h"
#include "icons/AppTheme.h"
#include "model/preferences/ClipboardTimeout.h"
#include "model/preferences/SecurityPreferences.h"
#include "model/preferences/UserPreferences.h"
#include "secret_forms/SecretMetaBuilder.h"
#include "secret_forms/forms/BankForm.h"
#include "secret_forms/forms/CardForm.h"
#include "secret_forms/forms/CredentialsForm.h"
#include "secret_forms/forms/CredentialsList.h"
#include "secret_forms/forms/FileForm.h"
#include "secret_forms/forms/IdentityForm.h"
#include "secret_forms/forms/PemForm.h"
#include "secret_forms/forms/TotpForm.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <ctime>

#include "TestEntries.h"

namespace tst_secret_type_forms {

namespace {

using tvmtest::retype;
using tvmtest::SecretFormFixture;

// The secret in the URL is the same key that the stored entries below carry in their own field, so
// a test can tell which of the two a record hands over.
const QString otpUrl =
    QStringLiteral("otpauth://totp/Issuer:ada?secret=JBFHX9CSUMMI2IFV&issuer=Issuer");

// The form of a type in one mode, without knowing its class.
QWidget *buildForm(SecretType type, const SecretFormContext &c, QWidget *parent) {
    // Each form becomes a child of the given parent, which deletes it. Credentials have no case of
    // their own: SecretType::list falls to the default, and so would a new type added to the rows
    // without a case here.
    switch (type) {
    case SecretType::card:
        return new CardForm(c, parent);
    case SecretType::bank:
        return new BankForm(c, parent);
    case SecretType::identity:
        return new IdentityForm(c, parent);
    case SecretType::totp:
        return new TotpForm(c, parent);
    case SecretType::pem:
        return new PemForm(c, parent);
    case SecretType::file:
        return new FileForm(c, parent);
    default:
        return new CredentialsForm(c, parent);
    }
}

// Sets nothing but the comment. A missing comment (nullopt) and an empty one ("") stay different
// here, and the rows of viewCells use both to show that neither gets a cell.
UserData withComment(std::optional<QString> comment) {
    return UserData{{}, std::move(comment), std::nullopt};
}

// Opens the read-only cell's menu and answers it; the caller hides it.
QMenu *openMenu(QWidget *cell) {
    // The click lands near the cell's top left corner instead of its middle. The menu may open a
    // few event loop turns later, so its arrival is polled; on a time-out the result is null,
    // which callers check before they look for actions.
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(4, 4));
    if (!QTest::qWaitFor([] { return AppMenu::shownMenu() != nullptr; }))
        return nullptr;
    return AppMenu::shownMenu();
}

// Gives the object names of the menu's actions in the order findChildren returns them. Actions
// without a name are skipped. fileMenu compares the whole list, so order counts as well as
// content.
QStringList actionKeys(QMenu *menu) {
    QStringList keys;
    for (QAction *action : menu->findChildren<QAction *>())
        if (!action->objectName().isEmpty())
            keys << action->objectName();
    return keys;
}

void closeMenu() {
    // Calling trigger() on an action does not by itself hide a QMenu, so callers close the menu
    // here. The wait ends once shownMenu() is null; otherwise the next openMenu could take the old
    // menu for the new one. A failed wait returns from this helper only, though the failure is
    // recorded.
    if (AppMenu::shownMenu())
        AppMenu::shownMenu()->hide();
    QTRY_VERIFY(!AppMenu::shownMenu());
}

// Sets TZ for the life of the object.
class TimeZone {
public:
    // The earlier value is read before it is overwritten. The C library keeps its own copy of the
    // zone rules, so tzset() has to follow each change of the variable.
    explicit TimeZone(const QByteArray &zone) : _before(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZone() {
        // qgetenv gives a null array for a variable that was not set and an empty one for a
        // variable set to nothing. The null case must unset TZ again, since an empty TZ is itself
        // a setting.
        if (_before.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", _before);
        tzset();
    }

private:
    QByteArray _before;
};

} // namespace

// Runs each form against one signed-in account. The fixture _f lives as long as the class, so the
// account, its folders and the last submitted record are shared by the test functions; a test that
// changes a setting or the default locale has to put it back for those that follow.
class SecretTypeFormsTest : public QObject {
    Q_OBJECT

    SecretFormFixture _f;

    // Hosts a form for the context and returns it, while the caller's scope keeps it alive.
    // Calling it again with the same scope replaces the first host, so pointers to the earlier
    // form and its cells must not be used after that.
    template <typename Form>
    Form *shownForm(const SecretFormContext &c, std::unique_ptr<UserScope> &scope) {
        Form *form = nullptr;
        scope = _f.host(c, &form);
        return form;
    }

    // Submits the form, waits for the answer and gives the record handed over, or null if the form
    // refused or nothing arrived. The pointer leads into _f.submitted, so it holds only until that
    // changes: after a second submission the record has to be fetched again, as bankRecord does.
    template <typename Record> const Record *submittedRecord(FormWidgetState *form) {
        if (!tvmtest::finish(form->submit()) || !_f.submitted)
            return nullptr;
        return _f.submitted->as<Record>();
    }

private Q_SLOTS:
    // Runs once before the tests. If the folder check fails here, Qt Test skips the test
    // functions, which all need the account that signUp makes.
    void initTestCase() {
        AppTheme::apply(QStringLiteral("light"), Themes::lightTheme());
        QVERIFY(_f.core.documents.isValid());
        _f.core.signUp(QStringLiteral("Secret type forms"));
    }
    // Some tests copy values from menus, so pending clipboard secrets are cleared first, while the
    // account is still signed in.
    void cleanupTestCase() {
        AppClipboard::instance().clearPendingSecrets();
        _f.core.signOut();
    }

    // --- what the view mode shows ------------------------------------------

    void viewCells_data() {
        // The type travels as a plain int and is cast back to SecretType in viewCells().
        QTest::addColumn<int>("type");
        QTest::addColumn<SecretData>("stored");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        // Wraps the bare secret into the SecretData a form is opened with, so a row needs to name
        // only the secret, the keys that must show and the keys that must not.
        const auto row = [](const char *name, SecretType type, Secret secret, QStringList shown,
                            QStringList absent) {
            QTest::newRow(name) << int(type) << SecretFormFixture::stored(type, std::move(secret))
                                << shown << absent;
        };
        // The date text of the full rows is made by the same two helpers, midnight UTC and then
        // the timestamp text, so that the rows hold a date in the form the application writes.
        const QDateTime day = DateTimeField::midnightUtc(QDate(2027, 3, 15));
        const QString dayText = SecretMetaBuilder::timestampText(day);
        // Number and CVV are the only cells of a card without optional values. The name, folder
        // and tags cells are listed as absent too: they belong to editing, not to viewing.
        row("card, bare", SecretType::card,
            Secret_Card{"4111", std::nullopt, "123", std::nullopt, std::nullopt, {}},
            {"card:number-input", "card:cvv-input"},
            {"expiry-cell", "card:cardName-input", "card:atmPin-input", "card:comment-input",
             "card:folder-input", "card:name-input", "card:tags-input"});
        // Empty texts and an empty comment must count as missing. A viewer that tested only for
        // nullopt would show blank cells here.
        row("card, empty texts", SecretType::card,
            Secret_Card{"4111", std::nullopt, "123", QString(), QString(), withComment("")},
            {"card:number-input", "card:cvv-input"},
            {"expiry-cell", "card:cardName-input", "card:atmPin-input", "card:comment-input"});
        // With every optional value present each cell appears, but the assistant that the ATM PIN
        // has in a new card stays away when viewing.
        row("card, full", SecretType::card,
            Secret_Card{"4111", dayText, "123", QString("Ada"), QString("9876"), withComment("c")},
            {"card:number-input", "card:cvv-input", "expiry-cell", "card:cardName-input",
             "card:atmPin-input", "card:comment-input"},
            {"password-assistant:open"});
        // The routing number is given as an empty text and the other three as nullopt; neither
        // kind of nothing may bring up a cell.
        row("bank, number only", SecretType::bank,
            Secret_Bank{"123", QString(), std::nullopt, std::nullopt, std::nullopt, {}},
            {"bank:number-input"},
            {"bank:routing-input", "bank:iban-input", "bank:swift-input", "bank:bic-input",
             "bank:comment-input"});
        // One filled optional value shows alone: the empty SWIFT and the missing BIC beside it
        // stay hidden.
        row("bank, IBAN", SecretType::bank,
            Secret_Bank{"123", QString(), QString("DE89"), QString(), std::nullopt, {}},
            {"bank:number-input", "bank:iban-input"},
            {"bank:routing-input", "bank:swift-input", "bank:bic-input"});
        row("bank, full", SecretType::bank,
            Secret_Bank{"123", "r", QString("i"), QString("s"), QString("b"), withComment("c")},
            {"bank:number-input", "bank:routing-input", "bank:iban-input", "bank:swift-input",
             "bank:bic-input", "bank:comment-input"},
            {});
        // The kind and the number show even when place and dates are missing.
        row("identity, bare", SecretType::identity,
            Secret_Identity{
                IdentityKind::passport, "X1", std::nullopt, std::nullopt, std::nullopt, {}},
            {"identity:kind-input", "identity:number-input"},
            {"identity:issue-place-input", "issueDate-cell", "expiryDate-cell",
             "identity:comment-input", "password-assistant:open"});
        // This is the kind for which a new form offers the assistant, as identityAssistant checks,
        // so the row shows that viewing leaves it out even then.
        row("identity, full", SecretType::identity,
            Secret_Identity{IdentityKind::personalIdNumber, "X1", QString("Rome"), dayText, dayText,
                            withComment("c")},
            {"identity:kind-input", "identity:number-input", "identity:issue-place-input",
             "issueDate-cell", "expiryDate-cell", "identity:comment-input"},
            {"password-assistant:open"});
        // This form's code and name cells have keys without the type prefix, while account, issuer
        // and comment carry "totp:". A wrong key in the absent list would pass unnoticed, so the
        // difference matters.
        row("one-time password", SecretType::totp,
            Secret_Totp{6, 30, "Issuer", "ada", otpUrl, QString("JBFHX9CSUMMI2IFV"), {}},
            {"code-cell", "totp:account-input", "totp:issuer-input"},
            {"name-input", "totp:comment-input", "totp:folder-input"});
        // The notice appears in a new PEM form, as pem() checks, but not when a stored text is
        // viewed.
        row("PEM", SecretType::pem, Secret_Pem{"-----BEGIN X-----", 1, {}},
            {"pem:text-field", "pem:text-input"}, {"pem:notice", "pem:comment-input"});
        row("file", SecretType::file,
            Secret_File{"a.pdf", "application/pdf", QByteArray(32, '\1'), 3, std::nullopt, {}},
            {"file:path-input"}, {"file:comment-input", "file:name-input"});
        // An empty list shows none of the cells named here: no first row is made up for viewing,
        // and the button that adds rows is missing.
        row("credentials, none", SecretType::list, Secret_List{{}, {}}, {},
            {"list:credentials_0_pass-input", "list:add-credentials", "list:comment-input"});
        // A viewed credential has an input for its value only. Its name has become the label of
        // that cell, which credentialsViewed reads with labelText().
        row("credentials", SecretType::list, Secret_List{{Credential{"k", "v"}}, withComment("c")},
            {"list:credentials_0_pass-input", "list:comment-input"},
            {"list:add-credentials", "list:credentials_0_name-input"});
    }
    void viewCells() {
        QFETCH(int, type);
        QFETCH(SecretData, stored);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        const SecretType kind = SecretType(type);
        stored.meta.kind = kind;
        // The scope is the form's parent and is declared first, so the form lives until the end of
        // the test. It is sized and shown before the cells are asked for, because a widget counts
        // as visible only once its window is shown.
        UserScope scope(_f.core.user.get());
        QWidget *form = buildForm(kind, _f.contextFor(kind, stored, true), &scope);
        scope.setChild(form);
        scope.resize(600, 900);
        scope.show();
        for (const QString &key : shown)
            QVERIFY2(tvmtest::shown(form, key), qPrintable(key));
        for (const QString &key : absent)
            QVERIFY2(!tvmtest::shown(form, key), qPrintable(key));
        // Holds for every row: a viewed entry has no Save button.
        QVERIFY(!form->findChild<QWidget *>(QStringLiteral("form-submit")));
    }

    // --- card and bank -----------------------------------------------------

    void cardRecord() {
        std::unique_ptr<UserScope> scope;
        auto *form =
            shownForm<CardForm>(_f.contextFor(SecretType::card, std::nullopt, false), scope);
        // The CVV offers no assistant; the ATM PIN offers the PIN assistant.
        auto *cvv = tvmtest::byKey<QLineEdit>(form, QStringLiteral("card:cvv-input"));
        auto *pin = tvmtest::byKey<QLineEdit>(form, QStringLiteral("card:atmPin-input"));
        // The assistant's button has the same object name wherever it appears, so finding exactly
        // one does not yet tell which cell has it.
        const QList<QWidget *> assistants =
            form->findChildren<QWidget *>(QStringLiteral("password-assistant:open"));
        QCOMPARE(assistants.size(), 1);
        PassphraseFormCell *owner = nullptr;
        // Climbs from the button through its parents to the nearest passphrase cell, whose name
        // shows that the assistant belongs to the ATM PIN and not to the CVV.
        for (QWidget *up = assistants.first(); up && !owner; up = up->parentWidget())
            owner = qobject_cast<PassphraseFormCell *>(up);
        QVERIFY(owner);
        QCOMPARE(owner->name(), QStringLiteral("atmPin"));

        // An untouched form is refused, and both required cells get their message in the same pass
        // instead of one after the other.
        QVERIFY(!tvmtest::finish(form->submit()));
        QCOMPARE(form->errors().value(QStringLiteral("number")), QStringLiteral("is required"));
        QCOMPARE(form->errors().value(QStringLiteral("cvv")), QStringLiteral("is required"));

        retype(tvmtest::byKey<QLineEdit>(form, QStringLiteral("card:name-input")),
               QStringLiteral("Visa"));
        // insert() puts the whole text in at once, as a paste would, instead of key by key. The
        // spaces and the hyphen drop out: "4111 1111-1111 1111" becomes sixteen digits in a row.
        auto *number = tvmtest::byKey<QLineEdit>(form, QStringLiteral("card:number-input"));
        number->setFocus();
        number->insert(QStringLiteral("4111 1111-1111 1111"));
        QCOMPARE(number->text(), QStringLiteral("4111111111111111"));
        // Other characters are dropped singly and the digits round them stay: "12a3" gives "123",
        // not a rejected entry.
        retype(cvv, QStringLiteral("12a3"));
        QCOMPARE(cvv->text(), QStringLiteral("123"));
        // When nothing typed is a digit the cell stays empty, so the PIN is handed over below as
        // an empty text.
        QTest::keyClicks(pin, QStringLiteral("x-"));
        QVERIFY(pin->text().isEmpty());

        const auto *record = submittedRecord<CardFormRecord>(form);
        QVERIFY(record);
        QCOMPARE(record->number, QStringLiteral("4111111111111111"));
        QCOMPARE(record->cvv, QStringLiteral("123"));
        // Untouched text cells come over as empty texts, not as nullopt, and an optional holding
        // an empty text does not equal an empty optional. The expiry differs: without a date it is
        // nullopt.
        QCOMPARE(record->cardName, std::optional<QString>(QString()));
        QCOMPARE(record->atmPin, std::optional<QString>(QString()));
        QVERIFY(!record->expiry);
        QCOMPARE(record->folder.id, _f.defaultFolder().id);
    }

    // A typed expiry that names no month stays as typed when the person tabs
    // on, and the cell says so, as cells say their messages; saving is
    // refused with it, and a readable month then saves.
    void anUnreadableExpiryIsSaid() {
        // The default locale belongs to the whole process, so the guard puts it back even when a
        // check below returns early. It is set before the form is built, since widgets take up
        // their locale when they are created.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        std::unique_ptr<UserScope> scope;
        auto *form =
            shownForm<CardForm>(_f.contextFor(SecretType::card, std::nullopt, false), scope);
        retype(tvmtest::byKey<QLineEdit>(form, QStringLiteral("card:name-input")),
               QStringLiteral("Visa"));
        retype(tvmtest::byKey<QLineEdit>(form, QStringLiteral("card:number-input")),
               QStringLiteral("4111111111111111"));
        retype(tvmtest::byKey<QLineEdit>(form, QStringLiteral("card:cvv-input")),
               QStringLiteral("123"));
        // The cell carries the label and its message, the field inside it the typed text; the test
        // needs both.
        auto *cell = tvmtest::byKey<DateTimeFormCell>(form, QStringLiteral("expiry-cell"));
        DateTimeField *expiry = cell->dateField();
        QTest::mouseClick(expiry, Qt::LeftButton);
        // Typing starts only once the field has the focus, because the later check depends on the
        // field really losing it through Tab.
        QTRY_VERIFY(expiry->hasFocus());
        QTest::keyClicks(expiry, QStringLiteral("13/29"));
        QTest::keyClick(expiry, Qt::Key_Tab);
        QTRY_VERIFY(!expiry->hasFocus());
        QCOMPARE(expiry->text(), QStringLiteral("13/29"));
        // Reads the message a person would see. A missing chip and a hidden one both give an empty
        // text, so a chip that is kept but hidden after the mending does not count as a message.
        const auto said = [cell] {
            QLabel *chip = cell->formLabel()->errorChip();
            return chip && chip->isVisible() ? chip->text() : QString();
        };
        const QString message = QStringLiteral("must be a valid date");
        QTRY_COMPARE(said(), message);
        // The same message has to stand in the form's errors under the cell's name, before any
        // submission has been tried.
        QCOMPARE(form->errors().value(QStringLiteral("expiry")), std::optional(message));

        // Saving is refused, the message stays and the focus goes to the text.
        _f.submitted.reset();
        // The last record was cleared just above, so an empty _f.submitted now proves that this
        // attempt handed nothing over.
        QVERIFY(!tvmtest::finish(form->submit()));
        QVERIFY(!_f.submitted);
        QCOMPARE(said(), message);
        QTRY_VERIFY(expiry->hasFocus());
        QCOMPARE(expiry->text(), QStringLiteral("13/29"));

        // Mended, the message goes at once and the month saves.
        expiry->selectAll();
        // The keys replace the selected text. Without the selection they would be added to "13/29"
        // and the field would still hold no month.
        QTest::keyClicks(expiry, QStringLiteral("12/29"));
        QTRY_COMPARE(said(), QString());
        const auto *record = submittedRecord<CardFormRecord>(form);
        QVERIFY(record);
        // A month is stored as its first day: "12/29" is read as December 2029 and becomes 1
        // December 2029, midnight UTC.
        QCOMPARE(record->expiry, std::optional(DateTimeField::midnightUtc(QDate(2029, 12, 1))));
    }

    void bankRecord() {
        std::unique_ptr<UserScope> scope;
        auto *form =
            shownForm<BankForm>(_f.contextFor(SecretType::bank, std::nullopt, false), scope);
        // Of the number and the routing number only the first is required. errors() gives an empty
        // optional for a cell without a message, which is what the routing check relies on.
        QVERIFY(!tvmtest::finish(form->submit()));
        QCOMPARE(form->errors().value(QStringLiteral("number")), QStringLiteral("is required"));
        QVERIFY(!form->errors().value(QStringLiteral("routing")));
        retype(tvmtest::byKey<QLineEdit>(form, QStringLiteral("bank:name-input")),
               QStringLiteral("Savings"));
        // The account number keeps digits only, like the card number: "12 34-5" becomes "12345".
        retype(tvmtest::byKey<QLineEdit>(form, QStringLiteral("bank:number-input")),
               QStringLiteral("12 34-5"));
        const BankFormRecord *record = submittedRecord<BankFormRecord>(form);
        QVERIFY(record);
        QCOMPARE(record->number, QStringLiteral("12345"));
        // The routing number is a plain text in the record and the other three are optionals, so
        // it is wrapped to fit one loop. All four must be there and empty.
        for (const std::optional<QString> &text :
             {std::optional(record->routing), record->iban, record->swift, record->bic})
            QCOMPARE(text, std::optional<QString>(QString()));

        // The other cells keep exactly what was typed.
        retype(tvmtest::byKey<QLineEdit>(form, QStringLiteral("bank:iban-input")),
               QStringLiteral("de89 3704 0044"));
        retype(tvmtest::byKey<QLineEdit>(form, QStringLiteral("bank:swift-input")),
               QStringLiteral(" x "));
        // The same form is submitted a second time, which replaces the record, so the pointer is
        // fetched anew.
        record = submittedRecord<BankFormRecord>(form);
        QVERIFY(record);
        // No upper-casing, no regrouping and no trimming: the lower-case IBAN keeps its spaces,
        // and the SWIFT text keeps the ones at both ends.
        QCOMPARE(record->iban, std::optional<QString>(QStringLiteral("de89 3704 0044")));
        QCOMPARE(record->swift, std::optional<QString>(QStringLiteral(" x ")));
    }

    // --- identity ----------------------------------------------------------

    void identityAssistant() {
        std::unique_ptr<UserScope> scope;
        auto *created = shownForm<IdentityForm>(
            _f.contextFor(SecretType::identity, std::nullopt, false), scope);
        // A new identity starts with the personal number selected, the kind that comes with the
        // assistant.
        QCOMPARE(tvmtest::byKey<IdentityDropDown>(created, QStringLiteral("identity:kind-input"))
                     ->selected(),
                 IdentityKind::personalIdNumber);
        QVERIFY(tvmtest::shown(created, QStringLiteral("password-assistant:open")));
        retype(tvmtest::byKey<QLineEdit>(created, QStringLiteral("identity:name-input")),
               QStringLiteral("Id"));
        // The name is filled in, so what stops the form here is the empty number. Its message
        // stands under "passphrase", although the input's key says number.
        QVERIFY(!tvmtest::finish(created->submit()));
        QCOMPARE(created->errors().value(QStringLiteral("passphrase")),
                 QStringLiteral("is required"));
        // Letters and hyphens are kept here, unlike in the number cells of a card or a bank
        // account.
        retype(tvmtest::byKey<QLineEdit>(created, QStringLiteral("identity:number-input")),
               QStringLiteral("AB-12"));
        const auto *record = submittedRecord<IdentityFormRecord>(created);
        QVERIFY(record);
        QCOMPARE(record->idKind, IdentityKind::personalIdNumber);
        QCOMPARE(record->passphrase, QStringLiteral("AB-12"));
        // A place that was never filled in is nullopt, where the card and bank forms hand over
        // empty texts.
        QVERIFY(!record->issuePlace);
        QVERIFY(!record->issueDate && !record->expiryDate);

        // The second half opens a stored passport for editing. The call to shownForm below
        // replaces the scope, so the first form and its record are done with by then.
        const SecretData passport = SecretFormFixture::stored(
            SecretType::identity,
            Secret_Identity{
                IdentityKind::passport, "P1", std::nullopt, std::nullopt, std::nullopt, {}});
        auto *edited =
            shownForm<IdentityForm>(_f.contextFor(SecretType::identity, passport, false), scope);
        QVERIFY(!edited->findChild<QWidget *>(QStringLiteral("password-assistant:open")));
        // Selecting the personal number during an edit does not bring the assistant in, although a
        // new form with the same kind has it.
        tvmtest::byKey<IdentityDropDown>(edited, QStringLiteral("identity:kind-input"))
            ->setSelected(IdentityKind::personalIdNumber);
        QVERIFY(!edited->findChild<QWidget *>(QStringLiteral("password-assistant:open")));
        // The changed kind still reaches the record; the missing assistant does not hold the
        // choice back.
        record = submittedRecord<IdentityFormRecord>(edited);
        QVERIFY(record);
        QCOMPARE(record->idKind, IdentityKind::personalIdNumber);
    }

    // Reached with Tab in the edit form, the kind drop-down's focus ring
    // stands inside its cell, clear of the cell's frame, as the ring of
    // every other control in a cell does.
    void theKindRingStaysInsideItsCell() {
        // The ring is one shared object, reached through instance(), and has to be installed
        // before the focus moves.
        FocusRing::install();
        const SecretData passport = SecretFormFixture::stored(
            SecretType::identity,
            Secret_Identity{
                IdentityKind::passport, "P1", std::nullopt, std::nullopt, std::nullopt, {}});
        std::unique_ptr<UserScope> scope;
        auto *form =
            shownForm<IdentityForm>(_f.contextFor(SecretType::identity, passport, false), scope);
        auto *name = tvmtest::byKey<QLineEdit>(form, QStringLiteral("identity:name-input"));
        // The walk starts in the name cell with the reason Tab gives, and a real Tab key then
        // moves on, so the kind is reached as a person at the keyboard would reach it.
        name->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(name->hasFocus());
        QTest::keyClick(name, Qt::Key_Tab);
        auto *kind = tvmtest::byKey<IdentityDropDown>(form, QStringLiteral("identity:kind-input"));
        // The ring goes round the inner drop-down, not round the identity widget that holds it.
        // The wait lets the ring follow the focus before it is measured.
        QTRY_COMPARE(FocusRing::instance()->target(), kind->dropDown());
        auto *cell = tvmtest::byKey<FormCell>(form, QStringLiteral("idKind-cell"));
        // The room inside the cell is the decoration's box less the side width on all four edges.
        // For example, with a width of 2, a box 100 by 40 at (10, 10) leaves 96 by 36 at (12, 12).
        // Global coordinates are used because ring and cell may have different parents.
        const int side = int(FormCellDecoration::sideWidth);
        const QRect inner =
            QRect(cell->decoration()->mapToGlobal(QPoint()), cell->decoration()->size())
                .adjusted(side, side, -side, -side);
        // The whole ring, the control and the room round it, as drawn.
        const QRect drawn = tvmtest::globalBox(FocusRing::instance()->frame());
        // Two checks are needed. The drawn box must first equal the box worked out from the
        // control and the ring's margin, since a ring cut short would fit anywhere.
        const QRect ring = tvmtest::wholeRing(kind->dropDown(), FocusRing::margin);
        QVERIFY2(drawn == ring, qPrintable(tvmtest::boxText(drawn) + QStringLiteral(" of ") +
                                           tvmtest::boxText(ring)));
        // QRect::contains also accepts a ring that touches the inner edge; only one that reaches
        // over the frame's width fails.
        QVERIFY2(inner.contains(ring), qPrintable(tvmtest::boxText(ring) + QStringLiteral(" in ") +
                                                  tvmtest::boxText(inner)));
    }

    // A picked day is stored as midnight UTC and shows as that day in any
    // zone; the identity's days are shown and copied whole, the card's
    // expiry as year and month.
    void daysAcrossZones_data() {
        // One zone lies east of UTC and one west, because a slip by a day shows on different
        // sides. Midnight UTC of 15 March 2027 is 17:00 on 14 March in Los Angeles, so reading in
        // local time would show the 14th. Local midnight of that day in Auckland is 11:00 UTC on
        // the 14th, so storing local time would lose a day.
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("Auckland") << QByteArray("Pacific/Auckland");
        QTest::newRow("Los Angeles") << QByteArray("America/Los_Angeles");
    }
    void daysAcrossZones() {
        QFETCH(QByteArray, zone);
        // Set before any form is built and held to the end of the function, so that picking,
        // saving and viewing all happen in the zone of the row.
        const TimeZone here(zone);
        std::unique_ptr<UserScope> scope;
        auto *form = shownForm<IdentityForm>(
            _f.contextFor(SecretType::identity, std::nullopt, false), scope);
        form->setLocale(QLocale(QStringLiteral("en_US")));
        auto *cell = tvmtest::byKey<DateTimeFormCell>(form, QStringLiteral("issueDate-cell"));
        // The day goes in as a date, without a typed text, so that this part depends on the zone
        // and not on how a text is read.
        cell->dateField()->pick(QDate(2027, 3, 15));
        retype(tvmtest::byKey<QLineEdit>(form, QStringLiteral("identity:name-input")),
               QStringLiteral("Day"));
        retype(tvmtest::byKey<QLineEdit>(form, QStringLiteral("identity:number-input")),
               QStringLiteral("1"));
        const auto *record = submittedRecord<IdentityFormRecord>(form);
        QVERIFY(record && record->issueDate);
        // Turns the record into a secret by the conversion for new entries. The result serves
        // twice: its stored text is compared here, and the view below is opened with it, so the
        // day makes the whole round trip.
        const Secret saved = FormRecordConversion::newSecret(*record);
        QCOMPARE(saved.as<Secret_Identity>()->issueDate,
                 std::optional<QString>(QStringLiteral("2027-03-15T00:00:00.000Z")));

        // From here on the same secret is viewed. The replaced scope ends the edit form, so its
        // cells are not used again.
        SecretData stored = SecretFormFixture::stored(SecretType::identity, saved);
        const auto viewContext = _f.contextFor(SecretType::identity, stored, true);
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        auto *view = shownForm<IdentityForm>(viewContext, scope);
        auto *shown = tvmtest::byKey<DateTimeFormCell>(view, QStringLiteral("issueDate-cell"));
        // The stored midnight shows as the picked day, month first under en_US, in both zones.
        QCOMPARE(shown->dateField()->text(), QStringLiteral("3/15/2027"));
        QMenu *menu = openMenu(shown);
        QVERIFY(menu);
        // The copied text is the one shown, not the stored timestamp. The clipboard is polled
        // because the copy need not arrive at once.
        menu->findChild<QAction *>(QStringLiteral("view-secret:copy-value"))->trigger();
        closeMenu();
        QTRY_COMPARE(AppClipboard::instance().getText(), QStringLiteral("3/15/2027"));

        // The card gets the very timestamp that the identity was saved with, so the difference in
        // what is shown comes from the cell and not from the value.
        const SecretData card = SecretFormFixture::stored(
            SecretType::card, Secret_Card{"4111",
                                          QStringLiteral("2027-03-15T00:00:00.000Z"),
                                          "1",
                                          std::nullopt,
                                          std::nullopt,
                                          {}});
        auto *cardView = shownForm<CardForm>(_f.contextFor(SecretType::card, card, true), scope);
        auto *expiry = tvmtest::byKey<DateTimeFormCell>(cardView, QStringLiteral("expiry-cell"));
        // Only month and year appear: the day is in the stored value, but an expiry leaves it out,
        // both in the cell and in the copy.
        QCOMPARE(expiry->dateField()->text(), QStringLiteral("3/2027"));
        menu = openMenu(expiry);
        QVERIFY(menu);
        menu->findChild<QAction *>(QStringLiteral("view-secret:copy-value"))->trigger();
        closeMenu();
        QTRY_COMPARE(AppClipboard::instance().getText(), QStringLiteral("3/2027"));

        // Tab from the CVV reaches the viewed expiry, whose menu opens with
        // the menu key.
        scope->activateWindow();
        // Keyboard focus is given only in an active window, so without this wait the focus checks
        // below could fail for reasons that have nothing to do with the form.
        QVERIFY(QTest::qWaitForWindowActive(scope.get()));
        auto *cvv = tvmtest::byKey<QLineEdit>(cardView, QStringLiteral("card:cvv-input"));
        cvv->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(cvv->hasFocus());
        QTest::keyClick(cvv, Qt::Key_Tab);
        QTRY_VERIFY(expiry->dateField()->hasFocus());
        // The key goes to the date field, which has the focus, and the menu must hold the same
        // copy action as the one opened with the mouse.
        QTest::keyClick(expiry->dateField(), Qt::Key_Menu);
        QTRY_VERIFY(AppMenu::shownMenu() && AppMenu::shownMenu()->isVisible());
        QVERIFY(AppMenu::shownMenu()->findChild<QAction *>(QStringLiteral("view-secret:copy-value")));
        closeMenu();
        // Gives back the default locale that was changed for the two viewed forms; the zone goes
        // back by itself when "here" is destroyed.
        QLocale::setDefault(QLocale::c());
    }

    // --- one-time password -------------------------------------------------

    void totpCode() {
        const SecretData stored = SecretFormFixture::stored(
            SecretType::totp,
            Secret_Totp{6, 30, "Issuer", "ada", otpUrl, QString("JBFHX9CSUMMI2IFV"), {}});
        std::unique_ptr<UserScope> scope;
        auto *form = shownForm<TotpForm>(_f.contextFor(SecretType::totp, stored, true), scope);
        auto *cell = tvmtest::byKey<TotpCodeFormCell>(form, QStringLiteral("code-cell"));
        // The code is not there as soon as the form is shown, so the test waits up to ten seconds
        // for the first state.
        QTRY_VERIFY_WITH_TIMEOUT(cell->totpCode()->state().has_value(), 10000);
        // The label may part the digits with spaces for reading. They are removed before counting,
        // so that six means six digits.
        const QString code = cell->totpCode()->codeLabel()->text().remove(u' ');
        QCOMPARE(code.size(), 6);
        QVERIFY(code.toInt() >= 0);
        // lastCode() must agree with the state behind the label.
        QCOMPARE(cell->lastCode(), std::optional<QString>(cell->totpCode()->state()->code));
        QVERIFY(cell->totpCode()->countdown());
        // The remaining time lies above zero and at most at 30, the period given in the stored
        // entry.
        QVERIFY(cell->totpCode()->countdown()->remaining() > 0);
        QVERIFY(cell->totpCode()->countdown()->remaining() <= 30);

        // The menu's copy clears after the account's clipboard time-out.
        ClipboardTimeout &timeout = _f.core.user->preferences().security().clipboardTimeout();
        // A time-out of one second lets the clearing be seen within the test. The change goes
        // through the account's preferences and is waited for, so that it holds before anything is
        // copied.
        tvmtest::finish(timeout.changeTimeout(_f.core.user->address(), 1));
        // Back to the default whatever happens here, for the tests after.
        const auto restore = qScopeGuard([&timeout, this] {
            tvmtest::finish(
                timeout.changeTimeout(_f.core.user->address(), ClipboardTimeout::defaultSeconds));
        });
        // Emptied first, so that the wait for a non-empty clipboard below can only end with this
        // copy.
        AppClipboard::instance().clear();
        QMenu *menu = openMenu(cell);
        QVERIFY(menu);
        QAction *copy = menu->findChild<QAction *>(QStringLiteral("view-secret:copy-value"));
        QVERIFY(copy);
        QCOMPARE(copy->text(), QStringLiteral("Copy value"));
        copy->trigger();
        closeMenu();
        QTRY_VERIFY(!AppClipboard::instance().getText().isEmpty());
        // The code shown (it may have turned over since it was read above).
        QCOMPARE(AppClipboard::instance().getText().size(), 6);
        // The clipboard must become empty by itself. The limit of 20 seconds is far above the one
        // second set, which leaves room for a slow machine; the wait ends as soon as the text is
        // gone.
        QTRY_COMPARE_WITH_TIMEOUT(AppClipboard::instance().getText(), QString(), 20000);
    }

    // Opened from another folder, the edit is saved into the authenticator
    // folder with the stored key and no URL; the name is checked there.
    void totpEditGoesToTheAuthenticator() {
        // A copy of the folder's summary is kept, to place the note in that folder now and to
        // compare the record's folder at the end.
        const Summary authenticator = *_f.core.user->folders().authenticator();
        _f.createInCore(authenticator, SecretType::note, QStringLiteral("Taken there"),
                        Secret_Note{QStringLiteral("x"), {}});
        // The entry has both the URL and the key, so the checks at the end show which of them an
        // edit carries on.
        const SecretData stored = SecretFormFixture::stored(
            SecretType::totp,
            Secret_Totp{6, 30, "Issuer", "ada", otpUrl, QString("JBFHX9CSUMMI2IFV"), {}},
            QStringLiteral("Code"));
        std::unique_ptr<UserScope> scope;
        auto *form = shownForm<TotpForm>(_f.contextFor(SecretType::totp, stored, false), scope);
        // The folder cannot be chosen in this form, which fits the rule that the edit ends up in
        // the authenticator folder.
        QVERIFY(!form->findChild<QWidget *>(QStringLiteral("totp:folder-input")));
        QVERIFY(tvmtest::shown(form, QStringLiteral("form-submit")));
        auto *name = tvmtest::byKey<QLineEdit>(form, QStringLiteral("name-input"));
        retype(name, QStringLiteral("Taken there"));
        // The name is taken by a note, not by another one-time password, so the check goes across
        // types within the folder. Its answer comes later than the typing and is polled both
        // times.
        QTRY_VERIFY(!form->nameAvailable());
        retype(name, QStringLiteral("Renamed"));
        QTRY_VERIFY(form->nameAvailable());
        // The issuer may not be cleared. The form is refused with a message and stays open to be
        // mended, and the same form is submitted again below.
        retype(tvmtest::byKey<QLineEdit>(form, QStringLiteral("totp:issuer-input")),
               QStringLiteral(""));
        QVERIFY(!tvmtest::finish(form->submit()));
        QCOMPARE(form->errors().value(QStringLiteral("issuer")), QStringLiteral("is required"));
        retype(tvmtest::byKey<QLineEdit>(form, QStringLiteral("totp:issuer-input")),
               QStringLiteral("New issuer"));
        const auto *record = submittedRecord<TotpFormRecord>(form);
        QVERIFY(record);
        // The record names the authenticator folder, whatever folder the context was opened with.
        QCOMPARE(record->folder.id, authenticator.id);
        QCOMPARE(record->secretKey, std::optional<QString>(QStringLiteral("JBFHX9CSUMMI2IFV")));
        // The URL still holds the old issuer, so it is left out and the record relies on the key
        // with the edited texts.
        QVERIFY(!record->url);
        QCOMPARE(record->issuer, QStringLiteral("New issuer"));
    }

    // Without a stored entry there is no key: no Save, and a submission
    // (Enter in a cell) hands nothing over.
    void totpNewHasNoSave() {
        // The context is not const because its user is taken away further down, after the form has
        // been built from it.
        SecretFormContext c = _f.contextFor(SecretType::totp, std::nullopt, false);
        std::unique_ptr<UserScope> scope;
        auto *form = shownForm<TotpForm>(c, scope);
        QVERIFY(!form->findChild<QWidget *>(QStringLiteral("form-submit")));
        // All three texts are filled in, so the refusal below cannot come from an empty cell; what
        // is lacking is the key.
        retype(tvmtest::byKey<QLineEdit>(form, QStringLiteral("name-input")), QStringLiteral("N"));
        retype(tvmtest::byKey<QLineEdit>(form, QStringLiteral("totp:account-input")),
               QStringLiteral("a"));
        retype(tvmtest::byKey<QLineEdit>(form, QStringLiteral("totp:issuer-input")),
               QStringLiteral("i"));
        QVERIFY(!tvmtest::finish(form->submit()));
        QVERIFY(!_f.submitted);

        // No authenticator folder: the folder it was opened with.
        c.user = nullptr;
        // savedIn() works on the context alone, without a form. With no user to ask for an
        // authenticator folder it falls back to the context's own folder.
        QCOMPARE(TotpForm::savedIn(c).id, _f.defaultFolder().id);
    }

    // --- PEM and file ------------------------------------------------------

    void pem() {
        std::unique_ptr<UserScope> scope;
        auto *form = shownForm<PemForm>(_f.contextFor(SecretType::pem, std::nullopt, false), scope);
        // The notice belongs to the new form; viewCells lists it as absent when a stored entry is
        // viewed.
        QVERIFY(tvmtest::shown(form, QStringLiteral("pem:notice")));
        retype(tvmtest::byKey<QLineEdit>(form, QStringLiteral("pem:name-input")),
               QStringLiteral("Cert"));
        // The key leads to the field round the editor. Text is put in through the inner
        // QPlainTextEdit, which holds the cursor.
        QPlainTextEdit *text =
            tvmtest::byKey<MultilineTextField>(form, QStringLiteral("pem:text-input"))->editor();
        text->setFocus();
        // Spaces and a line break alone count as no text: the form answers "is required", although
        // the editor is not empty.
        text->insertPlainText(QStringLiteral("  \n "));
        QVERIFY(!tvmtest::finish(form->submit()));
        QCOMPARE(form->errors().value(QStringLiteral("text")), QStringLiteral("is required"));
        // Not parsed: any text is kept as typed.
        QTest::keyClicks(text, QStringLiteral("not a certificate"));
        // Trimming serves only the check for emptiness. The blanks put in before are still in the
        // record, in front of the words typed after them.
        const auto *record = submittedRecord<PemFormRecord>(form);
        QVERIFY(record);
        QCOMPARE(record->text, QStringLiteral("  \n not a certificate"));

        const SecretData stored = SecretFormFixture::stored(
            SecretType::pem, Secret_Pem{QStringLiteral("-----BEGIN X-----"), 1, {}});
        auto *view = shownForm<PemForm>(_f.contextFor(SecretType::pem, stored, true), scope);
        // A viewed PEM text starts out hidden, like the values of viewed credentials.
        QVERIFY(tvmtest::byKey<MultiLineFormCell>(view, QStringLiteral("pem:text-field"))
                    ->isObscured());
    }

    void fileRequiredAndKept() {
        std::unique_ptr<UserScope> scope;
        auto *form =
            shownForm<FileForm>(_f.contextFor(SecretType::file, std::nullopt, false), scope);
        retype(tvmtest::byKey<QLineEdit>(form, QStringLiteral("file:name-input")),
               QStringLiteral("Scan"));
        // A name without a chosen file is not enough; the message stands under "file".
        QVERIFY(!tvmtest::finish(form->submit()));
        QCOMPARE(form->errors().value(QStringLiteral("file")), QStringLiteral("is required"));

        const SecretData stored = SecretFormFixture::stored(
            SecretType::file,
            Secret_File{"scan.pdf", "application/pdf", QByteArray(32, '\1'), 3, std::nullopt, {}});
        // An edit needs no new file. With nothing picked, the form submits at once and the record
        // carries the stored file name.
        auto *edit = shownForm<FileForm>(_f.contextFor(SecretType::file, stored, false), scope);
        const auto *record = submittedRecord<FileFormRecord>(edit);
        QVERIFY(record);
        QCOMPARE(record->file, QStringLiteral("scan.pdf"));
    }

    // Only the first row counts as an image that can be previewed. SVG is left out although its
    // type begins with "image/", and so is PNG in capitals, so the type is compared exactly as
    // written.
    void fileMenu_data() {
        QTest::addColumn<QString>("mime");
        QTest::addColumn<bool>("image");
        QTest::newRow("png") << "image/png" << true;
        QTest::newRow("svg") << "image/svg+xml" << false;
        QTest::newRow("capitals") << "IMAGE/PNG" << false;
        QTest::newRow("pdf") << "application/pdf" << false;
    }
    void fileMenu() {
        QFETCH(QString, mime);
        QFETCH(bool, image);
        const Secret_File file{"scan", mime, QByteArray(2, '\xab'), 3, std::nullopt, {}};
        const SecretData stored = SecretFormFixture::stored(SecretType::file, file);
        SecretFormContext c = _f.contextFor(SecretType::file, stored, true);
        // The menu's file details come through the context, made from the same file as the stored
        // secret so that both agree.
        c.fileMeta = FileMetaData::fromFile(file);
        // The callback counts through a reference. The counter is declared before the scope, so it
        // outlives the form that may call it.
        int previews = 0;
        c.onPreview = [&previews] { ++previews; };
        std::unique_ptr<UserScope> scope;
        auto *form = shownForm<FileForm>(c, scope);
        AppClipboard::instance().setText(QString());
        QMenu *menu = openMenu(tvmtest::byKey<FileFormCell>(form, QStringLiteral("file-cell")));
        QVERIFY(menu);
        // The entries in the order the menu must have them. The image entry stands between the
        // checksum and the file details, so it is added before the last one.
        QStringList expected{"view-secret:file-download", "view-secret:copy-name",
                             "view-secret:file-copy-checksum"};
        if (image)
            expected << "view-secret:file-view-image";
        expected << "view-secret:file-get-info";
        QCOMPARE(actionKeys(menu), expected);
        menu->findChild<QAction *>(QStringLiteral("view-secret:copy-name"))->trigger();
        closeMenu();
        QTRY_COMPARE(AppClipboard::instance().getText(), QStringLiteral("scan"));
        if (image) {
            // The first menu was closed after the name was copied, so the second action needs a
            // menu opened afresh.
            menu = openMenu(tvmtest::byKey<FileFormCell>(form, QStringLiteral("file-cell")));
            QVERIFY(menu);
            menu->findChild<QAction *>(QStringLiteral("view-secret:file-view-image"))->trigger();
            closeMenu();
        }
        // For an image the wait lets the callback arrive. For the other rows the count must still
        // be zero, since copying the name does not open a preview.
        QTRY_COMPARE(previews, image ? 1 : 0);
    }

    // --- credentials -------------------------------------------------------

    void credentialsRows() {
        std::unique_ptr<UserScope> scope;
        auto *form =
            shownForm<CredentialsForm>(_f.contextFor(SecretType::list, std::nullopt, false), scope);
        // Looks the input up by key on each call and keeps no pointer, because adding or removing
        // a row changes which widget answers to a number.
        const auto line = [&](const QString &key) {
            return tvmtest::byKey<QLineEdit>(form, QStringLiteral("list:") + key);
        };
        // Counts the Delete buttons by the end of their names, whatever row they belong to.
        const auto deletes = [&] {
            int count = 0;
            for (QPushButton *button : form->findChildren<QPushButton *>())
                if (button->objectName().endsWith(QStringLiteral("-delete")))
                    ++count;
            return count;
        };
        // A new form opens with one empty row and no Delete button, since the only row cannot be
        // removed.
        QCOMPARE(form->credentialsList()->credentials().size(), size_t(1));
        QCOMPARE(deletes(), 0);
        retype(line(QStringLiteral("credentials_0_name-input")), QStringLiteral("user"));
        retype(line(QStringLiteral("credentials_0_pass-input")), QStringLiteral("ada"));

        // A new row goes to the top, and the typed row moves under it.
        QTest::mouseClick(tvmtest::byKey<QPushButton>(form, QStringLiteral("list:add-credentials")),
                          Qt::LeftButton);
        // With a second row both rows get a Delete button, so the count goes from 0 to 2 and never
        // rests at 1.
        QTRY_COMPARE(deletes(), 2);
        QCOMPARE(line(QStringLiteral("credentials_0_name-input"))->text(), QString());
        QCOMPARE(line(QStringLiteral("credentials_1_name-input"))->text(), QStringLiteral("user"));
        QCOMPARE(line(QStringLiteral("credentials_1_pass-input"))->text(), QStringLiteral("ada"));
        retype(line(QStringLiteral("credentials_0_name-input")), QStringLiteral("pin"));
        retype(line(QStringLiteral("credentials_0_pass-input")), QStringLiteral("1234"));

        // Removing the new row keeps the other as typed.
        QTest::mouseClick(
            tvmtest::byKey<QPushButton>(form, QStringLiteral("list:credentials_0-delete")),
            Qt::LeftButton);
        // Back at one row the remaining Delete button goes as well. The row that had number 1
        // takes number 0 again with its texts.
        QTRY_COMPARE(deletes(), 0);
        QCOMPARE(line(QStringLiteral("credentials_0_name-input"))->text(), QStringLiteral("user"));
        QCOMPARE(line(QStringLiteral("credentials_0_pass-input"))->text(), QStringLiteral("ada"));
        QVERIFY(!form->findChild<QLineEdit *>(QStringLiteral("list:credentials_1_name-input")));

        retype(tvmtest::byKey<QLineEdit>(form, QStringLiteral("list:name-input")),
               QStringLiteral("Logins"));
        const auto *record = submittedRecord<CredentialsFormRecord>(form);
        QVERIFY(record);
        // Only the remaining row is handed over; nothing of the removed "pin" is left in the
        // record.
        QCOMPARE(record->values.size(), size_t(1));
        QCOMPARE(record->values[0].name, QStringLiteral("user"));
        QCOMPARE(record->values[0].value, QStringLiteral("ada"));
    }

    // Rows built anew, after "Add credentials" or a row's Delete, keep their
    // place in Tab order: Tab goes once through the form, top to bottom.
    void credentialsRowsKeepTabOrder_data() {
        // The key names the button that is pressed, and the row count the test expects is worked
        // out from its ending.
        QTest::addColumn<QString>("key");
        // The rows' controls and what follows them.
        QTest::addColumn<QStringList>("reached");
        // Two stored rows and the new one make three, numbered 0 to 2. The first and last inputs
        // of the rows stand for those between, and "secret:verify" for what follows the rows.
        QTest::newRow("added") << "list:add-credentials"
                               << QStringList{"list:credentials_0_name-input",
                                              "list:credentials_2_pass-input", "secret:verify"};
        // One of the two stored rows is left and takes number 0, so both of its inputs are named.
        QTest::newRow("removed") << "list:credentials_0-delete"
                                 << QStringList{"list:credentials_0_name-input",
                                                "list:credentials_0_pass-input", "secret:verify"};
    }
    void credentialsRowsKeepTabOrder() {
        QFETCH(QString, key);
        std::unique_ptr<UserScope> scope;
        SecretData stored = tvmtest::SecretFormFixture::stored(
            SecretType::list, Secret_List{{Credential{"k1", "v1"}, Credential{"k2", "v2"}}, {}});
        auto *form =
            shownForm<CredentialsForm>(_f.contextFor(SecretType::list, stored, false), scope);
        scope->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(scope.get()));
        auto *button = tvmtest::byKey<QPushButton>(form, key);
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        // Space presses the focused button. From two stored rows, Delete leads to 1 and adding to
        // 3.
        QTRY_COMPARE(form->credentialsList()->credentials().size(),
                     size_t(key.endsWith(QStringLiteral("delete")) ? 1 : 3));
        // The rows built anew show a turn later.
        QFETCH(QStringList, reached);
        for (const QString &control : reached)
            QTRY_VERIFY2(tvmtest::shown(form, control), qPrintable(control));
        // Walks with Tab from the folder drop-down and gives back the controls reached.
        const QStringList walk = tvmtest::tabWalk(
            form, tvmtest::byKey<QWidget>(form, QStringLiteral("folder-drop-down")));
        // A walk that ends with an "above: " entry fails, and the whole walk is printed. Then each
        // expected control must be in it: a row built anew that was left out of the Tab order
        // would be missing here.
        QVERIFY2(!walk.last().startsWith(QStringLiteral("above: ")), qPrintable(walk.join(u' ')));
        for (const QString &control : reached)
            QVERIFY2(walk.contains(control),
                     qPrintable(control + QStringLiteral(" not in ") + walk.join(u' ')));
    }

    // "Add credentials" pressed from the keyboard: the new row takes the
    // typing.
    void anAddedCredentialTakesTheKeyboard() {
        const SecretData stored = SecretFormFixture::stored(
            SecretType::list, Secret_List{{Credential{"user", "ada"}}, {}});
        std::unique_ptr<UserScope> scope;
        auto *form =
            shownForm<CredentialsForm>(_f.contextFor(SecretType::list, stored, false), scope);
        scope->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(scope.get()));
        const auto line = [&](const QString &key) {
            return tvmtest::byKey<QLineEdit>(form, QStringLiteral("list:") + key);
        };
        auto *add = tvmtest::byKey<QPushButton>(form, QStringLiteral("list:add-credentials"));
        add->setFocus();
        QTRY_VERIFY(add->hasFocus());
        QTest::keyClick(add, Qt::Key_Space);
        // The stored row has moved to number 1, which shows that the new row stands above it. Only
        // then is it worth asking where the focus is.
        QTRY_VERIFY(form->findChild<QLineEdit *>(QStringLiteral("list:credentials_1_name-input")));
        QTRY_COMPARE(QApplication::focusWidget(), line(QStringLiteral("credentials_0_name-input")));
        // The keys go to whatever has the focus, not to an input found by name, so the text
        // arrives in the new row only if the focus really moved there.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("pin"));
        QCOMPARE(line(QStringLiteral("credentials_0_name-input"))->text(), QStringLiteral("pin"));
    }

    void credentialKeys_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("message"); // on both rows; empty: accepted
        // Keys are compared with regard to case, so "Name" and "name" may stand side by side.
        QTest::newRow("case differs") << "Name"
                                      << "name"
                                      << "";
        QTest::newRow("same key") << "name"
                                  << "name"
                                  << "must be unique";
        // A space at the end makes a different key: the comparison for uniqueness does not trim.
        QTest::newRow("trailing space differs") << "name "
                                                << "name"
                                                << "";
        // Two blank keys are also equal, but each is reported as missing and not as repeated. A
        // single space does not count as a key.
        QTest::newRow("blank keys") << " "
                                    << " "
                                    << "is required";
    }
    void credentialKeys() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, message);
        // The stored keys differ, so any message after the retyping comes from the texts of the
        // row under test.
        const SecretData stored = SecretFormFixture::stored(
            SecretType::list, Secret_List{{Credential{"a", "1"}, Credential{"b", "2"}}, {}});
        std::unique_ptr<UserScope> scope;
        auto *form =
            shownForm<CredentialsForm>(_f.contextFor(SecretType::list, stored, false), scope);
        retype(tvmtest::byKey<QLineEdit>(form, QStringLiteral("list:credentials_0_name-input")),
               first);
        retype(tvmtest::byKey<QLineEdit>(form, QStringLiteral("list:credentials_1_name-input")),
               second);
        const bool accepted = tvmtest::finish(form->submit());
        QCOMPARE(accepted, message.isEmpty());
        // Both rows must carry the same message, not just the second of a pair. An input without a
        // message gives an empty text, so the accepted rows pass through the same loop.
        for (const char *field : {"credentials_0_name", "credentials_1_name"})
            QCOMPARE(form->errors().value(QString::fromLatin1(field)).value_or(QString()), message);
        // When accepted, both credentials are handed over; similar keys are not merged.
        if (accepted)
            QCOMPARE(_f.submitted->as<CredentialsFormRecord>()->values.size(), size_t(2));
    }

    void credentialsViewed() {
        // Stored out of order on purpose, with keys that differ only in case, so the order shown
        // tells how the view sorts.
        const SecretData stored = SecretFormFixture::stored(
            SecretType::list,
            Secret_List{{Credential{"b", "2"}, Credential{"A", "1"}, Credential{"a", "3"}}, {}});
        std::unique_ptr<UserScope> scope;
        auto *form =
            shownForm<CredentialsForm>(_f.contextFor(SecretType::list, stored, true), scope);
        QStringList labels;
        QList<PassphraseFormCell *> cells;
        for (int i = 0; i < 3; ++i) {
            auto *line = tvmtest::byKey<QLineEdit>(
                form, QStringLiteral("list:credentials_%1_pass-input").arg(i));
            auto *cell = qobject_cast<PassphraseFormCell *>(line->parentWidget());
            // The input may sit several widgets deep in its cell, so the search climbs until it
            // meets a passphrase cell. The cell is needed for its label and for its menu.
            for (QWidget *up = line; !cell && up; up = up->parentWidget())
                cell = qobject_cast<PassphraseFormCell *>(up);
            QVERIFY(cell);
            QVERIFY(cell->isObscured());
            labels << cell->labelText();
            cells << cell;
        }
        // Sorted without regard to case: plain character order would also put "A" first, but the
        // stored order would start with "b". The view sorts, while the stored list stays as it was
        // given.
        QCOMPARE(labels, (QStringList{"A", "a", "b"}));
        // The first cell is "A", stored second with the value 1, so "A=1" also shows that each
        // value moved along with its key.
        QMenu *menu = openMenu(cells[0]);
        QVERIFY(menu);
        menu->findChild<QAction *>(QStringLiteral("view-secret:copy-both"))->trigger();
        closeMenu();
        QTRY_COMPARE(AppClipboard::instance().getText(), QStringLiteral("A=1"));
        // The label alone can be copied too; for the last cell that is its key, without the value.
        menu = openMenu(cells[2]);
        QVERIFY(menu);
        menu->findChild<QAction *>(QStringLiteral("view-secret:copy-label"))->trigger();
        closeMenu();
        QTRY_COMPARE(AppClipboard::instance().getText(), QStringLiteral("b"));
    }
};

// The .moc file is included after this because the class with Q_OBJECT is declared in a .cpp file;
// without it the class would lack its meta-object code and not link.
TVM_TEST_MAIN(SecretTypeFormsTest)

} // namespace tst_secret_type_forms
#include "tst_secret_type_forms.moc"
