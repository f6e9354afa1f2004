// The login, password and note forms offscreen against the real core library
// in a fresh documents folder: the cells each mode shows, the checks a
// submission runs, the record it hands over, the name check that follows the
// folder cell, and an authenticator edit that keeps its code computable.
#include "Awaited.h"
#include "ModelTestSupport.h"
#include "SecretFormFixture.h"
#include "TestSupport.h"
#include "WidgetTestSupport.h"

#include "colors/Themes.h"
#include "controls/AppMenu.h"
#include "controls/CheckboxLabel.h"
#include "fakes/FakeAppNavigator.h"
#include "ffi/CoreLib.h"
#include "ffi/api/application/ApplicationImpl.h"
#include "ffi/api/user/AccountUserImpl.h"
#include "forms/FolderDropDown.h"
#include "forms/FormCell.h"
#include "forms/MultiLineFormCell.h"
#include "forms/MultilineTextField.h"
#include "forms/NameFormCell.h"
#include "forms/PassphraseFormCell.h"
#include "forms/SingleLineField.h"
#include "icons/AppTheme.h"
#include "model/CoreCalls.h"
#include "model/UserScope.h"
#include "model/user/User.h"
#include "secret_forms/FormRecordConversion.h"
#include "secret_forms/SecretAvailability.h"
#include "secret_forms/SecretFormKeys.h"
#include "secret_forms/fields/CustomField.h"
#include "secret_forms/forms/AccountForm.h"
#include "secret_forms/forms/NoteForm.h"
#include "secret_forms/forms/PasswordForm.h"
#include "secret_forms/forms/PemForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCoro/QCoroFuture>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

#include "TestEntries.h"

namespace tst_secret_forms {

namespace {

using tvmtest::awaited;
using tvmtest::retype;


// The keys of the shown menu's entries, in their order.
QStringList menuKeys() {
    // Callers wait until a menu is shown before they call this, because the shownMenu() pointer is
    // used unchecked. Leaving out separators means mid(0, 2) in the tests compares two real
    // entries, wherever the menu draws its lines.
    QStringList keys;
    for (const QAction *action : AppMenu::shownMenu()->actions())
        if (!action->isSeparator())
            keys << action->objectName();
    return keys;
}
} // namespace

// The tests share one fixture and one signed-up user, so what a test writes to the core library
// stays there for the tests after it. Qt Test runs the slots in the order they are declared, which
// makes that order part of the setup. The submitted record also lives in the fixture. No line here
// clears it, yet noteText expects it empty right after passwordFormRecord has filled it, so the
// tests rely on contextFor or host starting without one.
class SecretFormsTest : public QObject {
    Q_OBJECT

    tvmtest::SecretFormFixture _f;

    Summary defaultFolder() { return _f.defaultFolder(); }
    // An empty stored value opens a form for a new secret and a filled one shows an existing
    // secret. With readOnly true the form is the view, with false the edit.
    SecretFormContext contextFor(SecretType type, std::optional<SecretData> stored, bool readOnly) {
        return _f.contextFor(type, std::move(stored), readOnly);
    }
    // Gives the form back through a raw pointer and the scope through a unique_ptr. Each test
    // keeps the scope in a local for its whole body, so the form pointer must not be used beyond
    // it.
    template <typename Form>
    std::unique_ptr<UserScope> host(const SecretFormContext &c, Form **form) {
        return _f.host(c, form);
    }

    // Builds a login in memory and does not write it to the core library, so its random id matches
    // nothing stored there. The website and comment are passed through as they come, which lets a
    // test tell a missing value (nullopt) from an empty one. The password hunter2 is compared
    // literally in viewedValuesOpenTheirMenu, so the two have to change together.
    SecretData storedLogin(std::optional<QString> website, std::optional<QString> comment) {
        SecretData data;
        data.id = QUuid::createUuid();
        data.meta.kind = SecretType::account;
        data.meta.label = QStringLiteral("Mail");
        data.secret = Secret_Account{QStringLiteral("ada"), QStringLiteral("hunter2"), website,
                                     UserData{{}, comment, std::nullopt}};
        return data;
    }

    QUuid createInCore(const Summary &folder, SecretType kind, const QString &label,
                       const Secret &secret) {
        return _f.createInCore(folder, kind, label, secret);
    }

private Q_SLOTS:
    // Runs once before the tests. The theme is applied before a form is built, and the documents
    // folder is checked before the sign-up that writes to it.
    void initTestCase() {
        AppTheme::apply(QStringLiteral("light"), Themes::lightTheme());
        QVERIFY(_f.core.documents.isValid());
        _f.core.signUp(QStringLiteral("Secret forms"));
    }
    void cleanupTestCase() { _f.core.signOut(); }

    // --- the login form ---------------------------------------------------

    void loginViewCells_data() {
        QTest::addColumn<bool>("website");
        // A null QString and an empty one are different rows here: QString() becomes no comment at
        // all, while "" becomes a comment that is present but empty. Both must leave the cell out,
        // and so must a comment of nothing but white space such as " \n ".
        QTest::addColumn<QString>("stored"); // the comment; null: none
        QTest::addColumn<bool>("comment");
        QTest::newRow("neither") << false << QString() << false;
        QTest::newRow("comment only") << false << "note" << true;
        QTest::newRow("website only") << true << QString() << false;
        QTest::newRow("both") << true << "note" << true;
        QTest::newRow("empty comment") << false << "" << false;
        QTest::newRow("blank comment") << true << " \n " << false;
    }
    void loginViewCells() {
        QFETCH(bool, website);
        QFETCH(QString, stored);
        QFETCH(bool, comment);
        // isNull(), not isEmpty(), decides here. With isEmpty() the "empty comment" row would turn
        // into "neither" and the present but empty comment would go untested.
        const SecretData secret = storedLogin(
            website ? std::optional(QStringLiteral("https://example.com")) : std::nullopt,
            stored.isNull() ? std::nullopt : std::optional(stored));
        AccountForm *form = nullptr;
        const auto scope = host(contextFor(SecretType::account, secret, true), &form);
        // Looks the cell up without requiring it, since an absent cell is a valid answer in this
        // test.
        const auto shown = [&](const char *key) {
            return form->findChild<QWidget *>(QString::fromLatin1(key)) != nullptr;
        };
        QVERIFY(shown("login:username-input"));
        QVERIFY(shown("login:password-input"));
        QCOMPARE(shown("login:website-input"), website);
        QCOMPARE(shown("login:comment-input"), comment);
        // The folder, name, tags, edit actions and submit button belong to editing, so a read-only
        // form must not build them at all; a widget that was merely hidden would still be found
        // and fail these checks.
        QVERIFY(!shown("login:folder-input"));
        QVERIFY(!shown("login:name-input"));
        QVERIFY(!shown("login:tags-input"));
        QVERIFY(!shown("secret:edit-actions"));
        QVERIFY(!shown("form-submit"));
        // The cells run in the table's order.
        QStringList names;
        // findChildren walks the object tree, so names follows the order in which the cells stand
        // among their parents' children, not their position on screen. The filter keeps four known
        // cells, so another cell in the form does not disturb the comparison.
        for (FormCell *cell : form->findChildren<FormCell *>())
            if (cell->name() == QStringLiteral("account") ||
                cell->name() == QStringLiteral("passphrase") ||
                cell->name() == QStringLiteral("website") ||
                cell->name() == QStringLiteral("comment"))
                names << cell->name();
        QStringList expected{QStringLiteral("account"), QStringLiteral("passphrase")};
        if (website)
            expected << QStringLiteral("website");
        if (comment)
            expected << QStringLiteral("comment");
        QCOMPARE(names, expected);
    }

    void loginCreateStartsEmpty() {
        AccountForm *form = nullptr;
        const auto scope = host(contextFor(SecretType::account, std::nullopt, false), &form);
        auto *name = tvmtest::byKey<SingleLineField>(form, QStringLiteral("login:name-input"));
        // Focus may arrive only once events have been handled, so this retries instead of checking
        // once.
        QTRY_VERIFY(name->hasFocus());
        QCOMPARE(tvmtest::byKey<FolderDropDown>(form, QStringLiteral("login:folder-input"))
                     ->selected()
                     .id,
                 defaultFolder().id);
        QVERIFY(!tvmtest::byKey<QCheckBox>(form, QStringLiteral("secret:verify"))->isChecked());
        QVERIFY(form->tags().isEmpty());

        // Nothing typed: every required cell says so, and nothing is handed over.
        QVERIFY(!tvmtest::finish(form->submit()));
        QVERIFY(!_f.submitted);
        QCOMPARE(form->errors().value(QStringLiteral("name")), QStringLiteral("is required"));
        QCOMPARE(form->errors().value(QStringLiteral("account")), QStringLiteral("is required"));
        QCOMPARE(form->errors().value(QStringLiteral("passphrase")), QStringLiteral("is required"));
        // The website is optional: left empty, it gets no error, while the three cells above do.
        QVERIFY(!form->errors().value(QStringLiteral("website")));
    }

    // Tags typed but not yet chips are taken once, however many tries fail.
    void pendingTagsAreTakenOnce() {
        AccountForm *form = nullptr;
        const auto scope = host(contextFor(SecretType::account, std::nullopt, false), &form);
        // No Return is pressed, so "a, b" is still plain text in the input when the form is
        // submitted.
        QTest::keyClicks(tvmtest::byKey<QLineEdit>(form, QStringLiteral("login:tags-input")),
                         QStringLiteral("a, b"));
        // Two refused tries in a row, since the name, user name and password are still empty. If
        // each try added the pending text again, the record below could hold a and b more than
        // once; the exact comparison with {a, b} would catch that.
        QVERIFY(!tvmtest::finish(form->submit()));
        QVERIFY(!tvmtest::finish(form->submit()));
        QVERIFY(!_f.submitted);
        retype(tvmtest::byKey<SingleLineField>(form, QStringLiteral("login:name-input")),
               QStringLiteral("Bank"));
        retype(tvmtest::byKey<SingleLineField>(form, QStringLiteral("login:username-input")),
               QStringLiteral("ada"));
        retype(tvmtest::byKey<QLineEdit>(form, QStringLiteral("login:password-input")),
               QStringLiteral("pw"));
        tvmtest::finish(form->submit());
        QVERIFY(_f.submitted);
        QCOMPARE(_f.submitted->as<AccountFormRecord>()->tags,
                 (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    }

    // Tab reads a form in the order it stands, whatever was built later: the
    // chips of tags added, a field added, the actions last. Each stop lies
    // after the one before: further down, or further along the same line.
    void tabFollowsTheFormsOrder() {
        AccountForm *form = nullptr;
        const auto scope = host(contextFor(SecretType::account, std::nullopt, false), &form);
        // Adds a field after the form's own cells are built. Qt's default Tab order follows
        // creation, so without correction this field and the tag chips made below would come after
        // the submit button.
        form->addCustomField(
            CustomField::newCustomField(QStringLiteral("PIN"), FieldType::Password));
        auto *tags = tvmtest::byKey<QLineEdit>(form, QStringLiteral("login:tags-input"));
        tags->setFocus();
        QTest::keyClicks(tags, QStringLiteral("work, home"));
        // Return turns the typed text into two chips, work and home, whose delete buttons are Tab
        // stops of their own.
        QTest::keyClick(tags, Qt::Key_Return);
        // The chips and the added field may be built later, from the event loop. The walk must not
        // start before they exist, or it would miss them.
        QTRY_VERIFY(form->findChild<QWidget *>(QStringLiteral("delete-tag:work")));
        QTRY_VERIFY(form->findChild<QWidget *>(QStringLiteral("custom-field:0")));

        // From the form's first stop round to it again.
        QWidget *first = form->findChild<QWidget *>(QStringLiteral("folder-drop-down"));
        QVERIFY(first);
        // The walk asks QApplication for the focus widget, which needs an active window.
        form->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        first->setFocus(Qt::TabFocusReason);
        QList<QWidget *> stops{first};
        // The limit of 80 ends the walk if focus gets caught in a loop that never returns to the
        // first stop. Normally it ends when Tab comes back to the first stop or leaves the form.
        for (int i = 0; i < 80; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *at = QApplication::focusWidget();
            if (at == first || !form->isAncestorOf(at))
                break;
            stops << at;
        }
        QStringList names;
        for (const QWidget *stop : std::as_const(stops))
            names << stop->objectName();
        const QString walked = names.join(QStringLiteral(", "));
        // These two checks prove that the walk got as far as the chips and the submit button.
        // Without them, a walk that broke off early could pass the position checks below with few
        // stops. The joined names are printed on failure to show the path taken.
        QVERIFY2(names.contains(QStringLiteral("delete-tag:home")), qPrintable(walked));
        QVERIFY2(names.contains(QStringLiteral("form-submit")), qPrintable(walked));
        QVERIFY2(names.last() == QStringLiteral("form-submit"), qPrintable(walked));
        // Compares each stop with the one before it. Both rectangles are mapped into the form's
        // coordinates, because the stops may sit in different parents and their own positions
        // would not be comparable.
        for (qsizetype i = 1; i < stops.size(); ++i) {
            const QRect before(stops[i - 1]->mapTo(form, QPoint()), stops[i - 1]->size());
            const QRect after(stops[i]->mapTo(form, QPoint()), stops[i]->size());
            // The height the two stops have in common; it is negative when one lies wholly below
            // the other. With one spanning 100 to 129 and the next 105 to 124, it is 124 - 105 =
            // 19. With the next starting at 140, it is at most 129 - 140 = -11.
            const int shared =
                std::min(before.bottom(), after.bottom()) - std::max(before.top(), after.top());
            // Two stops share a line when they overlap by more than half the height of the lower
            // one. An overlap of 19 against a height of 20 passes, as 19 > 10, so widgets of
            // different heights centred on one line still count as neighbours and are compared
            // from left to right.
            const bool sameLine = shared > std::min(before.height(), after.height()) / 2;
            QVERIFY2(sameLine ? after.left() > before.left() : after.top() > before.top(),
                     qPrintable(names[i] + QStringLiteral(" before ") + names[i - 1] +
                                QStringLiteral(" in ") + walked));
        }
    }

    // Typed tags meet the chips as the chips meet each other, ignoring case:
    // "Work" typed beside the chip "work" is one tag, spelt as typed last.
    void pendingTagsMeetChipsIgnoringCase() {
        AccountForm *form = nullptr;
        const auto scope = host(contextFor(SecretType::account, std::nullopt, false), &form);
        auto *tags = tvmtest::byKey<QLineEdit>(form, QStringLiteral("login:tags-input"));
        tags->setFocus();
        QTest::keyClicks(tags, QStringLiteral("work"));
        QTest::keyClick(tags, Qt::Key_Return);
        // The chip has to exist and the input has to be empty before more is typed. Otherwise the
        // next keys would join the old text, and the test would not be matching typed tags against
        // a chip.
        QTRY_COMPARE(form->tags(), QStringList{QStringLiteral("work")});
        QTRY_VERIFY(tags->text().isEmpty());
        QTest::keyClicks(tags, QStringLiteral("Work, home, HOME"));
        retype(tvmtest::byKey<SingleLineField>(form, QStringLiteral("login:name-input")),
               QStringLiteral("Mail"));
        retype(tvmtest::byKey<SingleLineField>(form, QStringLiteral("login:username-input")),
               QStringLiteral("ada"));
        retype(tvmtest::byKey<QLineEdit>(form, QStringLiteral("login:password-input")),
               QStringLiteral("pw"));
        tvmtest::finish(form->submit());
        QVERIFY(_f.submitted);
        // The chip work and the typed Work, home and HOME come to two tags, each in the spelling
        // given last. The expected list has HOME before Work although Work was typed first, so the
        // order is part of what is compared.
        QCOMPARE(_f.submitted->as<AccountFormRecord>()->tags,
                 (std::vector<QString>{QStringLiteral("HOME"), QStringLiteral("Work")}));
    }

    void loginSubmitsItsRecord() {
        AccountForm *form = nullptr;
        const auto scope = host(contextFor(SecretType::account, std::nullopt, false), &form);
        // The spaces around the name are deliberate: the record below must carry " Bank " exactly
        // as typed, so trimming is not the form's job.
        retype(tvmtest::byKey<SingleLineField>(form, QStringLiteral("login:name-input")),
               QStringLiteral(" Bank "));
        retype(tvmtest::byKey<SingleLineField>(form, QStringLiteral("login:username-input")),
               QStringLiteral("ada"));
        retype(tvmtest::byKey<QLineEdit>(form, QStringLiteral("login:password-input")),
               QStringLiteral("pw"));
        auto *website =
            tvmtest::byKey<SingleLineField>(form, QStringLiteral("login:website-input"));

        // An address the core library refuses fails the submission.
        retype(website, QStringLiteral("not a web address"));
        QVERIFY(!tvmtest::finish(form->submit()));
        QVERIFY(!_f.submitted);
        QCOMPARE(form->errors().value(QStringLiteral("website")),
                 QStringLiteral("must be a valid URL"));

        retype(website, QStringLiteral("example.com"));
        // A tag typed but not turned into a chip, and the verify box ticked.
        QTest::keyClicks(tvmtest::byKey<QLineEdit>(form, QStringLiteral("login:tags-input")),
                         QStringLiteral("a, b"));
        auto *verify = tvmtest::byKey<QCheckBox>(form, QStringLiteral("secret:verify"));
        verify->click();
        // The click may reach the form's own state later than the box, so the test waits for
        // verify() before it submits; otherwise flags could still be 0.
        QTRY_VERIFY(form->verify());
        tvmtest::finish(form->submit());
        QVERIFY(_f.submitted);
        const auto *record = _f.submitted->as<AccountFormRecord>();
        QVERIFY(record);
        QCOMPARE(record->name, QStringLiteral(" Bank "));
        QCOMPARE(record->account, QStringLiteral("ada"));
        QCOMPARE(record->passphrase, QStringLiteral("pw"));
        QCOMPARE(record->website, std::optional<QString>(QStringLiteral("https://example.com")));
        QCOMPARE(record->tags, (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b")}));
        // The ticked verify box comes out as the value 1 in flags.
        QCOMPARE(record->flags, 1u);
        QCOMPARE(record->folder.id, defaultFolder().id);
        // A comment cell left untouched hands over no comment, not an empty string.
        QVERIFY(!record->userData.comment);
        // The website error from the refused try must be gone after a successful one.
        QVERIFY(form->errors().isEmpty());
    }

    void viewedPasswordShowsAndHides() {
        AccountForm *form = nullptr;
        const auto scope = host(
            contextFor(SecretType::account, storedLogin(std::nullopt, std::nullopt), true), &form);
        // The loop keeps the last passphrase cell it finds, which is enough while the viewed login
        // has a single one.
        PassphraseFormCell *cell = nullptr;
        for (PassphraseFormCell *found : form->findChildren<PassphraseFormCell *>())
            cell = found;
        QVERIFY(cell);
        QVERIFY(cell->isObscured());
        // A point near the cell's corner, sent to the cell itself. Clicks on the value inside it
        // are tested in viewedValuesOpenTheirMenu.
        const QPoint inside(4, 4);
        QTest::mouseClick(cell, Qt::LeftButton, {}, inside);
        QTRY_VERIFY(AppMenu::shownMenu());
        QVERIFY(
            AppMenu::shownMenu()->findChild<QAction *>(QStringLiteral("view-secret:copy-value")));
        // trigger() runs the action but does not close the menu as a real click would, so the menu
        // is hidden by hand.
        AppMenu::shownMenu()
            ->findChild<QAction *>(QStringLiteral("view-secret:show-value"))
            ->trigger();
        AppMenu::shownMenu()->hide();
        QTRY_VERIFY(!cell->isObscured());
        // Waits until the first menu is gone. Otherwise the check after the next click could be
        // met by the old menu, which offers to show the value and not to hide it.
        QTRY_VERIFY(!AppMenu::shownMenu());
        QTest::mouseClick(cell, Qt::LeftButton, {}, inside);
        QTRY_VERIFY(AppMenu::shownMenu());
        AppMenu::shownMenu()
            ->findChild<QAction *>(QStringLiteral("view-secret:hide-value"))
            ->trigger();
        AppMenu::shownMenu()->hide();
        QTRY_VERIFY(cell->isObscured());
        QTRY_VERIFY(!AppMenu::shownMenu());
    }

    // --- the password and note forms --------------------------------------

    void passwordFormRecord() {
        SecretData stored;
        stored.id = QUuid::createUuid();
        stored.meta.kind = SecretType::password;
        stored.meta.label = QStringLiteral("Wifi");
        // The stored flags are 3, but the record is expected to carry 1: the form opens with
        // verify on, and the record holds that bit without the other one that was stored.
        stored.meta.flags = 3;
        stored.meta.tags = {QStringLiteral("home")};
        stored.secret = Secret_Password{QStringLiteral("old"), std::nullopt, {}};
        PasswordForm *form = nullptr;
        const auto scope = host(contextFor(SecretType::password, stored, false), &form);
        QVERIFY(form->verify());
        // A password of nothing but spaces counts as missing, although the cell is not empty.
        retype(tvmtest::byKey<QLineEdit>(form, QStringLiteral("password:password-input")),
               QStringLiteral("   "));
        QVERIFY(!tvmtest::finish(form->submit()));
        QCOMPARE(form->errors().value(QStringLiteral("passphrase")), QStringLiteral("is required"));
        retype(tvmtest::byKey<QLineEdit>(form, QStringLiteral("password:password-input")),
               QStringLiteral("new"));
        tvmtest::finish(form->submit());
        QVERIFY(_f.submitted);
        const auto *record = _f.submitted->as<PasswordFormRecord>();
        QCOMPARE(record->password, QStringLiteral("new"));
        // The name and tags were never touched in the form, so the record must carry them over
        // from the stored secret.
        QCOMPARE(record->name, QStringLiteral("Wifi"));
        QCOMPARE(record->flags, 1u);
        QCOMPARE(record->tags, stored.meta.tags);
    }

    void noteText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("spaces only") << "   " << false;
        QTest::newRow("saved as typed") << " x " << true;
    }
    void noteText() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        NoteForm *form = nullptr;
        const auto scope = host(contextFor(SecretType::note, std::nullopt, false), &form);
        retype(tvmtest::byKey<SingleLineField>(form, QStringLiteral("note:name-input")),
               QStringLiteral("Door"));
        QPlainTextEdit *text =
            tvmtest::byKey<MultilineTextField>(form, QStringLiteral("note:text-input"))->editor();
        text->setFocus();
        QTest::keyClicks(text, typed);
        // The result is not checked here, because it depends on the row. The record and the error
        // below tell the two outcomes apart.
        tvmtest::finish(form->submit());
        // Spaces alone are refused as missing, but " x " is accepted and must keep both of its
        // spaces: the check ignores outer white space, while the saved text does not lose it.
        QCOMPARE(_f.submitted.has_value(), accepted);
        if (accepted)
            QCOMPARE(_f.submitted->as<NoteFormRecord>()->text, typed);
        else
            QCOMPARE(form->errors().value(QStringLiteral("text")), QStringLiteral("is required"));
    }

    void viewedNoteIsHidden() {
        SecretData stored;
        stored.id = QUuid::createUuid();
        stored.meta.kind = SecretType::note;
        stored.meta.label = QStringLiteral("Door");
        stored.secret = Secret_Note{QStringLiteral("1234"), {}};
        NoteForm *form = nullptr;
        const auto scope = host(contextFor(SecretType::note, stored, true), &form);
        // The cell is picked by name, so another multi-line cell in the form, such as a comment,
        // cannot be taken for the note's text.
        MultiLineFormCell *cell = nullptr;
        for (MultiLineFormCell *found : form->findChildren<MultiLineFormCell *>())
            if (found->name() == QStringLiteral("text"))
                cell = found;
        QVERIFY(cell);
        QVERIFY(cell->isObscured());
        // The stored note has no comment, so the view leaves the comment cell out.
        QVERIFY(!form->findChild<QWidget *>(QStringLiteral("note:comment-input")));
    }

    // The value itself opens its cell's menu: a tap, a right click, the menu
    // key and Shift+F10; Show value reveals it in place. The user name and
    // the password are Tab stops.
    void viewedValuesOpenTheirMenu() {
        AccountForm *form = nullptr;
        const auto scope = host(
            contextFor(SecretType::account, storedLogin(std::nullopt, std::nullopt), true), &form);
        // Key presses and focus changes below need an active window.
        scope->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(scope.get()));
        auto *user = tvmtest::byKey<QLineEdit>(form, QStringLiteral("login:username-input"));
        auto *password = tvmtest::byKey<QLineEdit>(form, QStringLiteral("login:password-input"));
        PassphraseFormCell *cell = nullptr;
        for (PassphraseFormCell *found : form->findChildren<PassphraseFormCell *>())
            cell = found;
        QVERIFY(cell);
        // Triggers an entry and hides the menu even when the entry is missing, so a failed check
        // does not leave a menu open. The result says whether the entry was there, and callers
        // must check it, as a missing key is otherwise silent.
        const auto chooseAndClose = [](const char *key) {
            QAction *action = AppMenu::shownMenu()->findChild<QAction *>(QString::fromLatin1(key));
            if (action)
                action->trigger();
            AppMenu::shownMenu()->hide();
            return action != nullptr;
        };

        QTest::mouseClick(password, Qt::LeftButton, {}, password->rect().center());
        QTRY_VERIFY(AppMenu::shownMenu() && AppMenu::shownMenu()->isVisible());
        // The order matters: copying comes first and revealing second, both while the value is
        // hidden.
        QCOMPARE(menuKeys().mid(0, 2), (QStringList{QStringLiteral("view-secret:copy-value"),
                                                    QStringLiteral("view-secret:show-value")}));
        QVERIFY(chooseAndClose("view-secret:show-value"));
        QTRY_VERIFY(!cell->isObscured());
        // Checks the entry as well as the cell: echo mode Normal and the plain password as display
        // text show that the value is revealed in place.
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        QCOMPARE(password->displayText(), QStringLiteral("hunter2"));
        QTRY_VERIFY(!AppMenu::shownMenu());

        // A right click gives the cell's menu, not the entry's own.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, password->rect().center(),
                                     password->mapToGlobal(password->rect().center()));
        QApplication::sendEvent(password, &rightClick);
        QTRY_VERIFY(AppMenu::shownMenu() && AppMenu::shownMenu()->isVisible());
        QVERIFY(
            AppMenu::shownMenu()->findChild<QAction *>(QStringLiteral("view-secret:copy-value")));
        // The value is revealed at this point, so the menu now has the hide entry in place of the
        // show entry.
        QVERIFY(chooseAndClose("view-secret:hide-value"));
        QTRY_VERIFY(cell->isObscured());
        QTRY_VERIFY(!AppMenu::shownMenu());

        // From the keyboard: Tab from the user name, then the menu keys. The
        // menus above were shown and closed without an event loop between,
        // which leaves the offscreen platform with no active window.
        scope->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(scope.get()));
        user->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(user->hasFocus());
        QTest::keyClick(user, Qt::Key_Tab);
        QTRY_VERIFY(password->hasFocus());
        // The line edit holds the focus, but the cell around it must report itself as focused too.
        QVERIFY(cell->isFocused());
        QTest::keyClick(password, Qt::Key_Menu);
        QTRY_VERIFY(AppMenu::shownMenu() && AppMenu::shownMenu()->isVisible());
        QVERIFY(chooseAndClose("view-secret:show-value"));
        QTRY_VERIFY(!cell->isObscured());
        QTRY_VERIFY(!AppMenu::shownMenu());
        // Focus is set again because the menu that just closed may not have given it back to the
        // password, and the next key press needs it there.
        password->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(password, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(AppMenu::shownMenu() && AppMenu::shownMenu()->isVisible());
        QVERIFY(chooseAndClose("view-secret:hide-value"));
        QTRY_VERIFY(cell->isObscured());
        QTRY_VERIFY(!AppMenu::shownMenu());
    }

    // A hidden note is revealed by a tap on its dots, and Tab reaches it.
    void viewedNoteIsRevealedFromItsValue() {
        SecretData stored;
        stored.id = QUuid::createUuid();
        stored.meta.kind = SecretType::note;
        stored.meta.label = QStringLiteral("Door");
        // Two lines, so the test also shows that revealing keeps the line break.
        stored.secret = Secret_Note{QStringLiteral("1234\n5678"), {}};
        NoteForm *form = nullptr;
        const auto scope = host(contextFor(SecretType::note, stored, true), &form);
        scope->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(scope.get()));
        MultiLineFormCell *cell = nullptr;
        for (MultiLineFormCell *found : form->findChildren<MultiLineFormCell *>())
            if (found->name() == QStringLiteral("text"))
                cell = found;
        QVERIFY(cell);
        // While hidden, the note shows a single-line mask in place of its editor, so the tap goes
        // to the mask.
        auto *mask = tvmtest::byKey<QLineEdit>(cell, QStringLiteral("mask"));
        QVERIFY(mask->isVisible());
        QTest::mouseClick(mask, Qt::LeftButton, {}, mask->rect().center());
        QTRY_VERIFY(AppMenu::shownMenu() && AppMenu::shownMenu()->isVisible());
        // The same order as on a single-line value: copy first.
        QCOMPARE(menuKeys().mid(0, 2), (QStringList{QStringLiteral("view-secret:copy-value"),
                                                    QStringLiteral("view-secret:show-value")}));
        AppMenu::shownMenu()
            ->findChild<QAction *>(QStringLiteral("view-secret:show-value"))
            ->trigger();
        AppMenu::shownMenu()->hide();
        QTRY_VERIFY(!cell->isObscured());
        QPlainTextEdit *editor = cell->textField()->editor();
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->toPlainText(), QStringLiteral("1234\n5678"));
        QTRY_VERIFY(!AppMenu::shownMenu());
        // The shown text is a Tab stop, and Tab leaves it again.
        QVERIFY(editor->focusPolicy() & Qt::TabFocus);
        editor->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(editor, Qt::Key_Tab);
        QTRY_VERIFY(!editor->hasFocus());
        // Unchanged text proves that Tab moved the focus and did not type a tab character into the
        // note.
        QCOMPARE(editor->toPlainText(), QStringLiteral("1234\n5678"));
    }

    // Tab in an edited comment moves on instead of typing a tab.
    void tabLeavesAMultiLineCell() {
        AccountForm *form = nullptr;
        const auto scope =
            host(contextFor(SecretType::account, storedLogin(std::nullopt, QStringLiteral("note")),
                            false),
                 &form);
        scope->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(scope.get()));
        QPlainTextEdit *comment =
            tvmtest::byKey<MultilineTextField>(form, QStringLiteral("login:comment-input"))
                ->editor();
        comment->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(comment->hasFocus());
        QTest::keyClick(comment, Qt::Key_Tab);
        QTRY_VERIFY(!comment->hasFocus());
        // The focus has left and the text is still "note", so no tab was typed on the way out.
        QCOMPARE(comment->toPlainText(), QStringLiteral("note"));

        // The certificate's text area too.
        PemForm *pem = nullptr;
        // The login's scope is still alive here, so this window has to be made active itself
        // before its text area can take the focus.
        const auto pemScope = host(contextFor(SecretType::pem, std::nullopt, false), &pem);
        pemScope->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(pemScope.get()));
        QPlainTextEdit *text =
            tvmtest::byKey<MultilineTextField>(pem, QStringLiteral("pem:text-input"))->editor();
        text->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(text->hasFocus());
        // The text need not be a valid certificate, since the form is never submitted.
        QTest::keyClicks(text, QStringLiteral("-----BEGIN"));
        QTest::keyClick(text, Qt::Key_Tab);
        QTRY_VERIFY(!text->hasFocus());
        QCOMPARE(text->toPlainText(), QStringLiteral("-----BEGIN"));
    }

    // --- the name check ---------------------------------------------------

    void nameFollowsTheFolderCell() {
        // This test needs the name Taken to be free in the default folder. The next test creates a
        // note of that name there, so swapping the two would break the first check below.
        const Summary a = defaultFolder();
        const Summary b = tvmtest::finish(_f.core.user->createFolder(QStringLiteral("B")));
        createInCore(b, SecretType::note, QStringLiteral("Taken"),
                     Secret_Note{QStringLiteral("x"), {}});

        // The check is a function of a name and a folder whose result is true when the name is
        // free.
        const SecretAvailabilityCheck check = checkNewSecretAvailability(*_f.core.user);
        QVERIFY(tvmtest::finish(check(QStringLiteral("Taken"), a)));
        // Spaces around a name do not make it a different one: "  Taken " is refused in folder B,
        // where Taken exists.
        QVERIFY(!tvmtest::finish(check(QStringLiteral("  Taken "), b)));

        NoteForm *form = nullptr;
        const auto scope = host(contextFor(SecretType::note, std::nullopt, false), &form);
        retype(tvmtest::byKey<SingleLineField>(form, QStringLiteral("note:name-input")),
               QStringLiteral("Taken"));
        QTRY_VERIFY(form->nameAvailable());
        QVERIFY(!form->errors().value(QStringLiteral("name")));
        // Only the folder changes here, not the name. The verdict must still turn, so a new choice
        // of folder has to start the check again by itself.
        tvmtest::byKey<FolderDropDown>(form, QStringLiteral("note:folder-input"))->setSelected(b);
        QTRY_VERIFY(!form->nameAvailable());
        QCOMPARE(form->errors().value(QStringLiteral("name")), QStringLiteral("is taken"));
        // Going back to the default folder must clear the refusal just as selecting B caused it.
        tvmtest::byKey<FolderDropDown>(form, QStringLiteral("note:folder-input"))->setSelected(a);
        QTRY_VERIFY(form->nameAvailable());

        // An edit leaves the secret's own name free.
        SecretData own;
        // Only the id is filled in, which is enough for the edit check to recognise the secret
        // that holds the name Mine. Another secret's name in the same folder, Taken, stays
        // refused.
        own.id = createInCore(b, SecretType::note, QStringLiteral("Mine"),
                              Secret_Note{QStringLiteral("y"), {}});
        QVERIFY(tvmtest::finish(
            checkEditSecretAvailability(*_f.core.user, own)(QStringLiteral("Mine"), b)));
        QVERIFY(!tvmtest::finish(
            checkEditSecretAvailability(*_f.core.user, own)(QStringLiteral("Taken"), b)));
    }

    // Enter pressed before the name check has answered waits for it: a
    // taken name typed over a free one is refused, and a free name typed
    // over a taken one is saved.
    void enterBeforeTheNameCheckAnswersWaitsForIt() {
        // Puts Taken into the default folder, where the form below starts.
        createInCore(defaultFolder(), SecretType::note, QStringLiteral("Taken"),
                     Secret_Note{QStringLiteral("x"), {}});
        NoteForm *form = nullptr;
        const auto scope = host(contextFor(SecretType::note, std::nullopt, false), &form);
        QPlainTextEdit *text =
            tvmtest::byKey<MultilineTextField>(form, QStringLiteral("note:text-input"))->editor();
        text->setFocus();
        // The note's text is filled in first, so the name is the one thing that can stop the
        // submission.
        QTest::keyClicks(text, QStringLiteral("y"));
        auto *name = tvmtest::byKey<SingleLineField>(form, QStringLiteral("note:name-input"));

        retype(name, QStringLiteral("Free"));
        // Waits for the answer for Free, so the form holds a positive result that is out of date
        // as soon as Taken is typed. Return follows at once; a submission that trusted the old
        // result would save the taken name.
        QTRY_VERIFY(form->nameAvailable());
        retype(name, QStringLiteral("Taken"));
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_COMPARE(form->errors().value(QStringLiteral("name")), QStringLiteral("is taken"));
        // The submission must have ended before the test can say that nothing was handed over;
        // until then a record could still arrive.
        QTRY_VERIFY(!form->isSubmitting());
        QVERIFY(!_f.submitted);

        // The reverse case: the form now holds a refusal for Taken, and Return comes before Free
        // has been checked. The submission must wait and go through, not fail on the old refusal.
        retype(name, QStringLiteral("Free"));
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_VERIFY(_f.submitted);
        QCOMPARE(_f.submitted->as<NoteFormRecord>()->name, QStringLiteral("Free"));
        QVERIFY(!form->errors().value(QStringLiteral("name")));
    }

    // An authenticator given a new issuer keeps what its code is computed from.
    void totpEditKeepsItsCode() {
        const Summary folder = defaultFolder();
        // Eight digits and a 60 second period differ from the usual 6 and 30, so a value that fell
        // back to the defaults during the edit would show up in the checks below.
        const QString url = QStringLiteral(
            "otpauth://totp/Issuer:ada?secret=JBFHX9CSUMMI2IFV&issuer=Issuer&digits=8&period=60");
        const QUuid id = createInCore(folder, SecretType::totp, QStringLiteral("Code"),
                                      Secret_Totp{8,
                                                  60,
                                                  QStringLiteral("Issuer"),
                                                  QStringLiteral("ada"),
                                                  url,
                                                  QStringLiteral("JBFHX9CSUMMI2IFV"),
                                                  {}});
        const SecretData stored = tvmtest::finish(awaited(_f.core.handle->readSecret(folder, id)));
        // The record as the edit form would first show it. It is passed on together with the
        // edited copy, so editedSecret can compare the two.
        const SecretFormRecord initial = FormRecordConversion::getFormRecord(folder, stored);
        TotpFormRecord submitted = *initial.as<TotpFormRecord>();
        submitted.issuer = QStringLiteral("Renamed");
        // The submitted record carries no URL, so the saved one can come only from the stored
        // secret or the initial record. Without that, the last step would have nothing to compute
        // a code from.
        submitted.url.reset();
        const Secret edited = FormRecordConversion::editedSecret(submitted, stored, initial);

        CoreStream<FileProgressEvent> progress =
            _f.core.handle->updateSecret(folder, id, stored.meta, edited, std::nullopt);
        // Both flags are captured by reference, so they are declared before the subscription and
        // outlive it.
        bool done = false;
        bool failed = false;
        const Subscription subscription = progress.listen(
            [&done](const FileProgressEvent &event) {
                // Once set, done stays true whatever events follow.
                done = done || event.is<FileProgressEvent_Done>();
            },
            [&failed](std::exception_ptr) { failed = true; });
        // Ends on success or on failure, so an error is reported at once instead of after the full
        // 20 seconds. The limit is longer than the default of QTRY_VERIFY to leave time for the
        // write.
        QTRY_VERIFY_WITH_TIMEOUT(done || failed, 20000);
        QVERIFY(!failed);

        // Reads the secret back from the core library, so the checks cover what was saved and not
        // just what editedSecret returned.
        const SecretData saved = tvmtest::finish(awaited(_f.core.handle->readSecret(folder, id)));
        const auto *totp = saved.secret.as<Secret_Totp>();
        QVERIFY(totp);
        QCOMPARE(totp->issuer, QStringLiteral("Renamed"));
        QCOMPARE(totp->digits, 8u);
        QCOMPARE(totp->step, 60u);
        // The URL is kept character for character and still says issuer=Issuer, while the issuer
        // field says Renamed. The new issuer is not written into the URL.
        QCOMPARE(totp->url, std::optional<QString>(url));
        QCOMPARE(totp->secretBase32, std::optional<QString>(QStringLiteral("JBFHX9CSUMMI2IFV")));
        // Computes a code from the saved URL. The comparison above has already shown that the URL
        // is present, so it can be dereferenced here.
        const TotpState code =
            tvmtest::finish(awaited(CoreCalls::instance().totpState(*totp->url)));
        // The code changes with time, so its length is checked and not its value: eight
        // characters, to match digits=8 in the URL.
        QCOMPARE(code.code.size(), 8);
    }
};

TVM_TEST_MAIN(SecretFormsTest)

} // namespace tst_secret_forms
#include "tst_secret_forms.moc"
