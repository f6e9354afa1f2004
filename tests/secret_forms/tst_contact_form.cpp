// The contact form offscreen against the real core library in a fresh
// documents folder: the sections each kind shows in each mode, the card a
// save hands over, the address, communication, occasion and place cells,
// and a group's members (their look-up, the missing ones, the dialog's
// pruning).
#include "Awaited.h"
#include "SecretFormFixture.h"
#include "ContactCards.h"
#include "TestSupport.h"
#include "WidgetTestSupport.h"

#include "colors/Themes.h"
#include "controls/AppIconButton.h"
#include "controls/AppMenu.h"
#include "controls/HyperLink.h"
#include "ffi/api/user/AccountUserImpl.h"
#include "forms/ContactFormCell.h"
#include "forms/DateTimeField.h"
#include "forms/DateTimeFormCell.h"
#include "forms/ExpandFormSection.h"
#include "forms/FormCell.h"
#include "forms/FormCellDecoration.h"
#include "forms/SingleLineField.h"
#include "forms/TypeParamDropDown.h"
#include "icons/AppTheme.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/MemberUrn.h"
#include "model/TextOrUriPropertyExtension.h"
#include "model/UserScope.h"
#include "model/user/User.h"
#include "secret_forms/FormRecordConversion.h"
#include "secret_forms/SecretAvailability.h"
#include "secret_forms/SecretFormKeys.h"
#include "secret_forms/contact/AddressSection.h"
#include "secret_forms/contact/MembersSection.h"
#include "secret_forms/contact/OccasionSection.h"
#include "secret_forms/contact/OrganizationalSection.h"
#include "secret_forms/dialogs/GroupMembersDialog.h"
#include "secret_forms/dialogs/GroupMembersList.h"
#include "secret_forms/forms/ContactForm.h"
#include "vault/contacts/ContactLoader.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

#include "TestEntries.h"

namespace tst_contact_form {

namespace {

using tvmtest::Occasion;
using tvmtest::tel;
using tvmtest::text;

using tvmtest::byKey;
using tvmtest::retype;
using tvmtest::shown;

// Parameters with exactly one type and everything else at its default, for giving a phone a type
// or for expecting one in a saved card.
Parameters typed(TypeParameter type) {
    return Parameters{.types = std::vector<TypeParameter>{std::move(type)}};
}

// The object names that sectionsShown looks for. A section whose name is not listed here goes
// unnoticed by the sections test, so a new one has to be added before a row can expect it. The
// order of this list has no effect.
const QStringList allSections{"contact:general",      "contact:communication",
                              "contact:address-section", "contact:organization",
                              "contact:location",     "contact:occasion",
                              "contact:security",     "contact:members-section",
                              "contact:members"};

} // namespace

// One account serves all the tests: initTestCase signs it up, cleanupTestCase signs it out, and
// each test builds its own context and form in between. The pattern is contextFor, host, some
// typing or clicking, then save, which runs the form's submit and returns the card the fixture
// caught. A test keeps the scope it gets from host in a variable for as long as it uses the form,
// because the form is created inside that scope.
class ContactFormTest : public QObject {
    Q_OBJECT

    tvmtest::SecretFormFixture _f;
    // The English catalogue, for views that read the application's texts.
    std::unique_ptr<AppLocalizationsScope> _catalogue;

    // Dereferenced without a check, so it may be called only after signUp, when the account has
    // its contact folder.
    Summary contacts() { return *_f.core.user->folders().contact(); }

    // Without a stored card, data stays empty, and the fixture then picks the key for a new secret
    // and sets no initial record. A stored secret is labelled "Ada" whatever its kind, while the
    // card keeps the formattedName the test gave it, often none.
    SecretFormContext contextFor(Kind kind, std::optional<Vcard> stored, bool readOnly) {
        std::optional<SecretData> data;
        if (stored)
            data = tvmtest::SecretFormFixture::stored(
                SecretType::contact, Secret_Contact{*stored, UserData{}}, QStringLiteral("Ada"));
        SecretFormContext c = _f.contextFor(SecretType::contact, data, readOnly, contacts());
        c.contactType = kind;
        return c;
    }

    std::unique_ptr<UserScope> host(const SecretFormContext &c, ContactForm **form) {
        return _f.host(c, form);
    }

    // Submits and answers the card handed over.
    Vcard save(ContactForm *form) {
        // Throws instead of returning an empty card, so a test stops at the refused submit and not
        // at some later comparison. A form can be saved several times: each accepted submit
        // overwrites the record, and the card is returned by value, so one saved earlier does not
        // change.
        if (!tvmtest::finish(form->submit()) || !_f.submitted)
            throw std::runtime_error("the contact was not submitted");
        return *_f.submitted->as<ContactFormRecord>()->vcard;
    }

    // Puts a contact into the account without a form. The card comes by value and its
    // formattedName is overwritten, so the label and the name on the card agree.
    QUuid createContact(const QString &name, Vcard card) {
        card.formattedName = {text(name)};
        return _f.createInCore(contacts(), SecretType::contact, name,
                               Secret_Contact{card, UserData{}});
    }

    // Asks isVisibleTo(form) and not isVisible, so the answer does not depend on the window being
    // on screen. The names come in the order findChildren meets the widgets, and the test compares
    // whole lists, so a section in the wrong place fails a row just as a missing one does.
    static QStringList sectionsShown(QWidget *form) {
        QStringList keys;
        for (QWidget *w : form->findChildren<QWidget *>())
            if (allSections.contains(w->objectName()) && w->isVisibleTo(form))
                keys << w->objectName();
        return keys;
    }

private Q_SLOTS:
    void initTestCase() {
        AppTheme::apply(QStringLiteral("light"), Themes::lightTheme());
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        // Done before any form exists, like the theme and the catalogue above, since the forms
        // made later rely on these application-wide settings.
        ContactLoader::registerMemberView();
        QVERIFY(_f.core.documents.isValid());
        _f.core.signUp(QStringLiteral("Contact form"));
        // The application finds the signed-in user through its navigator;
        // here there is none, so the member view takes this account's.
        ContactFormCell::setMemberViewFactory(
            [this](QWidget *, const QString &urn, std::function<void()>) -> QWidget * {
                // Only the reference is used; the parent and the callback that the factory is
                // offered are ignored. The lambda captures this, so it must not be called once the
                // test object is gone.
                return new ContactLoader(*_f.core.user, urn);
            });
    }
    void cleanupTestCase() { _f.core.signOut(); }

    // --- sections per kind, mode and stored content -------------------------

    void sections_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("readOnly");
        // An empty optional asks for a new contact. A blank card is something else: a stored
        // contact with nothing filled in, which the read-only rows need.
        QTest::addColumn<std::optional<Vcard>>("stored");
        QTest::addColumn<QStringList>("expected");

        Vcard emailOnly = Vcard::blank(Kind::individual);
        emailOnly.email = {text("ada@example.com")};
        // Holds two values, of which only the place is expected to bring up a section. The
        // nickname of a viewed organisation must not make the general section appear.
        Vcard orgWithNickname = Vcard::blank(Kind::org);
        orgWithNickname.nickname = {text("Acme")};
        orgWithNickname.geo = {UriProperty{.value = "geo:1,2"}};
        Vcard birthday = Vcard::blank(Kind::individual);
        // A birthday in words has no day to put in a date field, yet the occasion section must
        // still show when the card is viewed.
        birthday.bday = DateTimeOrTextProperty(DateTimeOrTextProperty_Text{text("spring")});

        QTest::newRow("new person") << Kind::individual << false << std::optional<Vcard>()
                                    << QStringList{"contact:general", "contact:communication",
                                                   "contact:address-section",
                                                   "contact:organization", "contact:location",
                                                   "contact:occasion", "contact:security"};
        QTest::newRow("new organisation")
            << Kind::org << false << std::optional<Vcard>()
            << QStringList{"contact:general", "contact:communication", "contact:address-section",
                           "contact:location"};
        // A group gets its members-section and none of the address, communication or occasion
        // parts. The name contact:members is in allSections too, but no row expects it, so its
        // turning up in any of these forms fails that row.
        QTest::newRow("new group") << Kind::group << false << std::optional<Vcard>()
                                   << QStringList{"contact:general", "contact:members-section"};
        // The same address section as for a person, but after the place: for a location the
        // expected order is general, location, address.
        QTest::newRow("new location")
            << Kind::location << false << std::optional<Vcard>()
            << QStringList{"contact:general", "contact:location", "contact:address-section"};
        QTest::newRow("viewed empty person")
            << Kind::individual << true << std::optional(Vcard::blank(Kind::individual))
            << QStringList{};
        QTest::newRow("viewed e-mail only") << Kind::individual << true << std::optional(emailOnly)
                                            << QStringList{"contact:communication"};
        QTest::newRow("viewed organisation with nickname")
            << Kind::org << true << std::optional(orgWithNickname)
            << QStringList{"contact:location"};
        QTest::newRow("viewed text birthday") << Kind::individual << true << std::optional(birthday)
                                              << QStringList{"contact:occasion"};
    }
    void sections() {
        QFETCH(Kind, kind);
        QFETCH(bool, readOnly);
        QFETCH(std::optional<Vcard>, stored);
        ContactForm *form = nullptr;
        const auto scope = host(contextFor(kind, stored, readOnly), &form);
        QTEST(sectionsShown(form), "expected");
        // Holds for all rows: the name can be typed exactly when the form is writable, and a
        // viewed contact has no name field even if other sections show.
        QCOMPARE(shown(form, "name-input") != nullptr, !readOnly);
    }

    void viewedEmailIsAMailLink() {
        Vcard card = Vcard::blank(Kind::individual);
        card.email = {text("ada@example.com")};
        card.url = {UriProperty{.value = "javascript:alert(1)"}, UriProperty{.value = "https://ada.example"}};
        ContactForm *form = nullptr;
        const auto scope = host(contextFor(Kind::individual, card, true), &form);
        QVERIFY(shown(form, "emailTitle"));
        // The card has no phone, so the heading of the phone list has to be absent as well, not
        // left standing over an empty list.
        QVERIFY(!shown(form, "phoneTitle"));
        QVERIFY(shown<HyperLink>(byKey<QWidget>(form, "email_0-cell"), "link"));
        // Only addresses we open are links; a script stays copyable text.
        QVERIFY(!shown<HyperLink>(byKey<QWidget>(form, "url_0-input"), "link"));
        QCOMPARE(shown<QLabel>(byKey<QWidget>(form, "url_0-input"), "link-text")->text(),
                 QStringLiteral("javascript:alert(1)"));
        QVERIFY(shown<HyperLink>(byKey<QWidget>(form, "url_1-input"), "link"));
    }

    // --- creating and saving --------------------------------------------------

    void newPersonDefaults() {
        ContactForm *form = nullptr;
        const auto scope = host(contextFor(Kind::individual, std::nullopt, false), &form);
        // The local name tel hides the helper of the same name for the rest of this test, so the
        // expected number further down is put together from text and typed.
        auto *tel = byKey<FormCell>(form, "tel_0-cell");
        auto *email = byKey<FormCell>(form, "email_0-cell");
        QCOMPARE(tel->labelText(), QStringLiteral("Phone (optional)"));
        QCOMPARE(email->labelText(), QStringLiteral("Email (optional)"));
        // A new person starts with one phone row and one e-mail row. Website rows and addresses
        // appear only once they are added.
        QVERIFY(!shown(form, "url_0-input"));
        QVERIFY(!shown(form, "address"));

        retype(byKey<SingleLineField>(form, "name-input"), QStringLiteral("Ada"));
        retype(byKey<SingleLineField>(form, "tel_0-input"), QStringLiteral("+44 20 7946 0000"));
        const Vcard card = save(form);
        QCOMPARE(card.kind->value, Kind::individual);
        QCOMPARE(card.formattedName, std::vector{text("Ada")});
        // The drop-down left on its first choice: a mobile number.
        QCOMPARE(card.tel, std::vector{TextOrUriProperty(TextOrUriProperty_Text{text(
                               "+44 20 7946 0000",
                               typed(TypeParameter(TypeParameter_Telephone{TelephoneType::cell})))})});
        // The e-mail row was on screen but nothing was typed in it. A row left empty must not be
        // saved as an empty entry, so the list itself is empty.
        QVERIFY(card.email.empty());
        QVERIFY(card.nickname.empty());
        QVERIFY(!card.bday && !card.anniversary);
        // The record has to carry the folder that contextFor put in the context, or a host would
        // save the contact elsewhere.
        QCOMPARE(_f.submitted->as<ContactFormRecord>()->folder.id, contacts().id);
    }

    // "Add field", Phone: the new row takes the focus, so typing goes on there.
    void anAddedPhoneTakesTheFocus() {
        ContactForm *form = nullptr;
        const auto scope = host(contextFor(Kind::individual, std::nullopt, false), &form);
        // Only a widget in the active window can have the keyboard focus, so the hasFocus check
        // below depends on this wait.
        scope->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(scope.get()));
        retype(byKey<SingleLineField>(form, "name-input"), QStringLiteral("Ada"));
        retype(byKey<SingleLineField>(form, "tel_0-input"), QStringLiteral("111"));
        auto *add = byKey<QWidget>(form, "contact:communication:add-field");
        QTest::mouseClick(add, Qt::LeftButton);
        QTRY_VERIFY(AppMenu::shownMenu() && AppMenu::shownMenu()->isVisible());
        // Triggers the action directly, which tests what adding does. The way through the menu by
        // arrows and Enter is tested in anAddedFieldTakesTheTypingByKeys.
        AppMenu::shownMenu()->findChild<QAction *>(QStringLiteral("add-tel"))->trigger();
        QTRY_VERIFY(shown(form, "tel_1-input"));
        QTRY_VERIFY(byKey<SingleLineField>(form, "tel_1-input")->hasFocus());
        // Sent to whatever has the focus, not to tel_1-input by name. Had the focus stayed on the
        // first phone or on the button, 222 would end up there and the check of tel[1] would fail.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("222"));
        const Vcard card = save(form);
        QCOMPARE(card.tel.size(), size_t(2));
        QCOMPARE(TextOrUriPropertyExtension::value(card.tel[1]), QStringLiteral("222"));
    }

    // "Add field" of the later sections by keys alone: Tab to the section's
    // "+", Space opens its menu, the arrows and Enter choose a field, and
    // what is typed then lands in the new field, not in the next "+".
    void anAddedFieldTakesTheTypingByKeys_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("item");
        // The common start of a field's keys: the test adds "-input" to find the widget, and the
        // first letters also tell it which list of the saved card to read.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::newRow("company") << "contact:organization"
                                 << "add-org"
                                 << "org_0"
                                 << "Acme";
        QTest::newRow("job title") << "contact:organization"
                                   << "add-title"
                                   << "title_0"
                                   << "Engineer";
        QTest::newRow("role") << "contact:organization"
                              << "add-role"
                              << "role_0"
                              << "Lead";
        QTest::newRow("place") << "contact:location"
                               << "add-geo"
                               << "geo_0"
                               << "48.85,2.35";
        QTest::newRow("public key") << "contact:security"
                                    << "add-key"
                                    << "key_0"
                                    << "ssh-ed25519";
    }
    void anAddedFieldTakesTheTypingByKeys() {
        QFETCH(QString, section);
        QFETCH(QString, item);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        ContactForm *form = nullptr;
        const auto scope = host(contextFor(Kind::individual, std::nullopt, false), &form);
        scope->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(scope.get()));
        auto *name = byKey<SingleLineField>(form, "name-input");
        retype(name, QStringLiteral("Ada"));

        const QString add = section + QStringLiteral(":add-field");
        QStringList passed;
        // Presses Tab until the section's "+" has the focus. The limit of 80 ends the walk if the
        // button is never reached, and the names passed on the way are kept for the failure
        // message. The focus widget is asked for anew at each step because each Tab moves it.
        for (int presses = 0; presses < 80 && QApplication::focusWidget() &&
                              QApplication::focusWidget()->objectName() != add;
             ++presses) {
            passed << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QVERIFY2(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == add,
                 qPrintable(passed.join(u' ')));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_VERIFY(AppMenu::shownMenu() && AppMenu::shownMenu()->isVisible());
        // A QPointer becomes null when the menu is deleted, which is what the wait after Enter
        // looks for. A plain pointer would dangle there.
        const QPointer<QMenu> menu = AppMenu::shownMenu();
        // Looks at the active entry before each Down, so an entry that is already active when the
        // menu opens needs no key press. Six presses are the limit; the check after the loop tells
        // whether the entry was found.
        for (int presses = 0;
             presses < 6 && !(menu->activeAction() && menu->activeAction()->objectName() == item);
             ++presses)
            QTest::keyClick(menu, Qt::Key_Down);
        QVERIFY(menu->activeAction() && menu->activeAction()->objectName() == item);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!menu);
        // The window comes back to the front as the desktop brings it.
        QApplication::setActiveWindow(scope.get());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(scope.get()));

        QWidget *entry = nullptr;
        // The assignment runs at each retry, so entry ends up as the field that was finally found,
        // even if it appears only after some turns of the event loop.
        QTRY_VERIFY((entry = shown(form, field + QStringLiteral("-input"))) != nullptr);
        // Accepts a focus on a child of the field as well, since the widget that takes the typing
        // may sit inside the one that carries the key. It reads entry by reference and so must be
        // called only after entry is set.
        const auto inEntry = [&entry] {
            QWidget *focus = QApplication::focusWidget();
            return focus && (focus == entry || entry->isAncestorOf(focus));
        };
        QTRY_VERIFY2(inEntry(), qPrintable(QApplication::focusWidget()
                                               ? QApplication::focusWidget()->objectName()
                                               : QStringLiteral("(none)")));
        QTest::keyClicks(QApplication::focusWidget(), typed);
        // Nothing else opened: no menu of a "+" after it.
        QVERIFY(!AppMenu::shownMenu() || !AppMenu::shownMenu()->isVisible());

        const Vcard card = save(form);
        // Stays empty unless the matching list holds exactly one entry. An empty text does not end
        // with what was typed, so a field that was lost or saved twice fails the last check.
        QString saved;
        if (field.startsWith(QStringLiteral("org")) && card.org.size() == 1)
            saved = OrganizationalSection::companyText(card.org[0]);
        else if (field.startsWith(QStringLiteral("title")) && card.title.size() == 1)
            saved = card.title[0].value;
        else if (field.startsWith(QStringLiteral("role")) && card.role.size() == 1)
            saved = card.role[0].value;
        else if (field.startsWith(QStringLiteral("geo")) && card.geo.size() == 1)
            saved = card.geo[0].value;
        else if (field.startsWith(QStringLiteral("key")) && card.key.size() == 1)
            saved = TextOrUriPropertyExtension::value(card.key[0]);
        // Compares the end only, because a place is saved with its scheme in front: 48.85,2.35
        // typed becomes geo:48.85,2.35.
        QVERIFY2(saved.endsWith(typed), qPrintable(saved));
    }

    // A part of the form built anew (an added phone or address, a removed
    // address, the occasions opened) keeps its place in Tab order: Tab goes
    // once through every control of the form, top to bottom.
    void tabKeepsReadingOrderAfterARebuild_data() {
        QTest::addColumn<QString>("change");
        // Controls of the part built anew and of what follows it.
        QTest::addColumn<QStringList>("reached");
        // The form shows one phone row at first, as no phone is stored, so the added one has index
        // 1.
        QTest::newRow("phone added")
            << "phone added" << QStringList{"tel_1-input", "contact:add-address", "secret:verify"};
        // The card has two addresses and a new one goes in first. The new one is therefore
        // address_0 and the last stored one, Rome, becomes address_2; reaching both shows that the
        // walk covers the whole rebuilt list.
        QTest::newRow("address added")
            << "address added"
            << QStringList{"address_0_extended-input", "address_2_country-input",
                           "contact:organization:add-field", "secret:verify"};
        // With the first of two addresses removed, the second takes index 0, so no address_1 is
        // left to reach and the walk goes on to the next section.
        QTest::newRow("address removed")
            << "address removed"
            << QStringList{"address_0_country-input", "contact:organization:add-field",
                           "secret:verify"};
        QTest::newRow("occasions opened")
            << "occasions opened" << QStringList{"expand-section", "bday-date", "secret:verify"};
    }
    void tabKeepsReadingOrderAfterARebuild() {
        QFETCH(QString, change);
        Vcard card = Vcard::blank(Kind::individual);
        card.formattedName = {text("Ada")};
        // Two addresses, so that one remains after a removal and an added one has stored ones
        // behind it.
        card.address = {AddressProperty{.value = DeliveryAddress{.locality = "Paris"}},
                        AddressProperty{.value = DeliveryAddress{.locality = "Rome"}}};
        ContactForm *form = nullptr;
        const auto scope = host(contextFor(Kind::individual, card, false), &form);
        scope->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(scope.get()));
        if (change == QStringLiteral("phone added")) {
            auto *add = byKey<QWidget>(form, "contact:communication:add-field");
            add->setFocus(Qt::TabFocusReason);
            QTest::keyClick(add, Qt::Key_Space);
            QTRY_VERIFY(AppMenu::shownMenu() && AppMenu::shownMenu()->isVisible());
            AppMenu::shownMenu()->findChild<QAction *>(QStringLiteral("add-tel"))->trigger();
            QTRY_VERIFY(shown(form, "tel_1-input"));
        } else if (change == QStringLiteral("address added")) {
            byKey<AddressSection>(form, "contact:address-section")
                ->addAddress(QStringLiteral("Home"));
            QTRY_VERIFY(shown(form, "address_2"));
        } else if (change == QStringLiteral("address removed")) {
            auto *remove = byKey<QPushButton>(form, "address_0:delete");
            remove->setFocus(Qt::TabFocusReason);
            QTest::keyClick(remove, Qt::Key_Space);
            // Waits until the widget is gone from the object tree, not just hidden, as a hidden
            // leftover could still hold a place among the form's children.
            QTRY_VERIFY(!form->findChild<QWidget *>("address_1"));
        } else {
            // This pointer is good only for the key press. Opening the section puts another button
            // in its place, so the section is looked up again below.
            AppIconButton *expand =
                byKey<OccasionSection>(form, "contact:occasion")->group()->expandButton();
            expand->setFocus(Qt::TabFocusReason);
            QTest::keyClick(expand, Qt::Key_Space);
            QTRY_VERIFY(byKey<OccasionSection>(form, "contact:occasion")
                            ->birthdayCell()
                            ->isVisibleTo(form));
        }

        // The part built anew shows a turn later.
        QFETCH(QStringList, reached);
        for (const QString &key : reached)
            QTRY_VERIFY2(shown(form, key), qPrintable(key));
        const QStringList walk = tvmtest::tabWalk(form, byKey<QWidget>(form, "name-input"));
        // An entry that starts with "above: " marks a step that went back up the form. It is
        // looked for at the end of the walk, and the whole walk is printed on failure. At least
        // one entry is needed, since last() may not be called on an empty list.
        QVERIFY2(!walk.last().startsWith(QStringLiteral("above: ")), qPrintable(walk.join(u' ')));
        for (const QString &key : reached)
            QVERIFY2(walk.contains(key),
                     qPrintable(key + QStringLiteral(" not in ") + walk.join(u' ')));
    }

    // In a right-to-left page every communication row has its type at the
    // same end, the start one, while an address still reads left to right.
    void typesStandAtTheStartOfEveryRow() {
        Vcard card = Vcard::blank(Kind::individual);
        // Website and messenger rows show only when there is something in them, so both are stored
        // here. The phone and e-mail rows are there in any case.
        card.url = {UriProperty{.value = "https://ada.example"}};
        card.impp = {UriProperty{.value = "xmpp:ada@example.org"}};
        ContactForm *form = nullptr;
        const auto scope = host(contextFor(Kind::individual, card, false), &form);
        scope->setLayoutDirection(Qt::RightToLeft);
        QVERIFY(QTest::qWaitForWindowExposed(scope.get()));
        for (const char *key : {"tel_0-input", "email_0-input", "url_0-input", "impp_0-input"}) {
            auto *field = byKey<SingleLineField>(form, key);
            FormCell *cell = nullptr;
            // Climbs from the field to the nearest enclosing FormCell, since the type drop-down is
            // found as a child of the cell and not of the field.
            for (QWidget *up = field->parentWidget(); up && !cell; up = up->parentWidget())
                cell = qobject_cast<FormCell *>(up);
            QVERIFY2(cell, key);
            auto *types = cell->findChild<TypeParamDropDown *>();
            QVERIFY2(types, key);
            // In a right-to-left page the start is on the right, so the drop-down must have the
            // larger x. Both positions are mapped to the form because the two widgets need not
            // share a parent. The check is retried, as the direction was changed after the form
            // was laid out.
            QTRY_VERIFY2(types->mapTo(form, QPoint()).x() > field->mapTo(form, QPoint()).x(), key);
        }
        // The row is mirrored but the address in it is not: the field keeps its own left-to-right
        // direction.
        QCOMPARE(byKey<SingleLineField>(form, "url_0-input")->layoutDirection(), Qt::LeftToRight);
    }

    // Read-only, each communication list is a group of its own, 16 apart.
    void readOnlyListsStandApart() {
        Vcard card = Vcard::blank(Kind::individual);
        card.tel = {TextOrUriProperty(TextOrUriProperty_Text{text("123")})};
        card.email = {text("ada@example.com")};
        ContactForm *form = nullptr;
        const auto scope = host(contextFor(Kind::individual, card, true), &form);
        auto *phone = byKey<FormCell>(form, "tel_0-cell");
        auto *emailTitle = byKey<FormCell>(form, "emailTitle");
        // The lower edge of the phone cell in the form's coordinates. A cell at y 40 that is 60
        // high ends at 100, and the e-mail title must then start at 116.
        const int phoneBottom = phone->mapTo(form, QPoint(0, phone->height())).y();
        const int emailTop = emailTitle->mapTo(form, QPoint(0, 0)).y();
        QCOMPARE(emailTop - phoneBottom, 16);
        // Within a group the title touches its first entry.
        auto *phoneTitle = byKey<FormCell>(form, "phoneTitle");
        // Top of the entry against bottom of the title: equal means no gap at all inside a group.
        QCOMPARE(phone->mapTo(form, QPoint(0, 0)).y(),
                 phoneTitle->mapTo(form, QPoint(0, phoneTitle->height())).y());
        // Each group closes and opens its own frame.
        QVERIFY(phone->decoration()->decoration().last);
        QVERIFY(emailTitle->decoration()->decoration().first);
    }

    // The type is stored as free text, an extension, and not as one of the known telephone types,
    // so the label has to be made from the text itself.
    void typeLabels_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("label");
        // The first two rows show that the case of the stored text does not matter and that iPhone
        // keeps its own spelling. Other text gets one capital at the front: WORK PHONE becomes
        // "Work phone".
        QTest::newRow("iphone") << "iphone" << "iPhone";
        QTest::newRow("IPHONE") << "IPHONE" << "iPhone";
        QTest::newRow("work phone") << "WORK PHONE" << "Work phone";
    }
    void typeLabels() {
        QFETCH(QString, type);
        Vcard card = Vcard::blank(Kind::individual);
        card.tel = {TextOrUriProperty(
            TextOrUriProperty_Text{text("123", typed(TypeParameter(TypeParameter_Extension_{type})))})};
        ContactForm *form = nullptr;
        const auto scope = host(contextFor(Kind::individual, card, true), &form);
        QTEST(byKey<FormCell>(form, "tel_0-cell")->labelText(), "label");
    }

    // --- addresses --------------------------------------------------------------

    void addressesAddRemoveAndKeep() {
        Vcard card = Vcard::blank(Kind::individual);
        card.address = {AddressProperty{
            .value = DeliveryAddress{.poBox = "PO 12", .streetAddress = "Old street", .locality = "Paris"}}};
        ContactForm *form = nullptr;
        const auto scope = host(contextFor(Kind::individual, card, false), &form);
        // The test calls addAddress on the section itself, so the way through its button and menu
        // is not part of it.
        auto *section = byKey<AddressSection>(form, "contact:address-section");

        // Typed before the new address is added, so the values exist only in the fields. They have
        // to survive the renumbering that follows.
        retype(byKey<SingleLineField>(form, "address_0_street-input"), QStringLiteral("Main street"));
        retype(byKey<SingleLineField>(form, "address_0_locality-input"), QString());
        // A new address comes first; what was typed moves to index 1.
        section->addAddress(QStringLiteral("my HOLIDAY home"));
        QCOMPARE(byKey<SingleLineField>(form, "address_1_street-input")->text(),
                 QStringLiteral("Main street"));
        QCOMPARE(byKey<SingleLineField>(form, "address_0_street-input")->text(), QString());
        // The given label is shown with one capital in front and the rest in lower case: "my
        // HOLIDAY home" becomes "My holiday home".
        QCOMPARE(byKey<QLabel>(byKey<QWidget>(form, "address_0"), "title")->text(),
                 QStringLiteral("My holiday home"));
        retype(byKey<SingleLineField>(form, "address_0_country-input"), QStringLiteral("France"));

        Vcard saved = save(form);
        QCOMPARE(saved.address.size(), size_t(2));
        // The saved order is that of the form: France, typed into the new address, is at 0 and the
        // stored address, edited, at 1.
        QCOMPARE(saved.address[0].value.countryName, std::optional<QString>("France"));
        const DeliveryAddress &old = saved.address[1].value;
        QCOMPARE(old.streetAddress, std::optional<QString>("Main street"));
        // A cleared part is stored empty; the post-office box stays.
        QCOMPARE(old.locality, std::optional<QString>(""));
        QCOMPARE(old.poBox, std::optional<QString>("PO 12"));

        // Removing the first of two: the second takes index 0 with its values.
        byKey<QPushButton>(form, "address_0:delete")->click();
        // Read straight after the click, without waiting, so the values must already have moved to
        // index 0 when the click returns.
        QCOMPARE(byKey<SingleLineField>(form, "address_0_street-input")->text(),
                 QStringLiteral("Main street"));
        QVERIFY(!form->findChild<QWidget *>("address_1"));
        // Assigning to saved replaces the addresses, so the reference old taken from the first
        // save must not be used from here on.
        saved = save(form);
        QCOMPARE(saved.address.size(), size_t(1));
        // The post-office box was in the stored address only, so it proves that the right one of
        // the two was removed.
        QCOMPARE(saved.address[0].value.poBox, std::optional<QString>("PO 12"));

        // Removing the last address has to leave an empty list, not one address with empty parts.
        byKey<QPushButton>(form, "address_0:delete")->click();
        QVERIFY(save(form).address.empty());
    }

    // In a right-to-left page every line of a viewed address starts at the
    // right edge, the English and the numbered ones too.
    void viewedAddressLinesStartTogether() {
        Vcard card = Vcard::blank(Kind::individual);
        // One line in Arabic letters, one of digits and one in Latin letters. If each line
        // followed the direction of its own text they would start at different edges.
        card.address = {AddressProperty{
            .value = DeliveryAddress{.streetAddress = QStringLiteral("\u0634\u0627\u0631\u0639"),
                                     .postalCode = "12211",
                                     .countryName = "Saudi Arabia"}}};
        ContactForm *form = nullptr;
        const auto scope = host(contextFor(Kind::individual, card, true), &form);
        scope->setLayoutDirection(Qt::RightToLeft);
        scope->show();
        QVERIFY(QTest::qWaitForWindowExposed(scope.get()));
        const QList<QLabel *> lines = form->findChildren<QLabel *>("contact:address-line");
        // One line for each stored part. The count also keeps the loop below from passing because
        // there was nothing to look at.
        QCOMPARE(lines.size(), 3);
        for (QLabel *line : lines) {
            // The right end of what is drawn in the label, which may lie well inside the label's
            // own width. Four pixels of slack are allowed: in a label 200 wide the text must reach
            // at least 196.
            const int inkEnd = tvmtest::inkColumns(line).second;
            QVERIFY2(inkEnd >= line->width() - 4, qPrintable(line->text()));
        }
    }

    // In a right-to-left page a viewed phone, e-mail, website and messenger
    // stand at the start edge, as every other value: their text ends where
    // an address line's does, though each reads left to right.
    void viewedLinksStandAtTheStartEdge() {
        Vcard card = Vcard::blank(Kind::individual);
        card.tel = {TextOrUriProperty(TextOrUriProperty_Text{text("+966500000001")})};
        card.email = {text("layla@example.org")};
        card.url = {UriProperty{.value = "https://layla.example.org"}};
        card.impp = {UriProperty{.value = "impp://layla_im"}};
        // Stored only as the measure: its line gives the edge that the four other values are
        // compared with.
        card.address = {AddressProperty{.value = DeliveryAddress{.streetAddress = "Olaya St"}}};
        ContactForm *form = nullptr;
        const auto scope = host(contextFor(Kind::individual, card, true), &form);
        scope->setLayoutDirection(Qt::RightToLeft);
        scope->show();
        QVERIFY(QTest::qWaitForWindowExposed(scope.get()));
        // Gives the right end of the drawn text in the form's coordinates, so labels in different
        // cells can be compared with each other.
        const auto inkEnd = [form](QLabel *value) {
            return value->mapTo(form, QPoint(tvmtest::inkColumns(value).second, 0)).x();
        };
        const int start = inkEnd(form->findChild<QLabel *>("contact:address-line"));
        QList<QLabel *> values;
        // A value is named "link" when it can be opened and "link-text" when it is plain text.
        // Both are collected, as the test is about where a value stands and not about whether it
        // opens.
        for (QLabel *label : form->findChildren<QLabel *>())
            if (label->isVisible() && (label->objectName() == QStringLiteral("link") ||
                                       label->objectName() == QStringLiteral("link-text")))
                values << label;
        // One label each for phone, e-mail, website and messenger. A missing one would otherwise
        // slip through the loop unseen.
        QCOMPARE(values.size(), 4);
        for (QLabel *value : values)
            QVERIFY2(qAbs(inkEnd(value) - start) <= 4,
                     qPrintable(QStringLiteral("%1 ends at %2, an address at %3")
                                    .arg(value->text())
                                    .arg(inkEnd(value))
                                    .arg(start)));
    }

    // --- occasions ----------------------------------------------------------

    void occasionsKept_data() {
        QTest::addColumn<Occasion>("storedColumn");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<QString>("shown");
        using P = Occasion;
        // A stored date opens the section at once and shows in the locale's own pattern. The
        // expected text is formatted the same way, so the row does not depend on the language of
        // the machine.
        QTest::newRow("19850315")
            << P(DateTimeOrTextProperty(DateTimeOrTextProperty_DateTime{DateAndOrTimeProperty{
                   .value = {DateAndOrTime(DateAndOrTime_Date{CalendarDate{1985, "03", 15}})}}}))
            << true << QLocale().toString(QDate(1985, 3, 15),
                                          DateTimeField::displayPattern(QLocale(), "yMd"));
        // Text is no date: the section starts closed and the date field is empty, although the
        // card does have a birthday.
        QTest::newRow("text") << P(DateTimeOrTextProperty(DateTimeOrTextProperty_Text{text("spring")}))
                              << false << QString();
    }
    void occasionsKept() {
        QFETCH(Occasion, storedColumn);
        const std::optional<DateTimeOrTextProperty> stored = storedColumn.value;
        QFETCH(bool, expanded);
        Vcard card = Vcard::blank(Kind::individual);
        card.bday = stored;
        ContactForm *form = nullptr;
        const auto scope = host(contextFor(Kind::individual, card, false), &form);
        auto *occasion = byKey<OccasionSection>(form, "contact:occasion");
        QCOMPARE(occasion->group()->isExpanded(), expanded);
        QTEST(occasion->birthdayCell()->dateField()->text(), "shown");
        // The saved value must equal the stored one, not just mean the same day. A date nobody
        // touched keeps its form, and "spring", which the date field cannot show, is not lost by
        // saving.
        QVERIFY(save(form).bday == stored);
        // Collapsed, the dates stay in the form.
        if (occasion->group()->isExpanded())
            occasion->group()->toggleVisibility();
        // Both rows arrive here with the section closed: the date row was open and has just been
        // closed, the text row was closed from the start.
        QVERIFY(!occasion->birthdayCell()->isVisibleTo(form));
        QVERIFY(save(form).bday == stored);
        // Cleared, the birthday goes.
        occasion->group()->toggleVisibility();
        // Reports an empty value to the form field as a change. The text row had an empty date
        // field all along, so only this change, and not the emptiness, may remove the birthday.
        occasion->birthdayCell()->formField()->didChange(QVariant());
        QVERIFY(!save(form).bday);
    }

    // The occasions opened from the keyboard are read next on Tab: the
    // birthday after the expander, not Cancel.
    void openedOccasionsComeNextOnTab() {
        ContactForm *form = nullptr;
        const auto scope = host(contextFor(Kind::individual, std::nullopt, false), &form);
        scope->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(scope.get()));
        auto *occasion = byKey<OccasionSection>(form, "contact:occasion");
        // Kept to be compared later: opening the section replaces the button, so this is the old
        // one and must not be pressed or asked for anything afterwards.
        QWidget *expand = occasion->group()->expandButton();
        expand->setFocus();
        QTRY_VERIFY(expand->hasFocus());
        QTest::keyClick(expand, Qt::Key_Space);
        QTRY_VERIFY(occasion->birthdayCell()->isVisible());
        // The section comes with a new button once it is open. The focus was on the old one, so it
        // has to be handed over to the new one, or the next Tab would start from somewhere else.
        QTRY_VERIFY(occasion->group()->expandButton() != expand &&
                    occasion->group()->expandButton()->isVisible() &&
                    occasion->group()->expandButton()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), occasion->birthdayCell()->dateField());
        // And back again: Shift+Tab from the birthday returns to the expander, so the order is the
        // same in both directions.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(QApplication::focusWidget(), occasion->group()->expandButton());
    }

    // One zone ahead of UTC and one behind it. Midnight of 1 July 1990 in Auckland, 12 hours
    // ahead, is noon of 30 June in UTC, so turning local midnight into UTC would save the day
    // before. In Los Angeles, 7 hours behind in summer, it would save 07:00 of the right day.
    void pickedDayInTwoZones_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("Auckland") << QByteArray("Pacific/Auckland");
        QTest::newRow("Los Angeles") << QByteArray("America/Los_Angeles");
    }
    void pickedDayInTwoZones() {
        QFETCH(QByteArray, zone);
        const QByteArray before = qgetenv("TZ");
        // Set before the form is made, so that everything from showing the field to saving the
        // card runs in the row's zone.
        qputenv("TZ", zone);
        ContactForm *form = nullptr;
        const auto scope = host(contextFor(Kind::individual, std::nullopt, false), &form);
        auto *occasion = byKey<OccasionSection>(form, "contact:occasion");
        occasion->group()->toggleVisibility();
        retype(byKey<SingleLineField>(form, "name-input"), QStringLiteral("Ada"));
        occasion->birthdayCell()->dateField()->pick(QDate(1990, 7, 1));
        QCOMPARE(occasion->birthdayCell()->dateField()->text(),
                 QLocale().toString(QDate(1990, 7, 1),
                                    DateTimeField::displayPattern(QLocale(), "yMd")));
        const Vcard card = save(form);
        qputenv("TZ", before);
        QVERIFY(card.bday);
        const auto &dates = card.bday->as<DateTimeOrTextProperty_DateTime>()->field0.value;
        // The picked day is saved as a point in time at midnight with a Z, whatever the zone. That
        // differs in form from the plain calendar date stored in occasionsKept, which is kept as
        // it is.
        QCOMPARE(dates.front().as<DateAndOrTime_DateTime>()->field0,
                 QStringLiteral("1990-07-01T00:00:00.000Z"));
    }

    // --- places -------------------------------------------------------------

    void places_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("linkText");
        // The stored scheme is replaced by the address of the map, and the two slashes some cards
        // have after geo: must not end up in it. Both rows therefore expect the same text.
        QTest::newRow("geo") << "geo:48.1,11.5" << "www.openstreetmap.org/48.1,11.5";
        QTest::newRow("geo with slashes") << "geo://48.1,11.5" << "www.openstreetmap.org/48.1,11.5";
    }
    void places() {
        QFETCH(QString, stored);
        Vcard card = Vcard::blank(Kind::location);
        card.geo = {UriProperty{.value = stored}};
        ContactForm *form = nullptr;
        const auto scope = host(contextFor(Kind::location, card, true), &form);
        auto *link = shown<HyperLink>(byKey<QWidget>(form, "geo_0-input"), "link");
        QVERIFY(link);
        QTEST(link->text(), "linkText");

        // From here form points to the editable form. The viewed one lives on in scope, so link is
        // still valid but belongs to the other window.
        const auto edit = host(contextFor(Kind::location, card, false), &form);
        retype(byKey<SingleLineField>(form, "geo_0-input"), QStringLiteral("1.5,2.5"));
        // The bare numbers were typed without a scheme and get geo: on saving. Both rows end in
        // the same value, so the slashes of the old one are gone too.
        QCOMPARE(save(form).geo, std::vector{UriProperty{.value = "geo:1.5,2.5"}});
    }

    // --- group members --------------------------------------------------------

    void members() {
        const QUuid ada = createContact(QStringLiteral("Ada"), Vcard::blank(Kind::individual));
        const QUuid gone = createContact(QStringLiteral("Gone"), Vcard::blank(Kind::individual));
        // The contact has to exist first and then be deleted, so that its reference is well formed
        // but leads nowhere.
        finishDelete(gone);
        Vcard group = Vcard::blank(Kind::group);
        // Puts only the id in upper case: the whole reference is raised and its prefix is then set
        // back, so urn:tvm:member:1b4e becomes urn:tvm:member:1B4E.
        group.member = {UriProperty{.value = toMemberUrn(ada).toUpper().replace("URN:TVM:MEMBER:", "urn:tvm:member:")},
                        UriProperty{.value = toMemberUrn(gone)},
                        UriProperty{.value = "https://example.com/people/bob"}};

        // Read-only: the upper-case reference finds Ada; the deleted one
        // and the other address are left out.
        ContactForm *form = nullptr;
        const auto view = host(contextFor(Kind::group, group, true), &form);
        QTRY_VERIFY(shown(form, "members:list"));
        const QList<QWidget *> rows = byKey<QWidget>(form, "members:list")
                                          ->findChildren<QWidget *>(QStringLiteral("contact:row"));
        QCOMPARE(rows.size(), 1);

        // Editable: the deleted member warns, the other address is text.
        const auto edit = host(contextFor(Kind::group, group, false), &form);
        // The cells are numbered as the members are in the card: 0 is Ada, 1 the deleted contact,
        // 2 the web address. The waits are needed because the members are looked up after the form
        // shows.
        QTRY_VERIFY(shown(byKey<QWidget>(form, "member_1-cell"), "contact-loader:missing"));
        QTRY_VERIFY(shown(byKey<QWidget>(form, "member_0-cell"), "contact:row"));
        QCOMPARE(byKey<SingleLineField>(form, "member_2-input")->text(),
                 QStringLiteral("https://example.com/people/bob"));
        QCOMPARE(byKey<QPushButton>(form, "contact:choose-members")->text(), QStringLiteral("Edit"));
        // Saving without a change returns all three members exactly as stored, with the deleted
        // one still there and the id still in upper case. Showing or saving the form removes
        // nobody; that happens in the dialog.
        QCOMPARE(save(form).member, group.member);
    }

    void membersButtonAddThenEdit() {
        ContactForm *form = nullptr;
        const auto scope = host(contextFor(Kind::group, std::nullopt, false), &form);
        QCOMPARE(byKey<QPushButton>(form, "contact:choose-members")->text(), QStringLiteral("Add"));
        retype(byKey<SingleLineField>(form, "name-input"), QStringLiteral("Team"));
        // A random id, so no contact stands behind it. The section has to take the list it is
        // given without checking it, and the save has to return the same list.
        const std::vector<UriProperty> chosen{UriProperty{.value = toMemberUrn(QUuid::createUuid())}};
        byKey<MembersSection>(form, "contact:members-section")->setMembers(chosen);
        QCOMPARE(byKey<QPushButton>(form, "contact:choose-members")->text(), QStringLiteral("Edit"));
        QCOMPARE(save(form).member, chosen);
    }

    void pruning_data() {
        QTest::addColumn<std::vector<UriProperty>>("members");
        QTest::addColumn<std::vector<UriProperty>>("kept");
        // Must be the same id as the contact's in pruning(), since that is the only contact the
        // members are compared with.
        const QUuid known = QUuid::fromString(QStringLiteral("{1b4e28ba-2fa1-11d2-883f-0016d3cca427}"));
        const UriProperty ours{.value = toMemberUrn(known)};
        const UriProperty upper{.value = "urn:tvm:member:1B4E28BA-2FA1-11D2-883F-0016D3CCA427"};
        const UriProperty missing{.value = toMemberUrn(QUuid::createUuid())};
        const UriProperty broken{.value = "urn:tvm:member:not-an-id"};
        const UriProperty other{.value = "mailto:team@example.com"};
        using L = std::vector<UriProperty>;
        QTest::newRow("missing dropped") << L{ours, missing} << L{ours};
        // The id is compared without regard to case, but the member is kept as it was written and
        // not rewritten in lower case.
        QTest::newRow("upper-case id kept") << L{upper} << L{upper};
        // An address of another kind is none of the dialog's business and stays. One with the
        // member prefix but no readable id can match no contact and is dropped like a missing one.
        QTest::newRow("other URIs kept") << L{other, broken} << L{other};
        QTest::newRow("empty") << L{} << L{};
    }
    void pruning() {
        QFETCH(std::vector<UriProperty>, members);
        Document contact;
        contact.secretId = QUuid::fromString(QStringLiteral("{1b4e28ba-2fa1-11d2-883f-0016d3cca427}"));
        // Changes the list in place. QFETCH made members a copy, so the row's own data stays as it
        // was.
        GroupMembersDialog::removeMissingMembers(members, {contact});
        QTEST(members, "kept");
    }

    void membersDialogTicks() {
        Document ada;
        ada.secretId = QUuid::createUuid();
        ada.meta.label = QStringLiteral("Ada");
        Document bob;
        bob.secretId = QUuid::createUuid();
        bob.meta.label = QStringLiteral("Bob");
        const UriProperty missing{.value = toMemberUrn(QUuid::createUuid())};
        UserScope scope(_f.core.user.get());
        auto *dialog = new GroupMembersDialog(*_f.core.user, {ada, bob}, {missing}, &scope);
        scope.setChild(dialog);
        GroupMembersList *list = dialog->list();
        QVERIFY(list);
        // The index is that of the contacts passed in: 0 is Ada, 1 is Bob. The first call drops
        // the missing member and adds Bob, the second takes Bob out again, the third adds Ada,
        // which leaves Ada alone.
        list->toggle(1);
        list->toggle(1);
        list->toggle(0);
        // The missing member went at the first change; Ada is in, Bob twice ticked is not.
        QCOMPARE(dialog->members(), std::vector{UriProperty{.value = toMemberUrn(ada.secretId)}});
        QVERIFY(list->isMember(0) && !list->isMember(1));

        // Without people: the two texts, and no list.
        auto *empty = new GroupMembersDialog(*_f.core.user, {}, {missing}, &scope);
        // Without contacts list() is null, even though the group has a member, so a caller has to
        // test it before use.
        QVERIFY(!empty->list());
        QVERIFY(empty->findChild<QLabel *>("group-members:no-contacts"));
    }

private:
    // Deletes through the core and waits for the answer, since members() needs the contact gone
    // before it shows the group.
    void finishDelete(const QUuid &id) {
        CoreStream<FileProgressEvent> progress = _f.core.handle->deleteSecret(contacts(), id);
        bool done = false;
        const Subscription subscription = progress.listen(
            [&done](const FileProgressEvent &event) {
                if (event.is<FileProgressEvent_Done>())
                    done = true;
            },
            [&done](std::exception_ptr) { done = true; });
        // Done and an error both end the wait; only 20 seconds without an answer throw. The
        // captured flag outlives the subscription, which is declared after it.
        if (!QTest::qWaitFor([&] { return done; }, 20000))
            throw std::runtime_error("the contact was not deleted");
    }
};

TVM_TEST_MAIN(ContactFormTest)

} // namespace tst_contact_form
#include "tst_contact_form.moc"
