// The form pieces that talk to the core library, against the real one in a
// fresh documents folder: the folder drop-down and the new-folder dialog.
// The other choice cells (identity, list, member) are here too, beside the
// folder cell they sit with.
#include "Awaited.h"
#include "FakePreferenceStore.h"
#include "FormFixture.h"
#include "ModelTestSupport.h"
#include "SignedUpUser.h"
#include "TestSupport.h"

#include "colors/Theme.h"
#include "colors/Themes.h"
#include "controls/Alert.h"
#include "controls/DropDown.h"
#include "controls/LabeledSwitch.h"
#include "dialogs/ConfirmWithWarning.h"
#include "fakes/FakeAppNavigator.h"
#include "fakes/FakeBannerPresenter.h"
#include "fakes/FakeLocalAuthentication.h"
#include "fakes/FakeSecureStorage.h"
#include "fakes/FakeToastPresenter.h"
#include "ffi/CoreLib.h"
#include "ffi/api/application/ApplicationImpl.h"
#include "ffi/api/user/AccountUserImpl.h"
#include "forms/ArrayFormCell.h"
#include "forms/ContactFormCell.h"
#include "forms/FolderDropDown.h"
#include "forms/FolderFormCell.h"
#include "forms/FormBuilderForm.h"
#include "forms/FormCellDecoration.h"
#include "forms/FormField.h"
#include "forms/FormKey.h"
#include "forms/FormLabel.h"
#include "forms/IdentityDropDown.h"
#include "forms/IdentityFormCell.h"
#include "forms/NameForm.h"
#include "forms/PassphraseField.h"
#include "forms/PassphraseForm.h"
#include "forms/PassphraseFormCell.h"
#include "forms/SingleLineField.h"
#include "forms/TextFormCell.h"
#include "forms/VerifyPassphraseForm.h"
#include "forms/dialogs/ConfirmDeleteFolderDialog.h"
#include "forms/dialogs/ConfirmIdentity.h"
#include "forms/dialogs/NewFolderDialog.h"
#include "forms/dialogs/VerifyPasswordDialog.h"
#include "icons/AppTheme.h"
#include "model/SummaryExt.h"
#include "model/device/DeviceAuth.h"
#include "model/preferences/AccountPreferences.h"
#include "model/preferences/AuthPreferences.h"
#include "model/user/User.h"

#include <QCoro/QCoroFuture>
#include <QAbstractItemView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

#include "TestEntries.h"

namespace tst_form_core {

namespace {

using tvmtest::awaited;

// Keeps order and duplicates, so a caller can count a name and prove that it occurs exactly once.
QStringList namesOf(const QList<Summary> &folders) {
    QStringList names;
    for (const Summary &folder : folders)
        names << folder.name;
    return names;
}

} // namespace

// The tests share one signed-up user, and Qt Test runs the slots in the order they are declared.
// Folders made by one test stay for the later ones: "Work" and "Work 2" remain after
// newFolderDialogAgainstTheCore. For that reason sizes are compared with the core's current list
// and not with fixed numbers, and a new test should do the same.
class FormCoreTest : public QObject {
    Q_OBJECT

    tvmtest::SignedUpUser _core;

    // Returns a copy of the first folder that carries the bit. It throws when there is none, so a
    // test cannot go on with an empty Summary and compare against that.
    Summary folderWith(uint64_t bit) {
        for (const Summary &folder : _core.user->folders().list())
            if (folder.flags & bit)
                return folder;
        throw std::runtime_error("no such folder");
    }

    // Types a name into the new-folder dialog and presses Ok.
    void submitName(NewFolderDialog &dialog, const QString &name) {
        // Callers show the dialog first, because the field has to take the focus. Selecting all
        // and pressing Backspace clears any earlier text, so the new name replaces it and is not
        // appended. The method returns right after the click without waiting for an outcome, which
        // is why callers poll for the result.
        auto *field = tvmtest::byKey<SingleLineField>(&dialog, QStringLiteral("name-input"));
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, name);
        QTest::mouseClick(tvmtest::byKey<QPushButton>(&dialog, QStringLiteral("dialog-submit")),
                          Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase() {
        // A fixed theme is applied before any widget is built. openIdentityListMarksAnEntry puts
        // this same theme back when it ends.
        AppTheme::apply(QStringLiteral("light"), Themes::lightTheme());
        // A failed check returns from this slot at once, so no sign-up is tried without a usable
        // documents folder, and Qt Test then skips the test functions.
        QVERIFY(_core.documents.isValid());
        _core.signUp(QStringLiteral("Forms"));
    }
    void cleanupTestCase() { _core.signOut(); }

    // --- folder drop-down -------------------------------------------------

    void specialFoldersStayAlone_data() {
        // QFETCH needs the exact type of the column, hence the quint64 casts on the flag values in
        // the rows.
        QTest::addColumn<quint64>("bit");
        QTest::newRow("authenticator") << quint64(FolderFlags::Authenticator);
        QTest::newRow("contacts") << quint64(FolderFlags::Contacts);
    }
    void specialFoldersStayAlone() {
        QFETCH(quint64, bit);
        Form form;
        const Summary start = folderWith(bit);
        FolderDropDown::Services s;
        // Only the user is set. The banner, the toast and the two callbacks stay at their defaults
        // because this test never picks an entry.
        s.user = _core.user.get();
        FolderDropDown drop(QStringLiteral("folder"), start, &form.key, s);
        // The start folder is the only one offered. A count of 1 in the widget also proves that
        // the entry for creating a folder is absent, since an ordinary list is one longer than its
        // folders.
        QCOMPARE(drop.offered().size(), 1);
        QCOMPARE(drop.offered().first().id, start.id);
        QVERIFY(!drop.dropDown()->isEnabled());
        QCOMPARE(drop.dropDown()->count(), 1);
    }

    void archivedSecretShowsFirstOwnFolder() {
        Form form;
        const Summary archive = folderWith(FolderFlags::Archive);
        FolderDropDown::Services s;
        s.user = _core.user.get();
        FolderDropDown drop(QStringLiteral("folder"), archive, &form.key, s);
        // What is displayed and what the form holds differ here on purpose of the check: the
        // widget shows the first folder the user manages, while the form keeps the archive's id.
        // Building the cell therefore does not change the stored folder as long as nothing is
        // picked.
        QCOMPARE(drop.dropDown()->currentText(), _core.user->folders().userManaged().first().name);
        QCOMPARE(form.value(QStringLiteral("folder")).value<Summary>().id, archive.id);
        // The last entry creates a folder.
        QCOMPARE(drop.dropDown()->count(), _core.user->folders().userManaged().size() + 1);
    }

    // The three outcomes match the three shapes that openNewFolder can return: no value at all for
    // a cancelled dialog, a Result with an error, and a Result with the new Summary.
    void createNewFolderEntry_data() {
        QTest::addColumn<QString>("outcome");
        QTest::newRow("cancelled") << "cancelled";
        QTest::newRow("failed") << "failed";
        QTest::newRow("created") << "created";
    }
    void createNewFolderEntry() {
        QFETCH(QString, outcome);
        Form form;
        const Summary start = _core.user->folders().findDefaultSummary();
        // This Summary never reaches the core, so the folder list there does not contain it. The
        // drop-down can only get it from the result of openNewFolder.
        Summary made;
        made.id = QUuid::createUuid();
        made.name = QStringLiteral("Made");
        FakeBannerPresenter banner;
        FakeToastPresenter toast;
        QList<Summary> visited;
        FolderDropDown::Services s;
        s.user = _core.user.get();
        s.banner = &banner;
        s.toast = &toast;
        s.goToFolder = [&](const Summary &folder) { visited << folder; };
        // The lambda reads outcome and made by reference. Both are declared before drop and so
        // outlive it.
        s.openNewFolder = [&](QWidget *) -> QCoro::Task<std::optional<Result<Summary>>> {
            if (outcome == QLatin1String("cancelled"))
                co_return std::nullopt;
            if (outcome == QLatin1String("failed"))
                co_return Result<Summary>::ofError(
                    std::make_exception_ptr(std::runtime_error("The folder could not be made.")));
            co_return Result<Summary>::ofValue(made);
        };
        FolderDropDown drop(QStringLiteral("folder"), start, &form.key, s);
        // The entry that creates a folder is the last one: with 4 entries, index 3 is picked.
        drop.dropDown()->pick(drop.dropDown()->count() - 1);
        // Cancelling and failing end with the selection as it was, so there is no change to poll
        // for. This pause runs the event loop so that the checks below look at the state after the
        // task has ended.
        QTest::qWait(20);
        if (outcome == QLatin1String("created")) {
            QTRY_COMPARE(drop.selected().id, made.id);
            QCOMPARE(form.value(QStringLiteral("folder")).value<Summary>().id, made.id);
            QCOMPARE(toast.successes, QStringList{QStringLiteral("Folder created")});
            QCOMPARE(toast.actionLabels, QStringList{QStringLiteral("OPEN")});
            // Runs the action behind the OPEN label, which has to lead to goToFolder with the new
            // folder.
            toast.lastAction();
            QCOMPARE(visited.size(), 1);
            QCOMPARE(visited.first().id, made.id);
            return;
        }
        // Cancelled and failed both fall back to the start folder. The text is checked as well as
        // the value, because the widget had just been moved to the creating entry and must not
        // stay on it.
        QCOMPARE(drop.selected().id, start.id);
        QCOMPARE(form.value(QStringLiteral("folder")).value<Summary>().id, start.id);
        QCOMPARE(drop.dropDown()->currentText(), start.name);
        QVERIFY(toast.successes.isEmpty());
        // A failure is reported once in the banner. Cancelling is the user's own choice and
        // reports nothing.
        QCOMPARE(banner.errors.size(), outcome == QLatin1String("failed") ? 1 : 0);
    }

    // --- new-folder dialog ------------------------------------------------

    void newFolderDialogAgainstTheCore() {
        // The outer optional tells whether finished was emitted, the inner one whether the dialog
        // ended with a result or was cancelled, and the Result whether creation worked. The other
        // dialog tests nest their optionals in the same way.
        std::optional<std::optional<Result<Summary>>> ended;
        {
            NewFolderDialog first(*_core.user);
            connect(&first, &NewFolderDialog::finished, this,
                    [&](std::optional<Result<Summary>> r) { ended = std::move(r); });
            first.show();
            submitName(first, QStringLiteral("Work"));
            // Creation has to be caught while it is under way. No events are processed between
            // this poll and the next check, so isDismissible is read while the dialog is still
            // busy.
            QTRY_VERIFY(first.isCreating());
            QVERIFY(!first.isDismissible());
            // The real core does the work here, so the wait is 10 seconds, longer than the default
            // of QTRY_VERIFY.
            QTRY_VERIFY_WITH_TIMEOUT(ended.has_value(), 10000);
            QVERIFY(ended->has_value() && (*ended)->hasValue());
            QCOMPARE((*ended)->value().name, QStringLiteral("Work"));
        }
        // "Work" exists by now, and both spellings differ from it only in case. Both must be
        // refused, which shows that the comparison of names ignores case.
        for (const QString &taken : {QStringLiteral("work"), QStringLiteral("WORK")}) {
            // The first dialog left its result in here. Without the reset, the check below that
            // nothing has ended would fail on the first pass.
            ended.reset();
            NewFolderDialog again(*_core.user);
            connect(&again, &NewFolderDialog::finished, this,
                    [&](std::optional<Result<Summary>> r) { ended = std::move(r); });
            again.show();
            submitName(again, taken);
            // errors() is keyed by the field's name in the form, "name", and not by the widget key
            // "name-input".
            QTRY_COMPARE(again.form()->errors().value(QStringLiteral("name")),
                         std::optional(QStringLiteral("is taken")));
            // A refused name leaves the dialog open and idle, so the user can type another one.
            QVERIFY(!again.isCreating());
            QVERIFY(!ended);
        }
        ended.reset();
        NewFolderDialog last(*_core.user);
        connect(&last, &NewFolderDialog::finished, this,
                [&](std::optional<Result<Summary>> r) { ended = std::move(r); });
        last.show();
        // "Work 2" begins with a taken name but is not equal to it, so it has to be accepted.
        submitName(last, QStringLiteral("Work 2"));
        QTRY_VERIFY_WITH_TIMEOUT(ended.has_value(), 10000);
        QVERIFY(ended->has_value() && (*ended)->hasValue());
        QVERIFY(namesOf(_core.user->folders().list()).contains(QStringLiteral("Work 2")));
        // The count compares whole strings, so "Work 2" does not add to it. A count of 1 shows
        // that the two refused attempts made no second "Work"; a folder spelled "work" or "WORK"
        // would not be counted here.
        QCOMPARE(namesOf(_core.user->folders().list()).count(QStringLiteral("Work")), 1);
    }

    void newFolderDialogCancel() {
        std::optional<std::optional<Result<Summary>>> ended;
        NewFolderDialog dialog(*_core.user);
        connect(&dialog, &NewFolderDialog::finished, this,
                [&](std::optional<Result<Summary>> r) { ended = std::move(r); });
        dialog.show();
        // Taken before the click and compared afterwards, since earlier tests have already added
        // folders.
        const qsizetype before = _core.user->folders().list().size();
        QTest::mouseClick(tvmtest::byKey<QPushButton>(&dialog, QStringLiteral("dialog-cancel")),
                          Qt::LeftButton);
        // Checked without polling: cancelling has to emit finished within the click itself. The
        // empty inner optional then marks it as a cancel and not as a failed creation.
        QVERIFY(ended.has_value());
        QVERIFY(!ended->has_value());
        QCOMPARE(_core.user->folders().list().size(), before);
    }

    // --- the other choice cells ------------------------------------------

    void identityCell() {
        Form form;
        IdentityFormCell editable(&form.key, IdentityKind::passport, false);
        QVERIFY(editable.formLabel());
        // The cell starts on passport, and index 1 is idCard, so the pick is a real change that
        // must arrive in the form under "idKind".
        editable.dropDown()->dropDown()->pick(1);
        QTRY_COMPARE(form.value(QStringLiteral("idKind")).value<IdentityKind>(),
                     IdentityKind::idCard);
        QCOMPARE(editable.dropDown()->dropDown()->count(), 7);

        // Both cells register the same field name, "idKind", so the second one gets a form of its
        // own to keep the values apart.
        Form other;
        IdentityFormCell readOnly(&other.key, IdentityKind::taxNumber, true);
        // Viewed: the labelled kind as a value in the text colour, not a
        // disabled control.
        QVERIFY(readOnly.formLabel());
        QCOMPARE(readOnly.labelText(), QStringLiteral("Type"));
        QVERIFY(readOnly.decoration()->decoration().first);
        // A read-only cell has no inner DropDown, and dropDown() on it returns null. Code that
        // handles both modes must check for that and use valueField() for the viewed one.
        QVERIFY(!readOnly.dropDown()->dropDown());
        QLineEdit *value = readOnly.dropDown()->valueField();
        QVERIFY(value && value->isEnabled() && value->isReadOnly());
        QCOMPARE(value->text(), QStringLiteral("Tax number"));
        // A viewed cell still puts its value in the form, so reading the form gives the kind in
        // both modes.
        QCOMPARE(other.value(QStringLiteral("idKind")).value<IdentityKind>(),
                 IdentityKind::taxNumber);
    }

    // Viewed, the kind stands where a text cell's value stands: as far below
    // its label, as far in, in a cell as tall.
    void viewedKindLinesUpWithOtherValues() {
        Form form;
        // Declared after form, so it is destroyed first. It owns both cells through its layout,
        // and they hold a pointer to the form's key.
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *kind = new IdentityFormCell(&form.key, IdentityKind::passport, true);
        TextFormCell::TextOptions text;
        text.name = QStringLiteral("place");
        text.formKey = &form.key;
        text.label = QStringLiteral("Place of issue");
        text.readOnly = true;
        text.initialValue = QStringLiteral("London");
        // The kind cell is decorated as a first cell, as identityCell checks. The text cell needs
        // the same setting for their positions and heights to be comparable.
        text.cellDecoration.first = true;
        auto *place = new TextFormCell(text);
        layout->addWidget(kind);
        layout->addWidget(place);
        // The stretch takes up the spare height of the window. Without it the layout could hand
        // that space to the cells, and their heights would no longer be their own.
        layout->addStretch(1);
        window.resize(400, 300);
        window.show();
        // Positions and sizes are settled only once the window has been laid out and shown, so
        // nothing is measured before this.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Maps to the coordinates of the cell and not of the window, so the two cells can be
        // compared although one stands below the other.
        auto labelAt = [](FormCell *cell) {
            return cell->formLabel()->findChild<QLabel *>(QStringLiteral("label"))->mapTo(cell,
                                                                                     QPoint());
        };
        const QPoint kindValue = kind->dropDown()->valueField()->mapTo(kind, QPoint());
        const QPoint placeValue = place->lineField()->mapTo(place, QPoint());
        QCOMPARE(labelAt(kind), labelAt(place));
        QCOMPARE(kindValue, placeValue);
        QCOMPARE(kind->dropDown()->valueField()->height(), place->lineField()->height());
        QCOMPARE(kind->height(), place->height());
    }

    // The open list of kinds marks the current kind, and the mark follows the
    // pointer, in every theme.
    void openIdentityListMarksAnEntry_data() {
        QTest::addColumn<QString>("themeId");
        QTest::newRow("default") << "default";
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void openIdentityListMarksAnEntry() {
        QFETCH(QString, themeId);
        // Runs on every way out, including the early return of a failed check, so the tests that
        // follow get the light theme again.
        const auto restore =
            qScopeGuard([] { AppTheme::apply(QStringLiteral("light"), Themes::lightTheme()); });
        // The expected colours are read from the theme returned here, so no row needs colour
        // values of its own.
        const Theme &theme = AppTheme::apply(themeId, false);
        Form form;
        IdentityFormCell editable(&form.key, IdentityKind::passport, false);
        editable.resize(400, 80);
        editable.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editable));
        DropDown *kinds = editable.dropDown()->dropDown();
        QTest::mouseClick(kinds, Qt::LeftButton, {}, kinds->rect().center());
        QAbstractItemView *view = kinds->view();
        QTRY_VERIFY(view->isVisible());
        QWidget *popup = view->window();
        // The fill at the right end of an entry's row, clear of its text.
        auto fillOf = [&](int row) {
            // The row's rectangle is in viewport coordinates while the picture is of the whole
            // popup, so the vertical centre is mapped across. The sample lies 8 pixels in from the
            // right edge: x is 192 in a popup 200 wide.
            const QRect r = view->visualRect(kinds->model()->index(row, 0));
            const int y = view->viewport()->mapTo(popup, QPoint(0, r.center().y())).y();
            return popup->grab().toImage().pixel(popup->width() - 8, y);
        };
        const QRgb marked = theme.scheme.surfaceContainerHighest.rgba();
        const QRgb plain = theme.scheme.surface.rgba();
        // Rows are looked up by the data stored with each entry, so the test does not depend on
        // the order of the list.
        const int passport = kinds->findData(tvm::enumIndex(IdentityKind::passport));
        const int taxNumber = kinds->findData(tvm::enumIndex(IdentityKind::taxNumber));
        // Before the pointer moves, the mark has to be on the current kind and on no other row
        // sampled.
        QCOMPARE(fillOf(passport), marked);
        QCOMPARE(fillOf(taxNumber), plain);

        const QRect hovered = view->visualRect(kinds->model()->index(taxNumber, 0));
        // Two steps: a move to where the pointer already is is no move.
        QTest::mouseMove(view->viewport(), QPoint(10, hovered.center().y()));
        QTest::mouseMove(view->viewport(), QPoint(20, hovered.center().y()));
        // Repainting after the move may take a few turns of the event loop, hence the poll. The
        // passport row must then be plain again: the mark moves and does not spread to a second
        // row.
        QTRY_COMPARE(fillOf(taxNumber), marked);
        QCOMPARE(fillOf(passport), plain);
        kinds->hidePopup();
    }

    void arrayCellNamesAndChanges() {
        Form form;
        QStringList names;
        // Keeps the callback handed to each child, so the test can report changes as a child cell
        // would.
        QList<ArrayFormCell::ChangeCallback> callbacks;
        ArrayFormCell cell(
            QStringLiteral("tel"), &form.key,
            {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
            [&](const QString &child, int, int, const QVariant &,
                ArrayFormCell::ChangeCallback cb) {
                names << child;
                callbacks << cb;
                return new QLabel(child);
            },
            0);
        // A child's name is the name of the array, an underscore and the index from zero, so item
        // 1 of "tel" is "tel_1".
        QCOMPARE(names, (QStringList{"tel_0", "tel_1", "tel_2"}));
        // Only the item at the callback's own index is replaced: 1, 2, 3 becomes 1, two, 3.
        callbacks[1](QStringLiteral("two"));
        QCOMPARE(form.value(QStringLiteral("tel")).toStringList(), (QStringList{"1", "two", "3"}));
        // None leaves the item but still writes the list.
        form.form.field(QStringLiteral("tel"))->didChange(QVariantList{});
        // The field was emptied just before so that this write can be seen. The full list comes
        // back with "two" still in it, which shows that the cell writes from its own items and
        // does not read them back from the form.
        callbacks[0](QVariant());
        QCOMPARE(form.value(QStringLiteral("tel")).toStringList(), (QStringList{"1", "two", "3"}));
    }

    void contactCell() {
        Form form;
        ContactFormCell::Options member;
        member.name = QStringLiteral("member_0");
        member.formKey = &form.key;
        member.value = QStringLiteral("urn:tvm:member:0F8FAD5B-D9CB-469F-A165-70867728950E");
        ContactFormCell shown(member);
        // A value that is a member reference is only displayed and registers no field, so the form
        // never holds it as editable text.
        QVERIFY(!form.form.field(QStringLiteral("member_0")));
        QVERIFY(shown.findChild<QLabel *>(QStringLiteral("member-reference")));

        // The copy reuses the same name and form key. That causes no clash, because the first cell
        // registered nothing; plain text does register a field and its value.
        ContactFormCell::Options text = member;
        text.value = QStringLiteral("Alice");
        ContactFormCell plain(text);
        QCOMPARE(form.value(QStringLiteral("member_0")).toString(), QStringLiteral("Alice"));
    }

    // --- verify-password dialog -------------------------------------------------

    void verifyPasswordDialog_data() {
        QTest::addColumn<bool>("preferDevice");
        QTest::addColumn<bool>("force");
        QTest::addColumn<QString>("typed"); // empty: no typing
        QTest::addColumn<QString>("outcome");
        QTest::newRow("wrong password stays open") << false << false << "wrong"
                                                   << "open";
        // The typed password must equal the one the shared user signed up with. The delete test
        // below types the same one.
        QTest::newRow("right password") << false << false << "correct horse battery"
                                        << "password";
        QTest::newRow("device preferred") << true << false << ""
                                          << "device";
        // Forcing wins over the stored preference: the device is preferred, yet the password is
        // asked for and no device prompt appears.
        QTest::newRow("device preferred but forced") << true << true << "correct horse battery"
                                                     << "password";
    }
    void verifyPasswordDialog() {
        QFETCH(bool, preferDevice);
        QFETCH(bool, force);
        QFETCH(QString, typed);
        // Each of these three is built on the one before it, so the order matters, and they are
        // declared before the dialog that is given a pointer to auth.
        FakePreferenceStore store;
        AccountPreferences accountPreferences(store);
        AuthPreferences auth(accountPreferences);
        // The preference is stored, and the task finished, before the dialog is built, so the
        // dialog finds it when it chooses its road.
        tvmtest::finish(auth.authentication().setDeviceVerificationEnabled(_core.user->address(),
                                                                           preferDevice));
        FakeSecureStorage storage;
        FakeLocalAuthentication local;
        // One positive answer is queued for the device road. Rows on the password road leave it
        // unused, which the count of prompts confirms at the end.
        local.answers.push_back(true);
        DeviceAuth device(DeviceSecurityAuth(storage, local), [] {});
        VerifyPasswordDialog::Options o;
        o.forceVerifyPassword = force;
        o.user = _core.user.get();
        o.authPreferences = &auth;
        o.device = &device;
        std::optional<std::optional<AccountVerification>> ended;
        VerifyPasswordDialog dialog(o);
        connect(&dialog, &VerifyPasswordDialog::finished, this,
                [&](std::optional<AccountVerification> a) { ended = a; });
        dialog.show();
        // The choice between device and password is made while loading, so neither isDeviceRoad()
        // nor passwordForm() is looked at before loading has ended.
        QTRY_VERIFY(!dialog.identity()->isLoading());
        QCOMPARE(dialog.identity()->isDeviceRoad(), preferDevice && !force);
        if (!typed.isEmpty()) {
            QVERIFY(dialog.identity()->passwordForm());
            auto *field = dialog.identity()->passwordForm()->form()->cell()->passphraseField();
            field->setFocus();
            QTest::keyClicks(field, typed);
            QTest::mouseClick(tvmtest::byKey<QPushButton>(&dialog, QStringLiteral("dialog-submit")),
                              Qt::LeftButton);
        }
        QFETCH(QString, outcome);
        if (outcome == QLatin1String("open")) {
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.banner()->isHidden(), 10000);
            QCOMPARE(dialog.banner()->text(), QStringLiteral("Password is not correct"));
            // A wrong password keeps the dialog open, and the zero prompts below show that it does
            // not fall back to the device either.
            QVERIFY(!ended);
            QCOMPARE(local.prompts.size(), 0);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(ended.has_value(), 10000);
        QVERIFY(ended->has_value());
        // The device road ends with a verification whose password is empty, so whoever receives it
        // must not take an empty password for a cancel. The password road hands back the typed
        // text.
        QCOMPARE((*ended)->password,
                 outcome == QLatin1String("device") ? QString() : QString(typed));
        QCOMPARE(local.prompts.size(), outcome == QLatin1String("device") ? 1 : 0);
    }

    void verifyPasswordDialogCancel() {
        VerifyPasswordDialog::Options o;
        // The password is forced, and this test leaves authPreferences and device unset.
        o.forceVerifyPassword = true;
        o.user = _core.user.get();
        std::optional<std::optional<AccountVerification>> ended;
        VerifyPasswordDialog dialog(o);
        connect(&dialog, &VerifyPasswordDialog::finished, this,
                [&](std::optional<AccountVerification> a) { ended = a; });
        dialog.show();
        QTest::mouseClick(tvmtest::byKey<QWidget>(&dialog, QStringLiteral("dialog-cancel")),
                          Qt::LeftButton);
        QVERIFY(ended && !ended->has_value());
    }

    // --- delete confirmations ---------------------------------------------------

    void deleteFolderAgainstTheCore() {
        // Made directly through the core and finished before the dialog opens, so the dialog
        // deletes a folder that really exists.
        const Summary made = tvmtest::finish(_core.user->createFolder(QStringLiteral("Doomed")));
        FakePreferenceStore store;
        AccountPreferences accountPreferences(store);
        AuthPreferences auth(accountPreferences);
        std::optional<std::optional<Result<QVariant>>> ended;
        ConfirmDeleteFolderDialog dialog(*_core.user, made, nullptr, &auth);
        connect(&dialog, &ConfirmDelete::finished, this,
                [&](std::optional<Result<QVariant>> r) { ended = std::move(r); });
        dialog.show();
        // The warning is the warning box the other dialogs show.
        auto *notice = qobject_cast<Alert *>(dialog.findChild<QWidget *>(QStringLiteral("confirm-notice")));
        QVERIFY(notice);
        QCOMPARE(notice->kind(), AlertKind::warn);
        auto *name = tvmtest::byKey<QLineEdit>(&dialog, QStringLiteral("name-input"));
        // Unlike the helper of the class, this one accepts an empty text: the field is cleared,
        // nothing is typed, and the form is still submitted.
        auto submitName = [&](const QString &text) {
            name->setFocus();
            name->selectAll();
            QTest::keyClick(name, Qt::Key_Backspace);
            if (!text.isEmpty())
                QTest::keyClicks(name, text);
            QTest::mouseClick(tvmtest::byKey<QPushButton>(&dialog, QStringLiteral("dialog-submit")),
                              Qt::LeftButton);
        };
        // Differs from "Doomed" only in case and must be refused. The confirmation is exact,
        // whereas the check for a taken name in the new-folder dialog ignores case.
        submitName(QStringLiteral("doomed"));
        QTRY_COMPARE(dialog.nameForm()->errors().value(QStringLiteral("name")),
                     std::optional(QStringLiteral("is not correct")));
        QCOMPARE(dialog.stage(), ConfirmDelete::Stage::name);
        submitName(QString());
        QTRY_VERIFY(dialog.nameForm()->errors().contains(QStringLiteral("name")));
        QCOMPARE(dialog.stage(), ConfirmDelete::Stage::name);
        submitName(QStringLiteral("Doomed"));
        // Only the exact name moves the dialog on. The stages checked here run from name to
        // identity to deletion.
        QTRY_COMPARE(dialog.stage(), ConfirmDelete::Stage::identity);
        QTRY_VERIFY(dialog.identity()->passwordForm());
        auto *field = dialog.identity()->passwordForm()->form()->cell()->passphraseField();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("correct horse battery"));
        QTest::mouseClick(tvmtest::byKey<QPushButton>(&dialog, QStringLiteral("dialog-submit")),
                          Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.stage(), ConfirmDelete::Stage::deletion, 10000);
        // Nothing closes it while it deletes.
        QVERIFY(!dialog.isDismissible());
        // Cancelling now must have no effect: ended stays empty, and the wait that follows shows
        // that the deletion still runs to its end.
        dialog.cancel();
        QVERIFY(!ended);
        QTRY_VERIFY_WITH_TIMEOUT(ended.has_value(), 10000);
        QVERIFY(ended->has_value() && (*ended)->hasValue());
        // The signal belongs to ConfirmDelete and carries a QVariant, so the deleted folder has to
        // be unpacked as a Summary.
        QCOMPARE((*ended)->value().value<Summary>().id, made.id);
        QVERIFY(!namesOf(_core.user->folders().list()).contains(QStringLiteral("Doomed")));
    }

    void deleteServerAnswers_data() {
        // The switch starts on, so no click gives true and one click gives false.
        QTest::addColumn<int>("toggles");
        QTest::addColumn<bool>("removeData");
        QTest::newRow("untouched") << 0 << true;
        QTest::newRow("one toggle") << 1 << false;
    }
    void deleteServerAnswers() {
        QFETCH(int, toggles);
        QFETCH(bool, removeData);
        std::optional<std::optional<std::pair<bool, bool>>> ended;
        ConfirmDeleteServer dialog;
        connect(&dialog, &ConfirmDeleteServer::finished, this,
                [&](std::optional<std::pair<bool, bool>> a) { ended = a; });
        dialog.show();
        for (int i = 0; i < toggles; ++i)
            QTest::mouseClick(dialog.accountDataSwitch(), Qt::LeftButton);
        QTest::mouseClick(tvmtest::byKey<QPushButton>(&dialog, QStringLiteral("dialog-submit")),
                          Qt::LeftButton);
        QVERIFY(ended && ended->has_value());
        // The first value is the confirmation given by the submit button, the second the state of
        // the switch at that moment.
        QCOMPARE((*ended)->first, true);
        QCOMPARE((*ended)->second, removeData);
    }

    void yesOrNoConfirmations() {
        ConfirmWithWarning reset(QStringLiteral("Reset Preferences"), QStringLiteral("Sure?"),
                                 std::nullopt);
        // Without a warning text the box is not created at all, so looking it up gives null and
        // not a hidden widget.
        QVERIFY(!reset.findChild<QWidget *>(QStringLiteral("confirm-notice")));
        ConfirmWithWarning revoke(QStringLiteral("Revoke Device"), QStringLiteral("Sure?"),
                                  QStringLiteral("Only revoke a device that has been lost."));
        auto *notice = qobject_cast<Alert *>(revoke.findChild<QWidget *>(QStringLiteral("confirm-notice")));
        QVERIFY(notice);
        QCOMPARE(notice->kind(), AlertKind::warn);
        std::optional<std::optional<bool>> answer;
        connect(&revoke, &ConfirmWithWarning::finished, this,
                [&](std::optional<bool> a) { answer = a; });
        QTest::mouseClick(tvmtest::byKey<QPushButton>(&revoke, QStringLiteral("dialog-submit")),
                          Qt::LeftButton);
        // The inner optional is compared with true and not just tested for a value, because an
        // answer of false would hold a value too.
        QVERIFY(answer && *answer == std::optional(true));
    }

    // A long question scrolls inside a dialog that keeps to the window; the
    // buttons stay in view.
    void longConfirmationScrolls() {
        QStringList lines;
        for (int i = 0; i < 80; ++i)
            lines << QStringLiteral("Line %1 of a long question.").arg(i);
        QWidget window;
        window.resize(800, 700);
        auto *layout = new QVBoxLayout(&window);
        auto *dialog = new ConfirmWithWarning(QStringLiteral("Reset Preferences"),
                                              lines.join(QLatin1Char('\n')),
                                              QStringLiteral("Careful."));
        layout->addWidget(dialog);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *body = dialog->findChild<QScrollArea *>(QStringLiteral("dialog:body"));
        QVERIFY(body);
        // The warning is part of the scrolled body, so a long question can move it out of view,
        // while the submit button must stay visible.
        QVERIFY(body->isAncestorOf(dialog->findChild<QWidget *>(QStringLiteral("confirm-notice"))));
        // A maximum above zero means that the content is taller than the visible part. The range
        // is set during layout, hence the poll.
        QTRY_VERIFY(body->verticalScrollBar()->maximum() > 0);
        auto *submit = tvmtest::byKey<QPushButton>(dialog, QStringLiteral("dialog-submit"));
        // The button's rectangle is mapped to window coordinates, so the whole button must lie
        // inside the window and not just its corner.
        QVERIFY(window.rect().contains(
            QRect(submit->mapTo(&window, QPoint(0, 0)), submit->size())));
    }
};

TVM_TEST_MAIN(FormCoreTest)

} // namespace tst_form_core
#include "tst_form_core.moc"
