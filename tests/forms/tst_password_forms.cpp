// The password cells, the generator and strength cells, the password
// assistant, the password forms and the passphrase choice. The generator,
// strength and verify calls go to the real core library in a fresh
// documents folder; a slow strength answer is staged with a fake.
#include "Awaited.h"
#include "FormFixture.h"
#include "ModelTestSupport.h"
#include "SignedUpUser.h"
#include "TestSupport.h"

#include "colors/Themes.h"
#include "controls/AppMenu.h"
#include "controls/DropDown.h"
#include "controls/ViewToggleIcon.h"
#include "fakes/FakeAppNavigator.h"
#include "fakes/FakeBannerPresenter.h"
#include "ffi/CoreLib.h"
#include "ffi/api/application/ApplicationImpl.h"
#include "ffi/api/user/AccountUserImpl.h"
#include "forms/ChoosePassphrase.h"
#include "forms/ChoosePassphraseForm.h"
#include "forms/DicewareFormCell.h"
#include "forms/FormBuilderForm.h"
#include "forms/FormCellDecoration.h"
#include "forms/FormKey.h"
#include "forms/FormLabel.h"
#include "forms/FormNavigation.h"
#include "forms/LengthSliderFormCell.h"
#include "forms/PassphraseField.h"
#include "forms/PassphraseForm.h"
#include "forms/PassphraseFormCell.h"
#include "forms/PassphraseQualityFormCell.h"
#include "forms/PassphraseSuggestionFormCell.h"
#include "forms/PassphraseTypeFormCell.h"
#include "forms/PasswordAssistantForm.h"
#include "forms/PasswordQuality.h"
#include "forms/RotatePasswordForm.h"
#include "forms/VerifyPassphraseForm.h"
#include "forms/dialogs/PasswordAssistantDialog.h"
#include "helpers/AppClipboard.h"
#include "icons/AppTheme.h"
#include "icons/ContextMenuController.h"
#include "icons/CopyContextMenu.h"
#include "l10n/AppLocalizations.h"
#include "l10n/lookupAppLocalizations.h"
#include "model/CoreCalls.h"
#include "model/PasswordAssistantState.h"
#include "model/UserScope.h"
#include "model/preferences/ClipboardTimeout.h"
#include "model/preferences/SecurityPreferences.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "navigation/OverlayLayer.h"
#include "navigation/RootNavigator.h"
#include "navigation/Router.h"
#include "navigation/ScreenFactories.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoro/QCoroFuture>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <memory>

#include "TestEntries.h"

namespace tst_password_forms {

namespace {

using tvmtest::awaited;

// Strength answers held until the test settles them, in any order.
class HeldStrength : public CoreCalls {
public:
    // The promise sits behind a shared_ptr because QPromise can be moved but not copied, and
    // entries here are copied into the vector. A null promise marks an entry that has been
    // answered.
    struct Pending {
        QString text;
        std::shared_ptr<QPromise<GeneratedPassword>> promise;
    };
    // One entry per measurement in the order of the calls, so the same text can occur more than
    // once. Entries stay after they are answered; public, so a test can sweep up whatever settle()
    // has not reached.
    std::vector<Pending> pending;

    // Answers with a future that is running but has no result, so the caller waits until the test
    // settles it. start() must come before finish() for the future to go through its normal
    // states.
    QFuture<GeneratedPassword> measureEntropy(const QString &password) override {
        auto promise = std::make_shared<QPromise<GeneratedPassword>>();
        promise->start();
        pending.push_back({password, promise});
        return promise->future();
    }
    // Answers the oldest unanswered measurement of this text; a text measured twice needs two
    // calls. QFAIL marks the test as failed but returns only from this helper, so the calling test
    // runs on.
    void settle(const QString &text, uint8_t score) {
        for (Pending &p : pending)
            if (p.text == text && p.promise) {
                // The result has to go in before finish(), because a finished promise takes no
                // more results and the waiting code would find the future empty.
                p.promise->addResult(GeneratedPassword{text, score});
                p.promise->finish();
                // Dropping the promise marks the entry as answered, so neither a second settle()
                // nor a later sweep finishes it again.
                p.promise.reset();
                return;
            }
        QFAIL("no such measurement");
    }
};

// Counts words in a memorable password: "one-two-three" gives 3. Empty parts are skipped, so a
// doubled or trailing hyphen does not add a word.
QStringList words(const QString &passphrase) {
    // The core joins the words with hyphens.
    return passphrase.split(QLatin1Char('-'), Qt::SkipEmptyParts);
}

} // namespace

// All tests share one signed-up account and one running core, set up once. A test that changes the
// account's preferences has to put them back, while each test builds its own forms and assistant
// state.
class PasswordFormsTest : public QObject {
    Q_OBJECT

    tvmtest::SignedUpUser _core;
    std::unique_ptr<AppLocalizations> _english = lookupAppLocalizations(QStringLiteral("en"));

private Q_SLOTS:
    // Qt Test runs this once, before the first test, and runs no test if it fails. The folder is
    // checked before the sign-up, since a failed QVERIFY returns at once and no account is then
    // created in an unusable folder.
    void initTestCase() {
        AppTheme::apply(QStringLiteral("light"), Themes::lightTheme());
        QVERIFY(_core.documents.isValid());
        _core.signUp(QStringLiteral("Passwords"));
    }
    void cleanupTestCase() { _core.signOut(); }
    // Runs after every test and every data row, also after a failed one. A fake core lives on its
    // test's stack, so the pointer to it must be dropped here before the next test makes a core
    // call.
    void cleanup() { CoreCalls::setInstance(nullptr); }

    // --- strength and generator cells -----------------------------------

    void qualityWordsAndColours_data() {
        QTest::addColumn<int>("score"); // -1: no password
        QTest::addColumn<QString>("label");
        QTest::addColumn<QRgb>("colour");
        // The score -1 stands for an absent password, which must look just like the lowest scores:
        // scores 0 and 1 share its word and colour.
        QTest::newRow("none") << -1 << "Strength is weak" << QRgb(0xFFDE3730);
        QTest::newRow("0") << 0 << "Strength is weak" << QRgb(0xFFDE3730);
        QTest::newRow("1") << 1 << "Strength is weak" << QRgb(0xFFDE3730);
        QTest::newRow("2") << 2 << "Strength is fair" << QRgb(0xFFED951A);
        QTest::newRow("3") << 3 << "Strength is good" << QRgb(0xFFEDC909);
        QTest::newRow("4") << 4 << "Strength is excellent" << QRgb(0xFF3ACC24);
        // A score beyond the scale takes the top word and colour, so 7 reads like 4 and does not
        // fall through to the weak default.
        QTest::newRow("above 4") << 7 << "Strength is excellent" << QRgb(0xFF3ACC24);
    }
    void qualityWordsAndColours() {
        QFETCH(int, score);
        std::optional<GeneratedPassword> password;
        // For -1 the optional stays empty. The cast to uint8_t is reached only for scores of 0 and
        // up, so -1 never wraps round to 255.
        if (score >= 0)
            password = GeneratedPassword{QStringLiteral("x"), uint8_t(score)};
        PassphraseQualityFormCell cell(password);
        QTEST(cell.formLabel()->label()->text(), "label");
        // Compared as QRgb, which includes the alpha byte, so a half-transparent bar of the right
        // hue would fail too.
        QTEST(cell.bar()->property("qualityColor").value<QColor>().rgba(), "colour");
        QVERIFY(cell.decoration()->decoration().last);
    }

    void generatorKindsInOrder() {
        PassphraseTypeFormCell cell({}, GeneratorType::random);
        QStringList titles;
        for (int i = 0; i < cell.dropDown()->count(); ++i)
            titles << cell.dropDown()->itemText(i);
        // The order matters beyond looks: other tests pick a kind by passing int(GeneratorType) as
        // the index in this list, so the titles and the enum values have to stay in step.
        QCOMPARE(titles, (QStringList{"Letters & Numbers", "Numbers Only", "Random",
                                      "Memorable Password"}));
        QCOMPARE(cell.dropDown()->currentText(), QStringLiteral("Random"));
    }

    // The cell draws a passphrase by itself once shown and another one on refresh. Each time the
    // callback, the form's value and the visible label have to agree on the same text.
    void dicewareFillsAndRefreshes() {
        Form form;
        QList<GeneratedPassword> reported;
        DicewareFormCell::DiceOptions d;
        // The cell keeps working through the form's key, so the form is declared first and is
        // destroyed after the cell.
        d.formKey = &form.key;
        d.onGenerated = [&](const GeneratedPassword &p) { reported << p; };
        DicewareFormCell cell(d);
        cell.show();
        // The core answers asynchronously, so the test waits for the report. The ten seconds are
        // only an upper limit; the wait ends as soon as the count is 1.
        QTRY_COMPARE_WITH_TIMEOUT(reported.size(), 1, 10000);
        QCOMPARE(words(reported[0].password).size(), 6);
        QCOMPARE(form.value(QStringLiteral("passphrase")).toString(), reported[0].password);
        QCOMPARE(tvmtest::byKey<QLabel>(&cell, QStringLiteral("password-input"))->text(),
                 reported[0].password);
        QTest::mouseClick(tvmtest::byKey<QWidget>(&cell, QStringLiteral("diceware-refresh")),
                          Qt::LeftButton);
        // Waiting for the count to reach 2 tells the refreshed passphrase from the first one. Six
        // freshly drawn words practically never repeat, so the inequality below is a fair check.
        QTRY_COMPARE_WITH_TIMEOUT(reported.size(), 2, 10000);
        QVERIFY(reported[1].password != reported[0].password);
        QCOMPARE(form.value(QStringLiteral("passphrase")).toString(), reported[1].password);
    }

    // --- password assistant ----------------------------------------------

    void assistantFirstOpening() {
        // A state with nothing set: the form opens with its defaults, which the checks below pin
        // as letters and numbers, 16 characters, five suggestions.
        PasswordAssistantState state;
        QStringList reported;
        PasswordAssistantForm form({[&](const QString &t) { reported << t; }, &state, {}, {}, {}});
        form.show();
        QTRY_COMPARE_WITH_TIMEOUT(reported.size(), 1, 10000);
        QCOMPARE(form.suggestions().size(), 5);
        static const QRegularExpression lettersNumbers(QStringLiteral("^[A-Za-z0-9]{16}$"));
        for (const GeneratedPassword &p : form.suggestions())
            QVERIFY2(lettersNumbers.match(p.password).hasMatch(), "16 letters and numbers");
        // The first suggestion is chosen without any user action, and that choice is what the
        // callback reports.
        QCOMPARE(reported.first(), form.suggestions().first().password);
        QVERIFY(form.typeCell());
        QCOMPARE(form.lengthCell()->slider()->minimum(), 8);
        QCOMPARE(form.lengthCell()->slider()->maximum(), 32);

        // Picking the third suggestion reports it and keeps the list.
        const QList<GeneratedPassword> list = form.suggestions();
        // The index counts from zero, so 2 is the third suggestion. An unchanged list afterwards
        // shows that picking chooses among the drawn passwords and does not draw new ones.
        form.suggestionCell()->dropDown()->pick(2);
        QTRY_COMPARE(reported.last(), list[2].password);
        QCOMPARE(form.suggestions(), list);
    }

    // A change of kind keeps the number and raises it only if it is below the new minimum, though
    // the unit may change. 16 characters become 16 words, 6 words become 8 characters because
    // letters start at 8, and 10 characters stay 10 digits.
    void assistantKindAndLength_data() {
        QTest::addColumn<int>("startKind");
        QTest::addColumn<int>("startLength");
        QTest::addColumn<int>("newKind");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("minimum");
        QTest::newRow("16 characters to memorable")
            << int(GeneratorType::lettersNumbers) << 16 << int(GeneratorType::diceware) << 16 << 6;
        QTest::newRow("6 words to letters")
            << int(GeneratorType::diceware) << 6 << int(GeneratorType::lettersNumbers) << 8 << 8;
        QTest::newRow("10 characters to numbers")
            << int(GeneratorType::lettersNumbers) << 10 << int(GeneratorType::numbers) << 10 << 8;
    }
    void assistantKindAndLength() {
        QFETCH(int, startKind);
        QFETCH(int, startLength);
        QFETCH(int, newKind);
        PasswordAssistantState state;
        // The state is filled before the form is built, because the form takes its starting kind
        // and length from it.
        state.setGeneratorType(GeneratorType(startKind));
        state.setAmount(uint64_t(startLength));
        PasswordAssistantForm form({{}, &state, {}, {}, {}});
        form.show();
        QTRY_VERIFY_WITH_TIMEOUT(form.current().has_value(), 10000);
        // Taken before the pick, so that the wait below needs a new request and is not already met
        // by the one made on opening.
        const quint64 before = form.requests();
        form.typeCell()->dropDown()->pick(newKind);
        QTRY_VERIFY_WITH_TIMEOUT(form.requests() > before && form.current() &&
                                     state.generatorType() == GeneratorType(newKind),
                                 10000);
        QTEST(int(form.length()), "length");
        QTEST(form.lengthCell()->slider()->minimum(), "minimum");
        // The adjusted length is written back to the state, so the next opening starts from the
        // raised value and not from the old one.
        QTEST(int(state.amount()), "length");
        // length() counts words for the memorable kind and characters for the others, so the
        // result is measured in the matching unit.
        const QString shown = form.current()->password;
        if (GeneratorType(newKind) == GeneratorType::diceware)
            QCOMPARE(words(shown).size(), int(form.length()));
        else
            QCOMPARE(shown.size(), int(form.length()));
    }

    // Dragging the slider redraws character passwords at every step, but memorable ones only on
    // release. The test counts requests() to tell the two apart, since the final password alone
    // would look the same.
    void assistantSliderRegeneration() {
        PasswordAssistantState state;
        state.setGeneratorType(GeneratorType::numbers);
        PasswordAssistantForm numbers({{}, &state, {}, {}, {}});
        numbers.show();
        QTRY_VERIFY_WITH_TIMEOUT(numbers.current().has_value(), 10000);
        quint64 before = numbers.requests();
        QSlider *slider = numbers.lengthCell()->slider();
        // setSliderDown(true) puts the slider into the state of a drag, so the value changes that
        // follow count as steps of that drag.
        slider->setSliderDown(true);
        slider->setValue(17);
        slider->setValue(18);
        // Two steps, 17 and 18, make two requests. This is compared without waiting, so a request
        // has to be counted within the value change itself.
        QCOMPARE(numbers.requests(), before + 2);
        slider->setSliderDown(false);
        // Two answers are on their way, for 17 and for 18 digits. The password that stays must
        // have the length of the last step.
        QTRY_COMPARE_WITH_TIMEOUT(numbers.current()->password.size(), 18, 10000);

        PasswordAssistantState memorableState;
        memorableState.setGeneratorType(GeneratorType::diceware);
        memorableState.setAmount(6);
        PasswordAssistantForm memorable({{}, &memorableState, {}, {}, {}});
        memorable.show();
        QTRY_VERIFY_WITH_TIMEOUT(memorable.current().has_value(), 10000);
        before = memorable.requests();
        slider = memorable.lengthCell()->slider();
        slider->setSliderDown(true);
        slider->setValue(7);
        slider->setValue(8);
        // The steps to 7 and 8 make no request while the slider is held down.
        QCOMPARE(memorable.requests(), before);
        slider->setSliderDown(false);
        // Letting go makes exactly one request, for the value the slider ended on: 8 words, with 7
        // never asked for.
        QCOMPARE(memorable.requests(), before + 1);
        QTRY_COMPARE_WITH_TIMEOUT(words(memorable.current()->password).size(), 8, 10000);
    }

    // The assistant is titled, and a secondary click copies its password.
    void assistantTitleAndCopyMenu() {
        PasswordAssistantState state;
        PasswordAssistantDialog dialog(state, false);
        dialog.show();
        QCOMPARE(
            tvmtest::byKey<QLabel>(&dialog, QStringLiteral("password-assistant:title"))->text(),
            QStringLiteral("Password Assistant"));
        // Nothing can be copied until the first suggestion has arrived, so the menu is opened only
        // after the dialog has a value.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.value().has_value(), 10000);
        QWidget *region =
            tvmtest::byKey<QWidget>(&dialog, QStringLiteral("password-assistant:copy-region"));
        QWidget *suggestions =
            tvmtest::byKey<QWidget>(&dialog, QStringLiteral("password-assistant:suggestions"));
        const QPoint at = suggestions->rect().center();
        // The event is sent to the suggestions control, yet the menu has to come up for the copy
        // region. A secondary click on a control inside the region must therefore not be swallowed
        // by that control.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, suggestions->mapToGlobal(at));
        QApplication::sendEvent(suggestions, &click);
        QTRY_VERIFY(ContextMenuController::instance().isShownFor(region));
        QMenu *menu = ContextMenuController::instance().shownMenu();
        QAction *copy = menu->findChild<QAction *>(QString::fromLatin1(CopyContextMenu::copyKey));
        QVERIFY(copy);
        QCOMPARE(copy->text(), QStringLiteral("Copy"));
        copy->trigger();
        QTRY_COMPARE(AppClipboard::instance().getText(), *dialog.value());
    }

    void assistantRemembersAndPin() {
        // One state goes through the dialogs in turn, and each block relies on what the one before
        // left in it, so the blocks cannot be reordered.
        PasswordAssistantState state;
        {
            PasswordAssistantDialog dialog(state, false);
            dialog.show();
            QTRY_VERIFY_WITH_TIMEOUT(dialog.value().has_value(), 10000);
            dialog.form()->typeCell()->dropDown()->pick(int(GeneratorType::random));
            QTRY_VERIFY_WITH_TIMEOUT(state.generatorType() == GeneratorType::random, 10000);
            // Two layers of optional: the outer one says whether finished was emitted at all, the
            // inner one whether it carried a password. A cancelled dialog gives a set outer value
            // with an empty inner one.
            std::optional<std::optional<QString>> used;
            connect(&dialog, &PasswordAssistantDialog::finished, this,
                    [&](std::optional<QString> v) { used = v; });
            QTest::mouseClick(tvmtest::byKey<QPushButton>(&dialog, QStringLiteral("dialog-submit")),
                              Qt::LeftButton);
            QVERIFY(used && *used == dialog.form()->current()->password);
        }
        {
            PasswordAssistantDialog again(state, false);
            // This dialog is never shown: the remembered kind and length are already in place
            // after construction, with the length still at the default 16.
            QCOMPARE(again.form()->generatorType(), GeneratorType::random);
            QCOMPARE(again.form()->length(), uint64_t(16));
        }
        {
            // The PIN variant ignores the remembered kind and length. It offers no choice of kind,
            // allows 4 to 32 and starts at 6, though the state holds random with 16 at this point.
            PasswordAssistantDialog pin(state, true);
            pin.show();
            QTRY_VERIFY_WITH_TIMEOUT(pin.value().has_value(), 10000);
            QVERIFY(!pin.form()->typeCell());
            QCOMPARE(pin.form()->lengthCell()->slider()->minimum(), 4);
            QCOMPARE(pin.form()->lengthCell()->slider()->maximum(), 32);
            QCOMPARE(pin.form()->lengthCell()->slider()->value(), 6);
            QVERIFY(pin.value()->size() == 6);
            // Cancel answers nothing.
            std::optional<std::optional<QString>> answer;
            connect(&pin, &PasswordAssistantDialog::finished, this,
                    [&](std::optional<QString> v) { answer = v; });
            QTest::mouseClick(tvmtest::byKey<QWidget>(&pin, QStringLiteral("dialog-cancel")),
                              Qt::LeftButton);
            QVERIFY(answer && !answer->has_value());
        }
        // The PIN assistant changed what is remembered: numbers, raised to 8.
        QCOMPARE(state.generatorType(), GeneratorType::numbers);
        // The PIN's own length of 6 is below the ordinary assistant's minimum of 8 characters, so
        // remembering it as it is would give the next ordinary opening a length outside its
        // slider.
        QCOMPARE(state.amount(), uint64_t(8));
        // "Use" before any suggestion answers nothing.
        PasswordAssistantDialog early(state, false);
        std::optional<std::optional<QString>> answer;
        connect(&early, &PasswordAssistantDialog::finished, this,
                [&](std::optional<QString> v) { answer = v; });
        // The dialog was not shown and has no suggestion yet. use() must still emit finished, or
        // whoever awaits the dialog would wait for ever.
        early.use();
        QVERIFY(answer && !answer->has_value());
    }

    // --- password cell -----------------------------------------------------

    void passwordCellObscuredAndToggled() {
        Form form;
        PassphraseFormCell::PassOptions p;
        p.name = QStringLiteral("passphrase");
        p.formKey = &form.key;
        // Two spaces in front and one behind: spaces are part of a password, so the exact text has
        // to reach the form.
        p.initialValue = QStringLiteral("  spaced secret ");
        p.options.viewable = true;
        PassphraseFormCell cell(p);
        cell.show();
        QCOMPARE(cell.passphraseField()->objectName(), QStringLiteral("password-input"));
        QCOMPARE(cell.passphraseField()->echoMode(), QLineEdit::Password);
        QTest::mouseClick(cell.viewToggle(), Qt::LeftButton);
        QCOMPARE(cell.passphraseField()->echoMode(), QLineEdit::Normal);
        QTest::mouseClick(cell.viewToggle(), Qt::LeftButton);
        QCOMPARE(cell.passphraseField()->echoMode(), QLineEdit::Password);
        // Never trimmed.
        QCOMPARE(form.value(QStringLiteral("passphrase")).toString(),
                 QStringLiteral("  spaced secret "));
    }

    // A read-only cell with menu items has no eye; showing and hiding the value moves into the
    // menu, after the caller's own items. Without items there is no menu to carry it, so the eye
    // comes back.
    void readOnlyPasswordCellMenu() {
        PassphraseFormCell::PassOptions p;
        p.name = QStringLiteral("current");
        p.readOnly = true;
        p.initialValue = QStringLiteral("hunter2");
        p.options.viewable = true;
        PopupMenuCallback copy;
        copy.itemBuilder = [] {
            return AppMenuEntry{QStringLiteral("copy-value"), "Copy", {}, {}, true};
        };
        copy.callback = [] {};
        p.readOnlyPopupMenuItems = {copy};
        PassphraseFormCell cell(p);
        cell.show();
        QVERIFY(!cell.viewToggle());
        // The click lands near the cell's corner, away from the text, so it is the cell as a whole
        // that opens the menu.
        QTest::mouseClick(&cell, Qt::LeftButton, {}, QPoint(4, 4));
        QTRY_VERIFY(AppMenu::shownMenu());
        QAction *show =
            AppMenu::shownMenu()->findChild<QAction *>(QStringLiteral("view-secret:show-value"));
        QVERIFY(show);
        QCOMPARE(AppMenu::shownMenu()->actions().last(), show);
        show->trigger();
        // Triggering an action from code does not close its menu as a click would, so the test
        // hides it.
        AppMenu::shownMenu()->hide();
        QTRY_VERIFY(!cell.isObscured());
        // The old menu has to be gone before the next click; otherwise the following wait would be
        // met by the menu still open, with its outdated "show" item.
        QTRY_VERIFY(!AppMenu::shownMenu());
        QTest::mouseClick(&cell, Qt::LeftButton, {}, QPoint(4, 4));
        QTRY_VERIFY(AppMenu::shownMenu());
        QVERIFY(
            AppMenu::shownMenu()->findChild<QAction *>(QStringLiteral("view-secret:hide-value")));
        AppMenu::shownMenu()->hide();

        // Without menu items the eye stays.
        p.readOnlyPopupMenuItems.clear();
        PassphraseFormCell plain(p);
        QVERIFY(plain.viewToggle());
    }

    void assistantValueRunsTheStrengthMeasurement() {
        FormKey key;
        FormWidgetState::Options o;
        o.formKey = &key;
        QList<std::optional<GeneratedPassword>> reported;
        // The false asks for the typed password cell and not the generated passphrase, which the
        // same form shows when given true.
        ChoosePassphraseForm form(o, false,
                                  [&](const std::optional<GeneratedPassword> &p) { reported << p; },
                                  std::nullopt, {});
        form.show();
        auto *cell = form.passphraseCell();
        QVERIFY(cell);
        // The dialog opens on the main navigator's dialog layer, inside its window.
        Router router([](const QString &, const Location &) { return std::nullopt; });
        ScreenFactories screens;
        RootNavigator navigator(router, screens);
        navigator.resize(900, 700);
        navigator.show();
        QTest::mouseClick(tvmtest::byKey<QWidget>(cell, QStringLiteral("password-assistant:open")),
                          Qt::LeftButton);
        // Set inside the wait below: QTRY evaluates its expression again on every try, so the
        // pointer is filled as soon as the dialog exists.
        PasswordAssistantDialog *dialog = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (dialog = navigator.dialogLayer()->findChild<PasswordAssistantDialog *>()) != nullptr,
            5000);
        QWidget *route =
            navigator.dialogLayer()->findChild<QWidget *>(QStringLiteral("password-assistant"));
        QVERIFY(route && route->isAncestorOf(dialog));
        // The assistant is a layer within the navigator's window and not a top-level window of its
        // own.
        QCOMPARE(dialog->window(), navigator.window());
        QTRY_VERIFY_WITH_TIMEOUT(dialog->value().has_value(), 10000);
        // Copied out before use(), which closes the dialog; after that the dialog pointer must not
        // be read any more.
        const QString suggestion = *dialog->value();
        dialog->use();
        QTRY_COMPARE(cell->passphraseField()->text(), suggestion);
        QCOMPARE(navigator.dialogLayer()->count(), 0);
        QCOMPARE(form.form()->field(QStringLiteral("passphrase"))->value().toString(), suggestion);
        // The field's change handler measured it.
        QTRY_VERIFY_WITH_TIMEOUT(!reported.isEmpty() && reported.last() &&
                                     reported.last()->password == suggestion,
                                 10000);
    }

    // The assistant keeps the keyboard: the length slider changed with the
    // arrows stays the same control and keeps the focus, the focus never
    // goes to the page under the dialog, and Escape still closes it and
    // hands the focus back.
    void assistantKeepsTheKeyboard() {
        Router router([](const QString &, const Location &) { return std::nullopt; });
        ScreenFactories screens;
        RootNavigator navigator(router, screens);
        navigator.resize(900, 700);
        auto *behind = new QLineEdit(&navigator);
        behind->setObjectName(QStringLiteral("page-field"));
        navigator.show();
        // Qt reports a focus widget only while one of the application's windows is active, so the
        // focus checks are meaningless before the activation has gone through.
        navigator.activateWindow();
        QTRY_VERIFY(navigator.isActiveWindow());
        behind->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), behind);

        std::optional<std::optional<QString>> answer;
        // The coroutine reads its captures through the lambda object after it resumes. The lambda
        // is therefore kept in a named variable that outlives the dialog, and not called as a
        // temporary.
        auto run = [&]() -> QCoro::Task<void> {
            std::optional<QString> used = co_await openPasswordAssistant(behind);
            answer = used;
        };
        // A QCoro task starts at once and runs up to its first suspension, so this call opens the
        // assistant and returns while the dialog is still waiting for an answer.
        QCoro::Task<void> opened = run();
        PasswordAssistantDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = navigator.dialogLayer()->findChild<PasswordAssistantDialog *>()));
        QWidget *route =
            navigator.dialogLayer()->findChild<QWidget *>(QStringLiteral("password-assistant"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->value().has_value(), 10000);
        // The focus can be null for a moment while it moves, so that is tested first and counts as
        // not being in the dialog.
        const auto inDialog = [route] {
            return QApplication::focusWidget() && route->isAncestorOf(QApplication::focusWidget());
        };
        QTRY_VERIFY(inDialog());

        QSlider *slider = dialog->form()->lengthCell()->slider();
        // Tab on until the slider has the focus: it takes Tab once the
        // dialog's first suggestion is drawn.
        const auto tabToSlider = [slider] {
            // Sends at most one Tab per call. QTRY_VERIFY calls this repeatedly with the event
            // loop running in between, so the focus moves one control at a time and stops on the
            // slider.
            if (QApplication::focusWidget() != slider && QApplication::focusWidget())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            return QApplication::focusWidget() == slider;
        };
        QTRY_VERIFY(tabToSlider());
        QWidget *suggestions = dialog->form()->suggestionCell()->dropDown();
        // Each arrow press adds one to the length: from 16, for example, the steps expect 17 and
        // then 18 characters. Two rounds are needed because a control replaced after the first
        // redraw would fail only when it is used again.
        for (int step = 1; step <= 2; ++step) {
            const int length = int(dialog->form()->length()) + 1;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            QTRY_VERIFY_WITH_TIMEOUT(dialog->form()->current() &&
                                         dialog->form()->current()->password.size() == length,
                                     10000);
            // Compares pointers, not contents: a rebuilt slider with the same value would still
            // have lost the keyboard focus.
            QCOMPARE(dialog->form()->lengthCell()->slider(), slider);
            QCOMPARE(dialog->form()->suggestionCell()->dropDown(), suggestions);
            QCOMPARE(slider->value(), length);
            QCOMPARE(QApplication::focusWidget(), slider);
        }

        // A control of the dialog that goes away, or focus set on the page
        // under it, leaves the focus in the dialog.
        auto *passing = new QPushButton(QStringLiteral("passing"), dialog);
        passing->show();
        passing->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), passing);
        // Deleting the focused button makes Qt look for another focus widget. The dialog has to
        // catch the focus before it ends up on the page below.
        delete passing;
        QTRY_VERIFY(inDialog());
        behind->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(inDialog());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(navigator.dialogLayer()->count(), 0);
        QTRY_VERIFY(answer.has_value());
        // Escape counts as a cancel: the awaited call does return, but without a password.
        QVERIFY(!answer->has_value());
        QTRY_COMPARE(QApplication::focusWidget(), behind);
    }

    // --- stale strength ----------------------------------------------------

    void slowStrongAnswerNeverWins() {
        // Declared before the form so that it outlives it, and installed before the form exists so
        // that every measurement is held from the first key on.
        HeldStrength held;
        CoreCalls::setInstance(&held);
        QList<QString> chosen;
        ChoosePassphrase choose(
            {[&](const QString &p) { chosen << p; }, {}, PassphraseSelectionType::manual});
        choose.show();
        auto *field = choose.form()->passphraseCell()->passphraseField();
        retype(field, QStringLiteral("Strong passphrase 1"));
        const QString strong = field->text();
        // The earlier measurements are still open when this text is typed, which sets up the race:
        // several answers pending, with only the one for "weak" matching the field.
        retype(field, QStringLiteral("weak"));
        // The fast answer for the text in the field, then the slow one for the older text.
        held.settle(QStringLiteral("weak"), 1);
        held.settle(strong, 4);
        // Every other earlier text (typed a key at a time) answers strong too, late.
        for (HeldStrength::Pending &p : held.pending)
            if (p.promise) {
                // Score 4 is the one that would turn Next on, so a single late answer taken by
                // mistake would show in the checks below.
                p.promise->addResult(GeneratedPassword{p.text, 4});
                p.promise->finish();
                p.promise.reset();
            }
        QLabel *strength = choose.form()->qualityCell()->formLabel()->label();
        QTRY_COMPARE(strength->text(), QStringLiteral("Strength is weak"));
        // The late answers, already settled, have their turn and change nothing.
        QTest::qWait(20);
        QCOMPARE(strength->text(), QStringLiteral("Strength is weak"));
        QVERIFY(!choose.isStrong());
        QVERIFY(!tvmtest::byKey<QPushButton>(choose.navigation(), QStringLiteral("form-submit"))
                     ->isEnabled());
    }

    // Next turns on and off in place as the strength changes: the same
    // button all along, so a focused Next keeps the focus.
    void nextStaysTheSameButton() {
        QList<QString> chosen;
        ChoosePassphrase choose(
            {[&](const QString &p) { chosen << p; }, {}, PassphraseSelectionType::manual});
        choose.show();
        QVERIFY(QTest::qWaitForWindowExposed(&choose));
        // Kept to compare with later lookups by the same name: an equal pointer means the button
        // was switched and not replaced.
        auto *next =
            tvmtest::byKey<QPushButton>(choose.navigation(), QStringLiteral("form-submit"));
        auto *field = choose.form()->passphraseCell()->passphraseField();
        // No fake is installed here, so the text has to be strong enough for the real core's
        // rating to pass isStrong().
        retype(field, QStringLiteral("Vq9#tLm2$pZx7!wRb4&kQ"));
        QTRY_VERIFY_WITH_TIMEOUT(choose.isStrong(), 10000);
        QCOMPARE(tvmtest::byKey<QPushButton>(choose.navigation(), QStringLiteral("form-submit")),
                 next);
        QVERIFY(next->isEnabled());
        next->setFocus();
        retype(field, QStringLiteral("weak"));
        QTRY_VERIFY(!choose.isStrong());
        QCOMPARE(tvmtest::byKey<QPushButton>(choose.navigation(), QStringLiteral("form-submit")),
                 next);
        QVERIFY(!next->isEnabled());
    }

    // --- verify ---------------------------------------------------------------

    void verifyAgainstTheCore_data() {
        // The text of the "right" row has to be the password the shared account was signed up
        // with. The wrong password appears twice, as the failure is reported in a different way
        // depending on whether a callback is set.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("withFailure");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("right") << "correct horse battery" << true << "verified";
        QTest::newRow("wrong with callback") << "wrong" << true << "failure";
        QTest::newRow("wrong with banner") << "wrong" << false << "banner";
    }
    void verifyAgainstTheCore() {
        QFETCH(QString, typed);
        QFETCH(bool, withFailure);
        FakeBannerPresenter banner;
        QStringList verified;
        int failures = 0;
        VerifyPassphraseForm::Options o;
        o.user = _core.user.get();
        o.banner = &banner;
        o.onVerified = [&](const QString &p) { verified << p; };
        // With no callback set, the form reports the failure through the banner instead.
        if (withFailure)
            o.onFailure = [&] { ++failures; };
        VerifyPassphraseForm form(o);
        form.show();
        retype(form.form()->cell()->passphraseField(), typed);
        auto done = tvmtest::probe(form.form()->submit());
        QTRY_VERIFY_WITH_TIMEOUT(done->done, 10000);
        // submit() gives false in all three rows, also for the right password. The outcome is told
        // only through the callbacks or the banner, so this value must not be read as the result
        // of the check.
        QCOMPARE(done->value, std::optional(false));
        // Stays empty if nothing was reported, which matches no row and so fails the comparison
        // below.
        QString outcome;
        if (!verified.isEmpty())
            outcome = QStringLiteral("verified");
        else if (failures)
            outcome = QStringLiteral("failure");
        else if (banner.errors == QStringList{QStringLiteral("Password is not correct")})
            outcome = QStringLiteral("banner");
        QTEST(outcome, "outcome");
        if (!verified.isEmpty())
            QCOMPARE(verified, QStringList{typed});
    }

    // --- rotate and choose ----------------------------------------------------

    void rotateForm_data() {
        QTest::addColumn<bool>("website");
        QTest::newRow("without website") << false;
        QTest::newRow("with website") << true;
    }
    void rotateForm() {
        QFETCH(bool, website);
        FormKey key;
        FormWidgetState::Options o;
        o.formKey = &key;
        // What the form starts from: name, old password and an optional website, with the new
        // password still unset.
        RotatePasswordFormState start{
            QStringLiteral("Bank"), QStringLiteral("old-password"),
            website ? std::optional(QStringLiteral("https://bank.example")) : std::nullopt,
            std::nullopt};
        std::optional<RotatePasswordFormState> got;
        RotatePasswordForm form(o, GeneratedPassword{QStringLiteral("New-Passw0rd-xyz"), 3}, {},
                                start,
                                [&](RotatePasswordFormState s) -> QCoro::Task<std::optional<bool>> {
                                    // Keeps what the form hands over on submit; the true returned
                                    // next is passed on as the result of submit().
                                    got = s;
                                    co_return true;
                                });
        form.show();
        // The website has a cell of its own only when there is one, so the form has 5 cells with
        // it and 4 without.
        QCOMPARE(form.findChildren<FormCell *>().size(), website ? 5 : 4);
        QCOMPARE(bool(form.findChild<QWidget *>(QStringLiteral("website-cell"))), website);
        auto done = tvmtest::probe(form.submit());
        QTRY_VERIFY(done->done);
        QCOMPARE(done->value, std::optional(true));
        // The submitted state carries only the new password. Name, old password and website were
        // there for display and come back empty, so a receiver cannot take them from here.
        QVERIFY(got->name.isEmpty() && got->password.isEmpty() && !got->website);
        QCOMPARE(got->newPassword, std::optional(QStringLiteral("New-Passw0rd-xyz")));
    }

    // The copies of the rotate form and of a generated passphrase use the
    // signed-in account's clipboard time-out: one second clears the copy,
    // "Never" (0) leaves nothing to clear.
    void copiesUseTheAccountsClipboardTimeout_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("seconds");
        // Three cells with two time-outs each make six rows. Every copy is tried both ways, since
        // each cell has to find the account's setting by itself.
        for (const char *cell : {"website-cell", "current-password-cell", "passphrase-cell"}) {
            QTest::addRow("%s, one second", cell) << QString::fromLatin1(cell) << 1;
            QTest::addRow("%s, never", cell) << QString::fromLatin1(cell) << 0;
        }
    }
    void copiesUseTheAccountsClipboardTimeout() {
        QFETCH(QString, cell);
        QFETCH(int, seconds);
        ClipboardTimeout &timeout = _core.user->preferences().security().clipboardTimeout();
        tvmtest::finish(timeout.changeTimeout(_core.user->address(), seconds));
        // Back to the default whatever happens here, for the tests after.
        const auto restore = qScopeGuard([&timeout, this] {
            tvmtest::finish(
                timeout.changeTimeout(_core.user->address(), ClipboardTimeout::defaultSeconds));
        });
        // The key outlives the form that the scope holds.
        FormKey key;
        // Makes the account available to the widgets placed under it, which is how the cells reach
        // the clipboard time-out; neither form is given the user directly.
        UserScope scope(_core.user.get());
        FormWidgetState::Options o;
        o.formKey = &key;
        QWidget *form = nullptr;
        if (cell == QLatin1String("passphrase-cell")) {
            form = new ChoosePassphraseForm(o, true, {}, std::nullopt, {});
        } else {
            RotatePasswordFormState start{QStringLiteral("Bank"), QStringLiteral("old-password"),
                                          QStringLiteral("https://bank.example"), std::nullopt};
            form = new RotatePasswordForm(
                o, GeneratedPassword{QStringLiteral("New-Passw0rd-xyz"), 3}, {}, start,
                [](RotatePasswordFormState) -> QCoro::Task<std::optional<bool>> {
                    co_return true;
                });
        }
        scope.setChild(form);
        scope.resize(480, 600);
        scope.show();
        auto *shown = tvmtest::byKey<FormCell>(form, cell);
        // The website and the old password are known beforehand. The generated passphrase is empty
        // until the core has answered, so it is read again and again until there is something to
        // compare.
        QString expected;
        if (cell == QLatin1String("website-cell"))
            expected = QStringLiteral("https://bank.example");
        else if (cell == QLatin1String("current-password-cell"))
            expected = QStringLiteral("old-password");
        else
            QTRY_VERIFY_WITH_TIMEOUT(
                !(expected = static_cast<DicewareFormCell *>(shown)->value()).isEmpty(), 10000);
        // Empties the clipboard so that text left by an earlier row cannot satisfy the check for
        // the copied value.
        AppClipboard::instance().clear();
        // Counted before the copy, so that the "never" case can show that the copy added no
        // clearing of its own.
        const int pendingBefore = AppClipboard::instance().pendingClears();
        // The menu of the read-only cell, opened on its label.
        QTest::mouseClick(shown->formLabel(), Qt::LeftButton);
        QTRY_VERIFY(AppMenu::shownMenu());
        QAction *copy =
            AppMenu::shownMenu()->findChild<QAction *>(QStringLiteral("view-secret:copy-value"));
        QVERIFY(copy);
        QCOMPARE(copy->text(), QStringLiteral("Copy value"));
        copy->trigger();
        AppMenu::shownMenu()->hide();
        QTRY_COMPARE(AppClipboard::instance().getText(), expected);
        if (seconds > 0) {
            // One second is the setting; the wider limit only allows for a slow machine.
            QTRY_COMPARE_WITH_TIMEOUT(AppClipboard::instance().getText(), QString(), 20000);
        } else {
            // Text that is still there after 50 ms proves little on its own. The unchanged number
            // of pending clears is what shows that none was scheduled for later.
            QTest::qWait(50);
            QCOMPARE(AppClipboard::instance().pendingClears(), pendingBefore);
            QCOMPARE(AppClipboard::instance().getText(), expected);
        }
    }

    void choosePassphraseGeneratedBranch() {
        QStringList chosen;
        // With no kind given, the choice starts on the generated passphrase.
        ChoosePassphrase choose({[&](const QString &p) { chosen << p; }, {}, std::nullopt});
        choose.show();
        QCOMPARE(choose.type(), PassphraseSelectionType::generated);
        QVERIFY(choose.form()->dicewareCell());
        QTRY_VERIFY_WITH_TIMEOUT(choose.password().has_value(), 10000);
        const GeneratedPassword generated = *choose.password();
        // Looks the button up anew on each call, so the checks always see the one now in the
        // navigation.
        auto next = [&] {
            return tvmtest::byKey<QPushButton>(choose.navigation(), QStringLiteral("form-submit"));
        };
        // Only the top score of 4 turns Next on. This is checked for whatever the core drew,
        // before the test is skipped for a lower score.
        QCOMPARE(next()->isEnabled(), generated.score == 4);
        if (generated.score != 4)
            QSKIP("the core rated this passphrase below excellent");
        // Choosing the recommended tile again, by pointer or by Space, clears
        // the password and the form tells it again at once: nothing else
        // would report one, and Next would stay off for ever.
        QWidget *tile = tvmtest::byKey<QWidget>(&choose, QStringLiteral("choose-diceware-password"));
        QTest::mouseClick(tile, Qt::LeftButton);
        // Checked right after the click without waiting, so the password must be told again within
        // the click itself.
        QVERIFY(choose.password());
        QCOMPARE(choose.password()->password, generated.password);
        QVERIFY(next()->isEnabled());
        tile->setFocus();
        QTest::keyClick(tile, Qt::Key_Space);
        QVERIFY(next()->isEnabled());
        const QString holding = choose.form()->dicewareCell()->value();
        QCOMPARE(holding, generated.password);
        next()->setFocus();
        QTest::keyClick(next(), Qt::Key_Space);
        QTRY_COMPARE(chosen.size(), 1);
        // Gives a second report of the same press the chance to arrive, so that the comparison
        // below also proves that the passphrase is handed over just once.
        QCoreApplication::processEvents();
        QCOMPARE(chosen, QStringList{holding});
    }
};

TVM_TEST_MAIN(PasswordFormsTest)

} // namespace tst_password_forms
#include "tst_password_forms.moc"
