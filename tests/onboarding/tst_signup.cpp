// Adding an account: the add-account pages, the four steps of account
// creation, the first-run setup that follows and the import of another
// password manager's export, driven through their controls against the real
// core library.

#include "AppModelFixture.h"
#include "ContrastRatio.h"
#include "OnboardingWindow.h"
#include "WidgetTestSupport.h"

#include "fakes/FakeFileDialogs.h"

#include "colors/ThemeColors.h"
#include "colors/Themes.h"
#include "controls/AnimationSwitch.h"
#include "controls/DropDown.h"
#include "controls/LabeledSwitch.h"
#include "controls/Messenger.h"
#include "corelib_abi.h"
#include "dialogs/messages/SystemMessage.h"
#include "fakes/UrlCatcher.h"
#include "forms/FileFormCell.h"
#include "forms/FileImportForm.h"
#include "forms/NameForm.h"
#include "icons/AppTheme.h"
#include "icons/ElidedLabel.h"
#include "l10n/AppLocalizations.h"
#include "l10n/AppLocalizationsScope.h"
#include "l10n/lookupAppLocalizations.h"
#include "model/AppModelScope.h"
#include "model/Detached.h"
#include "model/MessageBuilder.h"
#include "model/build/PackageData.h"
#include "model/user/UserFolders.h"
#include "navigation/RootNavigator.h"
#include "navigation/Router.h"
#include "onboarding/AccountSetupPages.h"
#include "onboarding/AgreeTerms.h"
#include "onboarding/DiagonalDividerPainter.h"
#include "onboarding/FeatureChips.h"
#include "onboarding/ThemePreview.h"
#include "onboarding/dialogs/AccountSetupDialog.h"
#include "onboarding/dialogs/ChooseImportFormat.h"
#include "onboarding/dialogs/ImportSecretsDialog.h"
#include "shell/RouterConfig.h"

#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

#include "TestEntries.h"

namespace tst_signup {

using tvmtest::AppModelFixture;
using tvmtest::byKey;
using tvmtest::dataPath;
using tvmtest::finish;
using tvmtest::initialiseBridge;

namespace {

// The confirmation tests use this one value both as the password chosen earlier and as the one
// typed, so a row can match or differ on purpose.
const QString password = tvmtest::onboardingPassword;

// The window, with the first-run setup at hand.
struct SignupWindow : tvmtest::OnboardingWindow {
    using OnboardingWindow::OnboardingWindow;

    // Gives the model's own state by reference, not a copy. A test can therefore fill in earlier
    // steps with transition() and open a later page directly, or check afterwards what the pages
    // wrote.
    NewAccountState &state() { return f.model->newAccount(); }
    // Starts the setup dialog without waiting for its task, since the test still has to work the
    // dialog while that task runs, then waits up to 10 seconds for the pages. The callers sign an
    // account in first. On a timeout it logs a warning and returns what shown() gives at that
    // moment.
    AccountSetupPages *openSetup(FakeFileDialogs *files) {
        detached(openAccountSetupDialog(files), QStringLiteral("test setup"));
        // qWaitFor runs the event loop between its checks, and that is what lets the detached task
        // get as far as showing the pages.
        if (!QTest::qWaitFor([this] { return shown("account-setup-pages") != nullptr; }, 10000))
            qWarning("the setup pages did not show");
        // The lookup is by object name and yields a plain widget, so the cast relies on
        // "account-setup-pages" being given to an AccountSetupPages.
        return static_cast<AccountSetupPages *>(shown("account-setup-pages"));
    }
};

} // namespace

// Qt Test runs the private slots as tests, once per row where a slot of the same name ending in
// _data exists. Window tests build their own SignupWindow, so accounts and wizard state do not
// pass from one row to the next. What the rows do share is the catalogue, the URL catcher and
// application-wide settings such as the theme, which init(), cleanup() and the scope guards put
// back where a test changes them.
class SignupTest : public QObject {
    Q_OBJECT

private:
    // Created in initTestCase(). Tests may switch its language freely, because cleanup() returns
    // it to English.
    std::unique_ptr<AppLocalizationsScope> _catalogue;
    // Records the URLs that would otherwise go to the desktop. QDesktopServices holds a pointer to
    // it while the handlers are set, so they have to be unset before this object goes.
    UrlCatcher _urls;

private slots:
    // Runs once before the tests. The catalogue, the package data and the core library's bridge
    // are set up here because the windows built later depend on them.
    void initTestCase() {
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        PackageData::instance().initialize(tvmtest::testPackage());
        // Blocks until the bridge is ready, so no test starts against a core library that is still
        // loading.
        finish(initialiseBridge());
        // From here on QDesktopServices::openUrl() calls the catcher's "open" by name for these
        // schemes and starts no browser. The legal link tests read the outcome from _urls.opened.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &_urls, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &_urls, "open");
        // File links are caught too, although the application is expected to refuse them: one that
        // got through would then be recorded, where onlyWebLinksOpen() looks for it, and would not
        // open a program.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &_urls, "open");
        // Without animations a switch is in its final state right after the click, which the tests
        // that read value() directly afterwards depend on.
        AnimationSwitch::setEnabled(false);
    }
    // The handlers are registered for the whole process, while _urls dies with the test object, so
    // they are taken out before that.
    void cleanupTestCase() {
        for (const char *scheme : {"https", "http", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    // The link tests compare the recorded URLs or their number exactly, so every row has to start
    // from an empty list.
    void init() { _urls.opened.clear(); }
    // Qt Test calls this after a failed row as well. Resetting the language here, and not at the
    // end of each test, keeps one failure in German or Japanese from upsetting later tests that
    // compare English texts.
    void cleanup() { _catalogue->setChosenLanguage(QStringLiteral("en")); }

    // ----- the add-account pages -----

    void addAccountPages_data() {
        // "choice" and "action" are object names of buttons to press, "page" and "dialog" those of
        // the widgets that should then show, and "location" is the route between them.
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("connect") << "account:connect"
                                 << "/accounts/new/connect"
                                 << "ConnectAccount"
                                 << "account:pair-device"
                                 << "pair-accept-dialog";
        QTest::newRow("import") << "account:import"
                                << "/accounts/new/import"
                                << "ImportAccount"
                                << "account:import-archive"
                                << "import-account-dialog";
    }
    // Walks from the first page to the choice page and on to the page of the row, then opens and
    // leaves that page's dialog twice in the same window. The second round also shows that a
    // cancelled dialog can be opened again.
    void addAccountPages() {
        QFETCH(QString, choice);
        QFETCH(QString, location);
        QFETCH(QString, page);
        QFETCH(QString, action);
        QFETCH(QString, dialog);
        SignupWindow w;
        QTRY_VERIFY(w.shown("LaunchPage"));
        w.button("account:add")->click();
        QTRY_VERIFY(w.shown("ChooseAccountType"));
        QCOMPARE(w.location(), "/accounts/new");
        QVERIFY(w.shown("account:create"));
        // The choices are fetched as plain widgets and cast to QAbstractButton, which is enough
        // for click() whatever button class they are.
        static_cast<QAbstractButton *>(w.shown(choice))->click();
        QTRY_COMPARE(w.location(), location);
        QTRY_VERIFY(w.shown(page));
        // Each opens its flow's dialog, which Cancel and Escape both leave
        // for the page.
        for (const bool escape : {false, true}) {
            QVERIFY(w.button(action));
            QVERIFY(w.button(action)->isEnabled());
            w.button(action)->click();
            QTRY_VERIFY(w.shown(dialog));
            // Looked up in the Escape round too, so a dialog without its Cancel button fails in
            // both rounds.
            QPushButton *cancel = w.button("dialog-cancel");
            QVERIFY(cancel);
            if (escape)
                QTest::keyClick(w.shown(dialog), Qt::Key_Escape);
            else
                cancel->click();
            QTRY_VERIFY(!w.shown(dialog));
            // The dialog lies over the page and is no route of its own, so leaving it must not
            // move the router.
            QCOMPARE(w.location(), location);
        }
    }

    // Enters the choice page by its location and not through the first page's button; going back
    // has to lead to the first page all the same.
    void theChoicePageGoesBackToTheFirstPage() {
        SignupWindow w;
        w.go("/accounts/new");
        QTRY_VERIFY(w.shown("ChooseAccountType"));
        w.back();
        QTRY_VERIFY(w.shown("LaunchPage"));
    }

    // ----- the wizard -----

    void wizardNavigation_data() {
        // Every row begins with the responsibility accepted and the name "Work" entered.
        // "acceptedAfter" and "nameKept" say what should be left of the two once "expected" is
        // reached.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("acceptedAfter");
        QTest::addColumn<bool>("nameKept");
        QTest::newRow("back from step 2 keeps the switch on")
            << "/accounts/new/account-name"
            << "back"
            << "/accounts/new/create" << true << true;
        // Going back from step 1 leaves the flow altogether, so both the switch and the name are
        // dropped, whereas going back from step 2 stays inside it and keeps them.
        QTest::newRow("back from step 1 resets") << "/accounts/new/create"
                                                 << "back"
                                                 << "/accounts/new" << false << false;
        // Entering step 1 is not what clears the state. If it were, this row would lose the switch
        // and the name although nobody left the flow.
        QTest::newRow("account:create does not reset") << "/accounts/new"
                                                       << "account:create"
                                                       << "/accounts/new/create" << true << true;
    }
    // Fills the state directly, makes the one move of the row, then checks the result twice: in
    // the state itself and in the controls of step 1, which could disagree if the page did not
    // read the state when it was built.
    void wizardNavigation() {
        QFETCH(QString, start);
        QFETCH(QString, action);
        QFETCH(QString, expected);
        QFETCH(bool, acceptedAfter);
        QFETCH(bool, nameKept);
        SignupWindow w;
        // transition() takes a navigator. Handing it a fake one leaves the window's own location
        // to go() below.
        FakeAppNavigator navigator;
        w.state().transition(NewAccountAcceptedResponsibility{}, navigator);
        w.state().transition(NewAccountName{"Work"}, navigator);
        w.go(start);
        if (action == "back")
            w.back();
        else
            static_cast<QAbstractButton *>(w.shown(action))->click();
        // Waits for the route first, since the state is compared only once and has to be read
        // after the move has taken effect.
        QTRY_COMPARE(w.location(), expected);
        QCOMPARE(w.state().acceptedResponsibility(), acceptedAfter);
        QCOMPARE(w.state().accountName().has_value(), nameKept);
        // The row that ended on the choice page has no switch to look at yet, so it enters step 1
        // again. The other rows are there already.
        if (expected == "/accounts/new")
            static_cast<QAbstractButton *>(w.shown("account:create"))->click();
        // Step 1 as the state has it: the switch, and Next once shown.
        QTRY_VERIFY(w.shown("accept-responsibility"));
        QCOMPARE(w.button<LabeledSwitch>("accept-responsibility")->value(), acceptedAfter);
        QTRY_COMPARE(w.button("form-submit")->isEnabled(), acceptedAfter);
    }

    // Clicks the switch three times: on, off and on again. The second click shows that Next is
    // locked again and does not merely stay enabled after the first, and the third leaves the
    // switch on for the step forward.
    void theSwitchGatesNext() {
        SignupWindow w;
        w.go("/accounts/new/create");
        QTRY_VERIFY(w.shown("accept-responsibility"));
        QVERIFY(!w.button("form-submit")->isEnabled());
        auto *toggle = w.button<LabeledSwitch>("accept-responsibility");
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(toggle->value());
        QVERIFY(w.button("form-submit")->isEnabled());
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(!w.button("form-submit")->isEnabled());
        QTest::mouseClick(toggle, Qt::LeftButton);
        w.button("form-submit")->click();
        QTRY_COMPARE(w.location(), "/accounts/new/account-name");
        // Read after Next has been pressed and the route has changed, so the choice is checked as
        // it was handed on to the flow and not just in the control.
        QVERIFY(w.state().acceptedResponsibility());
    }

    // The legal paragraph is no Tab stop of its own: Tab from the switch
    // lands on its first link, on to each of the others, and Shift+Tab
    // comes back through them from the last.
    void theLegalLinksAreTheTabStops() {
        SignupWindow w;
        w.go("/accounts/new/create");
        QTRY_VERIFY(w.shown("signup:legal-links"));
        // A widget holds the keyboard focus only in an active window. Without this wait the
        // hasFocus() checks below could fail for reasons that have nothing to do with the links.
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        auto *toggle = w.button<LabeledSwitch>("accept-responsibility");
        // If the switch passes its focus on to an inner widget, that widget is the one
        // QApplication::focusWidget() reports. It is resolved here so that the comparison at the
        // end of the test is made with the right one.
        QWidget *from = toggle->focusProxy() ? toggle->focusProxy() : toggle;
        from->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(from->hasFocus());
        auto *links = w.button<QLabel>("signup:legal-links");
        // In the order in which the links stand in the English paragraph, which is also the order
        // Tab should follow.
        const QStringList names{QStringLiteral("privacy policy"), QStringLiteral("terms of use"),
                                QStringLiteral("acceptable use policy")};
        QStringList reached;
        // Allows one press more than there are links: with three links, presses one to three
        // should land on them and the fourth should leave the label. A label that held the focus
        // would yield a fourth entry and fail the comparison, and the loop would still end.
        for (int press = 0; press < names.size() + 1; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (!links->hasFocus())
                break;
            // A QLabel selects the link that has the keyboard focus, so the selected text tells
            // which one was reached.
            reached << links->selectedText();
        }
        QCOMPARE(reached, names);
        // The last Tab has to move past the paragraph; otherwise the keyboard would be stuck in
        // it.
        QVERIFY(!links->hasFocus());
        reached.clear();
        // The same walk backwards. It starts from the widget after the paragraph, where the loop
        // above left the focus.
        for (int press = 0; press < names.size() + 1; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            if (!links->hasFocus())
                break;
            // Shift+Tab meets the last link first, so putting each new one in front restores the
            // reading order and the same list can be compared.
            reached.prepend(links->selectedText());
        }
        QCOMPARE(reached, names);
        QCOMPARE(QApplication::focusWidget(), from);
    }

    // An empty "error" means that the name is accepted. One account called "Work" exists already
    // in every row.
    void accountName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::newRow("taken") << "Work"
                               << "is taken";
        // Names are compared with their case, so "work" does not clash with "Work".
        QTest::newRow("other case is free") << "work"
                                            << "";
        // The space counts as part of the name: it makes "Work " differ from "Work", and the test
        // later expects the state to hold it untrimmed.
        QTest::newRow("trailing space is free") << "Work "
                                                << "";
        QTest::newRow("empty") << ""
                               << "is required";
        // A name of spaces alone is treated like an empty one, although a trailing space after
        // other characters is kept.
        QTest::newRow("blank") << "   "
                               << "is required";
    }
    // Types the name and presses Next. An accepted name moves on to step 3 and is stored exactly
    // as typed; a refused one leaves the page where it is, with the error in the form and no name
    // in the state.
    void accountName() {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        SignupWindow w({"Work"});
        w.go("/accounts/new/account-name");
        w.type("name-input", typed);
        // Fetched as the form itself and not as its input, because the errors are read from the
        // form by field name.
        auto *form = w.window.findChild<NameForm *>("signup:name-form");
        // The availability check runs as the text changes.
        QTest::qWait(50);
        w.button("form-submit")->click();
        if (error.isEmpty()) {
            QTRY_COMPARE(w.location(), "/accounts/new/account-password");
            QCOMPARE(w.state().accountName(), std::optional<QString>(typed));
            return;
        }
        QTRY_COMPARE(form->errors().value("name"), std::optional<QString>(error));
        QCOMPARE(w.location(), "/accounts/new/account-name");
        QVERIFY(!w.state().accountName());
    }

    // An empty "chosen" stands for a flow in which no password was set at all.
    void theConfirmationMustMatch_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("typed");
        QTest::newRow("mismatch") << password << "correct horse battery stapl";
        // Typing a password here must not count as choosing it: with nothing to compare against,
        // the confirmation is refused like a wrong one.
        QTest::newRow("no chosen password") << "" << password;
    }
    // Opens the last step with the chosen password already in the state, types another and expects
    // a banner, no account, nobody signed in and the same page. It then checks that the banner
    // leaves the back arrow usable.
    void theConfirmationMustMatch() {
        QFETCH(QString, chosen);
        QFETCH(QString, typed);
        SignupWindow w;
        FakeAppNavigator navigator;
        w.state().transition(NewAccountName{"Alice"}, navigator);
        // Without a chosen password the transition is left out, not made with an empty string, so
        // the state holds no password.
        if (!chosen.isEmpty())
            w.state().transition(NewAccountPassword{chosen}, navigator);
        w.go("/accounts/new/confirm-password");
        w.type("password-input", typed);
        w.button("form-submit")->click();
        QTRY_COMPARE(w.bannerText(), "Password is not correct");
        QVERIFY(w.f.model->accounts().list().isEmpty());
        QVERIFY(!w.f.model->isSignedIn());
        QCOMPARE(w.location(), "/accounts/new/confirm-password");

        // The banner stands below the app bar: the back arrow is what a
        // press on it reaches, and it goes back a step.
        QWidget *banner = Messenger::of(RootNavigator::main())->banner();
        QWidget *back = w.shown("app-bar:back");
        QVERIFY(banner && back);
        // Both rectangles are converted to window coordinates, because the arrow and the banner
        // have different parents and childAt() below expects a point in the window.
        const QRect backArea(back->mapTo(&w.window, QPoint()), back->size());
        // Retried, so a banner still moving into place has time to settle. QRect::bottom() is the
        // last row inside the rectangle: for an arrow at y = 0 that is 56 pixels high it is 55,
        // and a banner whose top is at 55 or lower passes.
        QTRY_VERIFY(QRect(banner->mapTo(&w.window, QPoint()), banner->size()).top() >=
                    backArea.bottom());
        // childAt() returns the topmost widget at the point. If the banner covered the arrow it
        // would be found here, so the test can tell a visible arrow from one that merely exists.
        // The hit may also be a child inside the arrow's widget.
        QWidget *pressed = w.window.childAt(backArea.center());
        QVERIFY(pressed && (pressed == back || back->isAncestorOf(pressed)));
        // The click goes to the widget that was found, with the point converted to its own
        // coordinates, just as a real press would be delivered.
        QTest::mouseClick(pressed, Qt::LeftButton, {},
                          pressed->mapFrom(&w.window, backArea.center()));
        QTRY_COMPARE(w.location(), "/accounts/new/account-password");
    }

    // Draws the password page into an image and counts the pixels that differ clearly from the
    // background in each of the two marks, so a mark painted in nearly the colour of the page is
    // noticed even though its widget is present.
    void bothPasswordChoicesShowTheirMark() {
        // The signed-out theme, as on the real page.
        AppTheme::apply(QStringLiteral("default"), Themes::defaultTheme());
        SignupWindow w;
        FakeAppNavigator navigator;
        w.state().transition(NewAccountAcceptedResponsibility{}, navigator);
        w.state().transition(NewAccountName{"Alice"}, navigator);
        w.go("/accounts/new/account-password");
        QTRY_VERIFY(w.shown("choose-custom-password:mark"));
        // Widget coordinates are used below as pixel coordinates of this image, which presumes a
        // device pixel ratio of 1.
        const QImage picture = w.window.grab().toImage();
        // The chosen mark and the other one both stand out from what they
        // are drawn on (the corner of their square lies outside the ring).
        for (const char *key : {"choose-diceware-password:mark", "choose-custom-password:mark"}) {
            const QWidget *mark = w.shown(QString::fromLatin1(key));
            const QRect area(mark->mapTo(&w.window, QPoint()), mark->size());
            const int background = qGray(picture.pixel(area.topLeft()));
            // A pixel counts when its grey value, from 0 to 255, is more than 80 away from the
            // background. On a background of 250 a stroke of 100 counts, being 150 away, while a
            // pale one of 200 does not. More than 20 such pixels are needed, so a few stray ones
            // do not pass for a mark.
            int strokes = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    strokes += qAbs(qGray(picture.pixel(x, y)) - background) > 80 ? 1 : 0;
            QVERIFY2(strokes > 20, key);
        }
    }

    // The confirmation itself is right here, so the refusal comes from the attempt to create the
    // account. The message has to reach the banner, no account may be left behind and the flow
    // must stay on its last step.
    void aRefusalByTheCoreKeepsTheStep() {
        SignupWindow w;
        FakeAppNavigator navigator;
        // Reached without a name: the core library refuses the empty one.
        w.state().transition(NewAccountAcceptedResponsibility{}, navigator);
        w.state().transition(NewAccountPassword{password}, navigator);
        w.go("/accounts/new/confirm-password");
        // The same password as the one in the state, so that the comparison passes and the call to
        // the core library is really made.
        w.type("password-input", password);
        w.button("form-submit")->click();
        QTRY_COMPARE(w.bannerText(), "The account name must not be empty.");
        QCOMPARE(w.location(), "/accounts/new/confirm-password");
        QVERIFY(w.f.model->accounts().list().isEmpty());
        // Everything entered stays for another try.
        QVERIFY(w.state().acceptedResponsibility());
        QCOMPARE(w.state().password(), std::optional<QString>(password));
    }

    // The four combinations of wanting the password saved and of a device able to verify its
    // owner. Only the first should leave a password in the device's storage.
    void creationEndToEnd_data() {
        QTest::addColumn<bool>("savePassword");
        QTest::addColumn<bool>("deviceCanVerify");
        QTest::newRow("save, device can verify") << true << true;
        QTest::newRow("save, device cannot verify") << true << false;
        QTest::newRow("do not save, device can verify") << false << true;
        QTest::newRow("do not save, device cannot verify") << false << false;
    }
    // Goes through the whole flow with its controls, without filling the state by hand, and then
    // checks what is left: one signed-in account, an emptied wizard state, a stored password where
    // one is due, and a setup that ends on the list of secrets.
    void creationEndToEnd() {
        QFETCH(bool, savePassword);
        QFETCH(bool, deviceCanVerify);
        SignupWindow w;
        // Set before the steps are walked, so that whatever asks about the device on the way gets
        // the answer of this row.
        w.f.localAuthentication.supported = deviceCanVerify;
        QTRY_VERIFY(w.shown("LaunchPage"));
        w.button("account:add")->click();
        QTRY_VERIFY(w.shown("account:create"));
        static_cast<QAbstractButton *>(w.shown("account:create"))->click();
        QTRY_VERIFY(w.shown("accept-responsibility"));
        QTest::mouseClick(w.button<LabeledSwitch>("accept-responsibility"), Qt::LeftButton);
        w.button("form-submit")->click();
        w.type("name-input", "Alice");
        // Submits with Return where the other steps press Next, which covers the form's keyboard
        // route as well.
        QTest::keyClick(w.shown("name-input"), Qt::Key_Return);
        QTRY_COMPARE(w.location(), "/accounts/new/account-password");
        // Step 3 starts on a generated passphrase strong enough to go on.
        QTRY_VERIFY(w.button("form-submit") && w.button("form-submit")->isEnabled());
        w.button("form-submit")->click();
        QTRY_COMPARE(w.location(), "/accounts/new/confirm-password");
        // The passphrase is generated and differs from run to run, so it is read from the state,
        // where leaving step 3 put it, to be typed again as the confirmation.
        const QString chosen = w.state().password().value_or(QString());
        QVERIFY(!chosen.isEmpty());
        w.type("password-input", chosen);
        // The box starts out ticked: the rows that save the password do not touch it, so a single
        // click is what turns saving off.
        if (!savePassword)
            w.button<QCheckBox>("signup:save-password")->click();
        w.button("form-submit")->click();

        // The setup dialog opens after the account was created and signed in, so once it shows the
        // model can be checked without further waiting.
        QTRY_VERIFY(w.shown("account-setup-dialog"));
        QVERIFY(w.f.model->isSignedIn());
        QCOMPARE(w.f.model->accounts().list().size(), 1);
        const AccountInfo account = w.f.model->accounts().list().first();
        QCOMPARE(account.name, "Alice");
        // Compares addresses and not names, to make sure the signed-in user is the very account
        // that was just listed.
        QCOMPARE(w.f.model->user()->address(), account.address);
        // The flow is over: nothing of it is kept.
        QVERIFY(!w.state().acceptedResponsibility());
        QVERIFY(!w.state().accountName());
        QVERIFY(!w.state().password());
        // The password is kept on the device only when asked and possible.
        const bool stored = savePassword && deviceCanVerify;
        QCOMPARE(w.f.storage.entries.contains(account.address), stored);
        if (stored)
            QCOMPARE(w.f.storage.entries.value(account.address), chosen);
        // The device sign-in setting has to agree with the storage. Switched on without a stored
        // password, it would offer a sign-in that cannot work.
        QCOMPARE(
            finish(w.f.authPreferences.authentication().getDeviceSigninEnabled(account.address)),
            stored);

        // The setup has no back button; Finish on its last page closes it.
        auto *dialog = w.shown("account-setup-dialog");
        QVERIFY(!dialog->findChild<QWidget *>("app-bar:back"));
        // Presses Next until the last page shows Finish, so the test does not depend on the number
        // of pages. The check inside ends the test if neither button is there, where the loop
        // would otherwise go on.
        while (!w.shown("account-setup-finish")) {
            QVERIFY(w.shown("account-setup-next"));
            w.button("account-setup-next")->click();
        }
        w.button("account-setup-finish")->click();
        QTRY_VERIFY(!w.shown("account-setup-dialog"));
        QTRY_COMPARE(w.location(), "/all-secrets");
        // The new account's list (empty, so its link) takes the focus the
        // setup held.
        QTRY_VERIFY2(QApplication::focusWidget() &&
                         QApplication::focusWidget()->objectName() == "empty:create-secret",
                     QApplication::focusWidget()
                         ? qPrintable(QApplication::focusWidget()->objectName())
                         : "no focus");
    }

    // The paragraph is a translated text with the links inside it, so a translation could lose or
    // reorder them. The rows include a right-to-left language and one in another script.
    void legalLinks_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("de") << "de";
        QTest::newRow("ar") << "ar";
        QTest::newRow("ja") << "ja";
    }
    // Reads the link targets out of the label's rich text, compares them in order with
    // legalUrls(), then activates each one and expects the same list to arrive at the URL catcher.
    void legalLinks() {
        QFETCH(QString, language);
        _catalogue->setChosenLanguage(language);
        auto terms = std::make_unique<AgreeTerms>(_catalogue.get());
        // Rich text is what makes the label offer links at all. With openExternalLinks() off it
        // does not open them itself but emits linkActivated, so the application's own handling
        // comes into play.
        QCOMPARE(terms->textFormat(), Qt::RichText);
        QVERIFY(!terms->openExternalLinks());
        // Captures what stands between the quotes of each href attribute; captured(1) is the
        // address without the attribute's name and quotes.
        static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
        QList<QUrl> linked;
        for (auto it = href.globalMatch(terms->text()); it.hasNext();)
            linked.append(QUrl(it.next().captured(1)));
        const auto urls = AgreeTerms::legalUrls();
        QCOMPARE(linked, (QList<QUrl>{urls[0], urls[1], urls[2]}));
        for (const QUrl &url : linked) {
            QCOMPARE(url.scheme(), "https");
            // The signal a QLabel sends when a link is clicked. Emitting it directly spares the
            // test from finding the link's position, which differs by language.
            emit terms->linkActivated(url.toString());
        }
        QCOMPARE(_urls.opened, linked);
        // The paths are pinned separately, because the comparison above would also hold if
        // legalUrls() listed its addresses in another order.
        QCOMPARE(urls[0].path(), "/legal/privacy/");
        QCOMPARE(urls[1].path(), "/legal/terms/");
        QCOMPARE(urls[2].path(), "/legal/acceptable-use/");
    }

    // A legal link the desktop will not open says so.
    void aLegalLinkThatDoesNotOpenSaysSo() {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        // Puts the handler back however the test ends, including by a failed check, since other
        // tests expect https links to be caught.
        const auto caught = qScopeGuard(
            [this] { QDesktopServices::setUrlHandler(QStringLiteral("https"), &_urls, "open"); });
        SignupWindow w;
        w.go("/accounts/new/create");
        QTRY_VERIFY(w.shown("signup:legal-links"));
        auto *terms = w.button<QLabel>("signup:legal-links");
        emit terms->linkActivated(AgreeTerms::legalUrls()[1].toString());
        QWidget *toast = nullptr;
        // The assignment is repeated with each retry until the toast exists, and its pointer is
        // kept for the next check. The inner parentheses mark the assignment as intended.
        QTRY_VERIFY((toast = w.window.findChild<QWidget *>(QStringLiteral("toast:error"))));
        QCOMPARE(byKey<QLabel>(toast, QStringLiteral("message:text"))->text(),
                 QStringLiteral("Failed to open the link"));
        // Shows that the handler was really out of the way: had the catcher taken the link,
        // nothing would have failed to open.
        QVERIFY(_urls.opened.isEmpty());
    }

    // A link opens when its scheme is http or https and it names a host; the rows that do not open
    // break one of these conditions.
    void onlyWebLinksOpen_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://example.com/legal/terms/" << true;
        QTest::newRow("http") << "http://example.com/" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        // Three slashes leave the host empty, so "/nothing" is the path. The scheme alone is not
        // enough for a link to open.
        QTest::newRow("no host") << "https:///nothing" << false;
        QTest::newRow("empty") << "" << false;
    }
    // Checks the answer and the effect together: a refused link must return false and must also
    // not have been handed to the desktop.
    void onlyWebLinksOpen() {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        QCOMPARE(AgreeTerms::openLink(link), opens);
        QCOMPARE(_urls.opened.size(), opens ? 1 : 0);
    }

    // ----- the first-run setup -----

    void setupPages_data() {
        QTest::addColumn<bool>("withContacts");
        QTest::newRow("with a contacts folder") << true;
        QTest::newRow("without one") << false;
    }
    // Steps through the setup with and without a contacts folder. The page for importing contacts
    // exists only with one, so the third page is either that page or already the last.
    void setupPages() {
        QFETCH(bool, withContacts);
        SignupWindow w;
        w.signUp("Alice");
        UserFolders &folders = w.f.model->user()->folders();
        // Has to happen before the setup is opened, so that the pages are built for an account
        // without the folder.
        if (!withContacts)
            folders.removeFolder(*folders.contact());
        FakeFileDialogs files;
        AccountSetupPages *pages = w.openSetup(&files);
        // Theme, import, contacts and subscribe make four pages; without the contacts page three
        // are left.
        QCOMPARE(pages->pageCount(), withContacts ? 4 : 3);
        QCOMPARE(pages->currentPage(), 0);
        QVERIFY(w.shown("account-setup:theme"));
        w.button("account-setup-next")->click();
        QTRY_VERIFY(w.shown("account-setup:import"));
        w.button("account-setup-next")->click();
        QTRY_VERIFY(w.shown(withContacts ? "account-setup:contacts" : "account-setup:subscribe"));
        // Next is missing on the last page. With contacts the third page is followed by another,
        // without them it is the end.
        QCOMPARE(w.shown("account-setup-next") != nullptr, withContacts);
        // The button may be absent, but if it shows it must not be pressable.
        QVERIFY(!w.button("account-setup:coming-soon") ||
                !w.button("account-setup:coming-soon")->isEnabled());
    }

    // In a right-to-left page an application's Latin name stands beside the
    // chip's icon, at the right, as the translated features do.
    void aChipsNameStandsBesideItsIcon() {
        FeatureChips chips({{0xE73C, QStringLiteral("Chrome")}},
                           {{0xE73C, QStringLiteral("Firefox")}});
        chips.setLayoutDirection(Qt::RightToLeft);
        chips.resize(600, 200);
        chips.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chips));
        // One label per chip is expected, the two names, so the icons must not be drawn with a
        // QLabel of their own for this count to hold.
        const QList<QLabel *> names = chips.findChildren<QLabel *>();
        QCOMPARE(names.size(), 2);
        for (QLabel *name : names) {
            // Measures where the drawn letters end, since the label's geometry says nothing about
            // how the text is aligned inside it. In a label 120 pixels wide the ink has to reach
            // column 116 or beyond; a name aligned to the left in a wider label would stop short
            // of that.
            const int inkEnd = tvmtest::inkColumns(name).second;
            QVERIFY2(inkEnd >= name->width() - 4, qPrintable(name->text()));
        }
    }

    void choosingATheme_data() {
        QTest::addColumn<bool>("storeFails");
        QTest::newRow("stored") << false;
        QTest::newRow("storing fails") << true;
    }
    // Clicks the dark preview. When the choice can be stored, the theme changes, the journal gets
    // one entry and the preference can be read back; when it cannot, a banner appears and both the
    // theme and the selected preview stay as they were.
    void choosingATheme() {
        QFETCH(bool, storeFails);
        // The failing row uses the memory store, whose writes can be made to fail on demand. The
        // other row goes through the core library's store.
        SignupWindow w({},
                       storeFails ? AppModelFixture::Store::memory : AppModelFixture::Store::core);
        const QString address = w.signUp("Alice");
        FakeFileDialogs files;
        w.openSetup(&files);
        // A new account has no theme of its own: it follows the desktop.
        auto *system = w.button<ThemePreview>("theme-preview:system");
        QVERIFY(system->isSelected());
        QVERIFY(!w.button<ThemePreview>("theme-preview:dark")->isSelected());
        // Switched on only now, because signing up and opening the setup come first and should not
        // run into the failure meant for the theme.
        w.f.memoryStore.failWrites = storeFails;
        // Empties what signing up has recorded, so that the exact comparison below sees the effect
        // of this one click.
        w.f.journal->clear();
        QTest::mouseClick(w.shown("theme-preview:dark"), Qt::LeftButton);
        if (storeFails) {
            // Looked for inside the theme page, because that is where the person made the choice.
            QTRY_VERIFY(!w.bannerText(w.shown("account-setup:theme")).isEmpty());
            QCOMPARE(w.f.model->themeManager().themeId(), "system");
            QVERIFY(w.button<ThemePreview>("theme-preview:system")->isSelected());
            QVERIFY(!w.button<ThemePreview>("theme-preview:dark")->isSelected());
            return;
        }
        QTRY_COMPARE(w.f.model->themeManager().themeId(), "dark");
        QCOMPARE(*w.f.journal, QStringList{"theme dark"});
        // Looked up again, not reused from before the click, so the check is made on the preview
        // that shows now.
        auto *dark = w.button<ThemePreview>("theme-preview:dark");
        QVERIFY(dark);
        QVERIFY(dark->isSelected());
        QVERIFY(!w.button<ThemePreview>("theme-preview:system")->isSelected());
        // Asks for the stored preference of this address, not for the theme in use, which shows
        // that the choice would outlast the session.
        QCOMPARE(finish(w.f.model->themeManager().getThemePreference(address)), "dark");
    }

    // From the keyboard: Space on Dark chooses it and the focus stays on
    // Dark, so a second Space keeps the choice and presses nothing else.
    void choosingAThemeFromTheKeyboardKeepsTheFocus() {
        SignupWindow w;
        w.signUp("Alice");
        FakeFileDialogs files;
        AccountSetupPages *pages = w.openSetup(&files);
        // Finds the radio button inside a preview afresh with each call. The widget found before
        // the choice is thus not assumed to be the one on show after it, when the focus is
        // compared.
        auto radioOf = [&w](const char *key) {
            return w.shown(QString::fromLatin1(key))
                ->findChild<QWidget *>(QStringLiteral("theme-preview:radio"));
        };
        QWidget *dark = radioOf("theme-preview:dark");
        w.window.activateWindow();
        dark->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(dark->hasFocus());
        QTest::keyClick(dark, Qt::Key_Space);
        QTRY_COMPARE(w.f.model->themeManager().themeId(), "dark");
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QCOMPARE(focused, radioOf("theme-preview:dark"));
        // Sent to whatever holds the focus, as a real key press would be. Had the focus jumped
        // elsewhere, to Next for example, this press would set off something the checks below can
        // see.
        QTest::keyClick(focused, Qt::Key_Space);
        // Gives a mistaken reaction the chance to happen before the checks that expect no change.
        QCoreApplication::processEvents();
        QCOMPARE(w.f.model->themeManager().themeId(), "dark");
        QVERIFY(w.button<ThemePreview>("theme-preview:dark")->isSelected());
        QCOMPARE(pages->currentPage(), 0);
    }

    // The setup pages are all built before Dark is chosen on the first of
    // them: the import page's "And more apps..." then takes the dark
    // theme's colour and reads against the page.
    void theImportPageFollowsTheChosenTheme() {
        // A copy of the colours in force, since current() changes as soon as another theme is
        // applied.
        const ThemeColors before = ThemeColors::current();
        // The theme holds for the whole application, so it is restored however the test ends.
        const auto restore =
            qScopeGuard([before] { AppTheme::apply(before.themeId(), before.theme()); });
        // The pages must be built in light colours for the test to mean anything: built in dark
        // ones, the label would be right without following the change.
        AppTheme::apply(QStringLiteral("light"), false);
        SignupWindow w;
        w.signUp("Alice");
        FakeFileDialogs files;
        w.openSetup(&files);
        // Searches hidden widgets too. The import page is not on show yet but has to exist
        // already, or it would simply be built with the new theme later.
        QVERIFY(w.window.findChild<QWidget *>(QStringLiteral("account-setup:import")));
        w.f.journal->clear();
        QTest::mouseClick(w.shown("theme-preview:dark"), Qt::LeftButton);
        QTRY_COMPARE(*w.f.journal, QStringList{"theme dark"});
        // What the application's theme applier does with the choice (the
        // fixture only records it).
        AppTheme::apply(QStringLiteral("dark"), false);
        w.button("account-setup-next")->click();
        QTRY_VERIFY(w.shown("account-setup:import"));

        auto *more = tvmtest::shown<QLabel>(&w.window, QStringLiteral("account-setup:more-apps"));
        QVERIFY(more);
        // The label uses the secondary text colour at half its opacity: an alpha of 0.7 becomes
        // 0.35. The expected value is worked out from the current theme, so it is the dark one's.
        QColor dimmed = ThemeColors::current().textSecondary();
        dimmed.setAlphaF(dimmed.alphaF() * 0.5f);
        QTRY_COMPARE(more->palette().color(QPalette::WindowText), dimmed);
        const QImage picture = w.window.grab().toImage();
        const QRect area(more->mapTo(&w.window, QPoint()), more->size());
        // The corner of the label's area is taken as the page's colour, on the assumption that no
        // letter reaches into it.
        const QColor page = picture.pixelColor(area.topLeft());
        // Lightness runs from 0 to 255, so the page has to lie in the darkest quarter. This
        // separates a page that stayed light from a label with the wrong colour.
        QVERIFY2(page.lightness() < 64, qPrintable(page.name()));
        // 1 is the contrast of a colour with itself and the lowest ratio there is. The search
        // keeps the best pixel, because the smoothed edges of the letters are weaker than their
        // cores.
        qreal strongest = 1;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                strongest = qMax(strongest, tvmtest::contrastRatio(picture.pixelColor(x, y), page));
        QVERIFY2(strongest >= 3, qPrintable(QString::number(strongest)));
    }

    // The two rows for "system" differ in the desktop alone and must give different bars. The
    // fixed themes are paired with the opposite desktop, so a bar colour that wrongly followed the
    // desktop would be noticed.
    void theSystemBarsFollowTheDesktop_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("desktopDark");
        QTest::addColumn<QRgb>("bars");
        QTest::newRow("system, dark desktop") << "system" << true << ThemePreview::barsOnDark;
        QTest::newRow("system, light desktop") << "system" << false << ThemePreview::barsOnLight;
        QTest::newRow("dark") << "dark" << false << ThemePreview::barsOnDark;
        QTest::newRow("light") << "light" << true << ThemePreview::barsOnLight;
    }
    void theSystemBarsFollowTheDesktop() {
        QFETCH(QString, id);
        QFETCH(bool, desktopDark);
        QFETCH(QRgb, bars);
        QColor expected = QColor::fromRgba(bars);
        // The constants describe the colour, while the previews show it with the opacity of the
        // picture, so the alpha is replaced before comparing.
        expected.setAlpha(ThemePreview::pictureAlpha);
        QCOMPARE(ThemePreview::barColor(id, desktopDark), expected);
    }

    // An empty "file" stands for a file dialog that is cancelled.
    void importingContacts_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("a vCard file") << "vcard/phone-3.0.vcf"
                                      << "imported";
        QTest::newRow("cancelled") << ""
                                   << "cancelled";
        QTest::newRow("not a vCard") << "import/broken/not_an_export.csv"
                                     << "failed";
    }
    // Opens the contacts page, answers the file dialog and compares the page afterwards: a
    // successful import moves on by itself, while a cancelled or failed one stays, the latter with
    // a banner.
    void importingContacts() {
        QFETCH(QString, file);
        QFETCH(QString, outcome);
        SignupWindow w;
        w.signUp("Alice");
        FakeFileDialogs files;
        AccountSetupPages *pages = w.openSetup(&files);
        // The setup starts on page 0; two steps pass the theme and the import page and reach the
        // contacts page at index 2.
        pages->nextPage();
        pages->nextPage();
        QTRY_VERIFY(w.shown("account-setup:contacts"));
        // The answer is prepared before the button is pressed, because the dialog's question comes
        // as a result of that press.
        if (file.isEmpty())
            files.answerCancel();
        else
            files.answer(dataPath(file));
        w.button("account-setup:import-vcard")->click();
        // Confirms that the button really asked for a file, without which the cancelled case would
        // pass even if the button did nothing.
        QTRY_VERIFY(files.allAnswered());
        if (outcome == "imported") {
            QTRY_COMPARE(pages->currentPage(), 3);
            QVERIFY(w.shown("account-setup:subscribe"));
            QVERIFY(w.shown("toast:success"));
            return;
        }
        // A failure has a banner to wait for. Cancelling should have no visible effect, so the
        // test pauses briefly to let a wrong page change show itself.
        if (outcome == "failed")
            QTRY_VERIFY(!w.bannerText(pages).isEmpty());
        else
            QTest::qWait(100);
        QCOMPARE(pages->currentPage(), 2);
        QVERIFY(w.shown("account-setup:contacts"));
    }

    // Paints onto an image of 100 by 50 pixels and samples both sides. The line runs from (0, 50)
    // to (100, 0), so at x = 40 it lies at y = 30 and the point (40, 10) is above it, in the first
    // colour; at x = 60 it lies at y = 20 and (60, 40) is below it, in the second.
    void theDividerSplitsAlongTheDiagonal() {
        QImage image(100, 50, QImage::Format_ARGB32);
        // Starting from transparent makes a spot the painter left out differ from both colours.
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is read.
            QPainter painter(&image);
            DiagonalDividerPainter(Qt::red, Qt::blue).paint(painter, QRectF(image.rect()));
        }
        // Above-left of the line from bottom-left to top-right, and below-right.
        for (const QPoint point : {QPoint(5, 5), QPoint(40, 10), QPoint(2, 45)})
            QCOMPARE(image.pixelColor(point), QColor(Qt::red));
        for (const QPoint point : {QPoint(95, 45), QPoint(60, 40), QPoint(97, 5)})
            QCOMPARE(image.pixelColor(point), QColor(Qt::blue));
        const DiagonalDividerPainter painter(Qt::red, Qt::blue);
        // Equal colours need no repaint, and a change in either one alone must cause it; the two
        // checks below vary one colour at a time.
        QVERIFY(!painter.shouldRepaint(DiagonalDividerPainter(Qt::red, Qt::blue)));
        QVERIFY(painter.shouldRepaint(DiagonalDividerPainter(Qt::red, Qt::green)));
        QVERIFY(painter.shouldRepaint(DiagonalDividerPainter(Qt::green, Qt::blue)));
    }

    // ----- the import of secrets -----

    void folderNames_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::newRow("one extension") << "/home/ada/passwords.csv"
                                       << "passwords";
        QTest::newRow("two extensions") << "/tmp/data.backup.csv"
                                        << "data.backup";
        QTest::newRow("no extension") << "/tmp/noext"
                                      << "noext";
    }
    void folderNames() {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QCOMPARE(ImportSecretsDialog::folderNameFor(path), folder);
    }

    // "format" has to be spelled as the menu shows it, because the test finds its index by that
    // text. A non-empty "failure" means that the import must be refused.
    void importSecrets_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("failure");
        QTest::newRow("1Password export") << "import/onepassword.csv"
                                          << "1Password"
                                          << "";
        QTest::newRow("Chrome export") << "import/chrome.csv"
                                       << "Chrome"
                                       << "";
        QTest::newRow("garbage") << "import/broken/not_an_export.csv"
                                 << "1Password"
                                 << "failed";
    }
    // Runs the dialog from opening to result: picks the format, submits without a file, then with
    // one, and compares the returned result with the user's folders. A success adds one folder
    // named after the file, a failure adds none.
    void importSecrets() {
        QFETCH(QString, file);
        QFETCH(QString, format);
        QFETCH(QString, failure);
        SignupWindow w;
        w.signUp("Alice");
        User *user = w.f.model->user();
        const qsizetype before = user->folders().list().size();
        FakeFileDialogs files;
        FakeFileDialogs *filesPointer = &files;
        // Three layers of outcome: the outer optional is empty until the dialog's task has
        // finished, the inner one is empty if the dialog was left without an import, and the
        // Result holds either the import or its error.
        std::optional<std::optional<Result<ImportResult>>> answer;
        // The coroutine gets everything as parameters and captures nothing. Parameters are copied
        // into the coroutine's frame, while captures would belong to the temporary lambda, which
        // is gone once this statement ends and before the dialog answers.
        [](User *user, FakeFileDialogs *files,
           std::optional<std::optional<Result<ImportResult>>> *answer) -> QCoro::Task<void> {
            std::optional<Result<ImportResult>> result =
                co_await openImportSecretsDialog(*user, files);
            *answer = std::move(result);
        }(user, filesPointer, &answer);
        QTRY_VERIFY(w.shown("import-secrets-dialog"));
        auto *dialog = static_cast<ImportSecretsDialog *>(w.shown("import-secrets-dialog"));
        auto *menu = w.shown("migrate:import-type");
        QVERIFY(menu);
        // The order matters as well as the names: the index of an entry is compared with the
        // numeric value of the dialog's format.
        const QStringList entries = {"1Password", "Dashlane", "Bitwarden",
                                     "Chrome",    "Firefox",  "Safari"};
        auto *combo = static_cast<QComboBox *>(menu);
        QCOMPARE(combo->count(), entries.size());
        const int index = int(entries.indexOf(format));
        static_cast<DropDown *>(combo)->pick(index);
        QTRY_COMPARE(int(dialog->format()), index);

        // Ok without a file: the cell asks for one and nothing happens.
        w.button("dialog-submit")->click();
        QTRY_COMPARE(dialog->form()->errors().value("file"), std::optional<QString>("is required"));
        // No target means that no import was started, which an error message on its own would not
        // prove.
        QVERIFY(!dialog->target());

        const QString path = dataPath(file);
        files.answer(path);
        // Waits until the chosen file has arrived in the form. Submitting earlier could still meet
        // the empty cell.
        finish(dialog->form()->cell()->chooseFile());
        w.button("dialog-submit")->click();
        QTRY_VERIFY(answer.has_value());
        QVERIFY(answer->has_value());
        QVERIFY(!w.shown("import-secrets-dialog"));
        // The first dereference opens the outer optional and the second the inner one; both were
        // checked above.
        const Result<ImportResult> &result = **answer;
        if (!failure.isEmpty()) {
            QVERIFY(result.hasError());
            QCOMPARE(user->folders().list().size(), before);
            return;
        }
        QVERIFY(!result.hasError());
        QCOMPARE(result.value().folder.name, ImportSecretsDialog::folderNameFor(path));
        QCOMPARE(user->folders().list().size(), before + 1);
        // A new folder is appended, so the last one in the list must be the one the result names.
        QCOMPARE(user->folders().list().last().id, result.value().folder.id);
        QVERIFY(result.value().skipped.empty());
    }

    // In a narrow window every format's description shows whole, the
    // longest (Dashlane's) too: the dialog grows with it, its buttons in view.
    void everyImportFormatIsDescribedWhole() {
        SignupWindow w;
        w.signUp("Alice");
        // The width is set before the dialog opens, so the dialog is laid out in the narrow window
        // from the start.
        w.window.resize(767, 700);
        User *user = w.f.model->user();
        detached(openImportSecretsDialog(*user), QStringLiteral("import secrets"));
        QTRY_VERIFY(w.shown("import-secrets-dialog"));
        auto *dialog = static_cast<ImportSecretsDialog *>(w.shown("import-secrets-dialog"));
        auto *combo = static_cast<DropDown *>(w.shown("migrate:import-type"));
        // Picks the formats one after another in the same dialog, which therefore has to adapt to
        // longer and shorter descriptions while it is open.
        for (int index = 0; index < combo->count(); ++index) {
            combo->pick(index);
            QTRY_COMPARE(int(dialog->format()), index);
            // Fetched after the format has changed, so the text that is measured belongs to the
            // current choice.
            auto *description = w.button<QLabel>("migrate:import-type-description");
            QTRY_VERIFY2(tvmtest::whollyInView(description), qPrintable(description->text()));
            QVERIFY(tvmtest::whollyInView(w.button("dialog-submit")));
            QVERIFY(tvmtest::whollyInView(w.button("dialog-cancel")));
        }
        // Closing the dialog lets its detached task come to an end while the window and the user
        // still exist.
        w.button("dialog-cancel")->click();
        QTRY_VERIFY(!w.shown("import-secrets-dialog"));
    }

    // Imports a file with one good and one bad row through the setup page. A partial import counts
    // as a success, with a toast and a new folder, but the banner has to say which line is
    // missing.
    void theSetupImportNamesTheRowsItLeftOut() {
        SignupWindow w;
        w.signUp("Alice");
        FakeFileDialogs files;
        AccountSetupPages *pages = w.openSetup(&files);
        pages->nextPage();
        QTRY_VERIFY(w.shown("account-setup:import"));
        const qsizetype before = w.f.model->user()->folders().list().size();
        w.button("account-setup:import-button")->click();
        QTRY_VERIFY(w.shown("import-secrets-dialog"));
        auto *dialog = static_cast<ImportSecretsDialog *>(w.shown("import-secrets-dialog"));
        auto *combo = static_cast<DropDown *>(w.shown("migrate:import-type"));
        combo->pick(3); // Chrome
        files.answer(dataPath("import/broken/extra_field.csv"));
        finish(dialog->form()->cell()->chooseFile());
        w.button("dialog-submit")->click();
        QTRY_VERIFY(!w.shown("import-secrets-dialog"));
        // The readable row is imported; the refused one is named by its line.
        QTRY_VERIFY(w.shown("toast:success"));
        QTRY_COMPARE(w.bannerText(pages), "Rows left out: 1. Lines: 3.");
        QCOMPARE(w.f.model->user()->folders().list().size(), before + 1);
    }

    // Returns the text of the first label inside the message's content and expects both to exist.
    // It takes an argument and returns a value, so Qt Test does not run it as a test although it
    // stands among the slots.
    static QString contentOf(QWidget &message) {
        return byKey<QWidget>(&message, "message-content")->findChild<QLabel *>()->text();
    }

    // What failed is said in the window's language, not in the core
    // library's English.
    void failuresSpeakTheWindowsLanguage_data() {
        // "road" selects the branch of the test: the way in which the failure comes about and
        // where its text appears.
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("language");
        QTest::newRow("not the chosen program's export, Japanese") << "not an export"
                                                                   << "ja";
        QTest::newRow("rows left out, Japanese") << "rows left out"
                                                 << "ja";
        QTest::newRow("wrong password, Arabic") << "wrong password"
                                                << "ar";
        QTest::newRow("wrong password, Japanese") << "wrong password"
                                                  << "ja";
        QTest::newRow("revoked, written in English, read in German") << "revoked"
                                                                     << "de";
        QTest::newRow("sync failed, written in English, read in Japanese") << "sync failed"
                                                                           << "ja";
    }
    // Provokes each failure in a window of the given language and compares the text with the
    // catalogue of that language, looked up separately from the window. The sign-in road ends at
    // the password page, the sync roads show a stored message, and the remaining two go through
    // the import of the setup.
    void failuresSpeakTheWindowsLanguage() {
        QFETCH(QString, road);
        QFETCH(QString, language);
        const std::unique_ptr<AppLocalizations> texts = lookupAppLocalizations(language);
        // The window is made in the language, as the application makes it.
        _catalogue->setChosenLanguage(language);
        // The account exists but nobody is signed in yet, as the sign-in road needs it. The other
        // roads sign up a second one below.
        SignupWindow w({"Alice"});
        if (road == "wrong password") {
            w.go("/accounts/" + w.f.model->accounts().list().front().address);
            w.type("password-input", "not the password");
            QTest::keyClick(w.shown("password-input"), Qt::Key_Return);
            QTRY_COMPARE(w.bannerText(), texts->passwordIsNotCorrect());
            return;
        }
        w.signUp("Bob");
        if (road == "revoked" || road == "sync failed") {
            // As a sync wrote it while the window was in English.
            SysMessage written;
            written.title = road == "revoked" ? "This device was revoked" : "Sync failed";
            // The two contents are treated differently: the revoked text is a constant of the core
            // library that is recognised and replaced by a translation, while "Connection refused"
            // is expected to be shown as it is.
            written.content = road == "revoked" ? QString::fromLatin1(CORELIB_DEVICE_REVOKED)
                                                : QStringLiteral("Connection refused");
            written.level = road == "revoked" ? SysMessageLevel::warn : SysMessageLevel::error;
            // The stored message is displayed directly, without a sync, since what matters is how
            // a text written earlier in English reads now.
            SystemMessage shown(*w.f.model->user(),
                                MessageBuilder::syncErrorKey("https://dav.example.org/"), written,
                                &w.window);
            if (road == "revoked") {
                QCOMPARE(byKey<ElidedLabel>(&shown, "message-title")->text(),
                         texts->deviceRevokedHere());
                QCOMPARE(contentOf(shown), texts->deviceRevokedByOther());
            } else {
                QCOMPARE(byKey<ElidedLabel>(&shown, "message-title")->text(),
                         texts->msgSyncFailedTitle());
                QCOMPARE(contentOf(shown), QStringLiteral("Connection refused"));
            }
            return;
        }
        FakeFileDialogs files;
        AccountSetupPages *pages = w.openSetup(&files);
        pages->nextPage();
        QTRY_VERIFY(w.shown("account-setup:import"));
        w.button("account-setup:import-button")->click();
        QTRY_VERIFY(w.shown("import-secrets-dialog"));
        auto *dialog = static_cast<ImportSecretsDialog *>(w.shown("import-secrets-dialog"));
        // Leaves out a row only when the file is read in the format it belongs to, so this road
        // picks that entry first.
        if (road == "rows left out") {
            static_cast<DropDown *>(w.shown("migrate:import-type"))->pick(3); // Chrome
            files.answer(dataPath("import/broken/extra_field.csv"));
        } else {
            // The menu is left on its first entry here, which is why the expected text below names
            // 1Password.
            files.answer(dataPath("import/broken/not_an_export.csv"));
        }
        finish(dialog->form()->cell()->chooseFile());
        w.button("dialog-submit")->click();
        QTRY_VERIFY(!w.shown("import-secrets-dialog"));
        QTRY_COMPARE(w.bannerText(pages), road == "rows left out"
                                              ? texts->importRowsLeftOut(1, "3")
                                              : texts->importNotAnExport("1Password"));
    }

    // Every refusal of another program's export the application can name
    // reads in the window's language, whichever part of the file failed.
    void importRefusalsSpeakTheWindowsLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("format");
        // A file of the test data, or else one made of `content`; "missing"
        // names a file that is not there.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        // The expected texts come from the catalogues themselves, so a reworded translation does
        // not break the rows, while a message left in English does.
        const std::unique_ptr<AppLocalizations> ja = lookupAppLocalizations("ja");
        const std::unique_ptr<AppLocalizations> de = lookupAppLocalizations("de");
        QByteArray wide = "name,url,username,password,note";
        for (int i = 0; i < 101; ++i)
            wide += ",extra" + QByteArray::number(i);
        wide += "\n" + QByteArray("a,").repeated(105) + "a\n";
        QTest::newRow("empty, Japanese")
            << "ja"
            << "Firefox"
            << "import/broken/empty.csv" << QByteArray() << ja->importFileEmpty();
        QTest::newRow("not text, German")
            << "de"
            << "Safari"
            << "import/broken/binary.bin" << QByteArray() << de->importFileNotText();
        QTest::newRow("no CSV in the archive, Japanese")
            << "ja"
            << "Dashlane"
            << "import/broken/no_csv.zip" << QByteArray() << ja->importNoCsvInArchive("Dashlane");
        // A sound CSV file, refused only because the chosen format expects an archive.
        QTest::newRow("not a ZIP archive, German")
            << "de"
            << "Dashlane"
            << "import/chrome.csv" << QByteArray() << de->importNotZip();
        QTest::newRow("entry leading outside the archive, Japanese")
            << "ja"
            << "Dashlane"
            << "import/broken/traversal.zip" << QByteArray() << ja->importZipUnsafe();
        QTest::newRow("no readable row, German")
            << "de"
            << "Chrome"
            << "import/broken/all_rows_bad.csv" << QByteArray() << de->importRowsRefused("2, 3");
        QTest::newRow("no readable row, Japanese")
            << "ja"
            << "Chrome"
            << "import/broken/all_rows_bad.csv" << QByteArray() << ja->importRowsRefused("2, 3");
        // A thousand commas separate 1001 columns, and here the header itself is refused, before
        // any row is looked at.
        QTest::newRow("header too wide, Japanese") << "ja"
                                                   << "Chrome"
                                                   << "" << QByteArray(1000, ',') + "\nx\n"
                                                   << ja->importHeaderTooWide();
        QTest::newRow("too many values on a line, German")
            << "de"
            << "Chrome"
            << "" << wide << de->importTooManyValues(2);
        QTest::newRow("missing, Japanese") << "ja"
                                           << "Chrome"
                                           << "missing" << QByteArray() << ja->importFileMissing();
    }
    // Prepares the file of the row, imports it through the setup page and expects the translated
    // reason in the banner and no new folder.
    void importRefusalsSpeakTheWindowsLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, format);
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        // Holds the files made by the test and removes them when it ends. Declared before the
        // window, it outlives it.
        QTemporaryDir folder;
        // The path used unless a file of the test data replaces it below. For "missing" nothing is
        // written here, so the import is given a path without a file.
        QString path = folder.filePath("export.csv");
        if (file.isEmpty()) {
            // Closing happens at the end of this block, which makes sure the content is on disk
            // before the import reads it.
            QFile made(path);
            QVERIFY(made.open(QIODevice::WriteOnly));
            QCOMPARE(made.write(content), content.size());
        } else if (file != "missing") {
            path = dataPath(file);
        }
        // Set before the window is built, so that its texts are in the language from the start.
        _catalogue->setChosenLanguage(language);
        SignupWindow w;
        w.signUp("Alice");
        FakeFileDialogs files;
        AccountSetupPages *pages = w.openSetup(&files);
        pages->nextPage();
        QTRY_VERIFY(w.shown("account-setup:import"));
        const qsizetype before = w.f.model->user()->folders().list().size();
        w.button("account-setup:import-button")->click();
        QTRY_VERIFY(w.shown("import-secrets-dialog"));
        auto *dialog = static_cast<ImportSecretsDialog *>(w.shown("import-secrets-dialog"));
        auto *combo = static_cast<DropDown *>(w.shown("migrate:import-type"));
        // Looked up by text, not by a fixed index, because the rows name their format the way the
        // menu does in every language tested.
        combo->pick(combo->findText(format));
        // Makes sure the dialog has taken over the choice; otherwise the file would be read in
        // another format and refused for another reason.
        QTRY_COMPARE(ChooseImportFormat::getTitleForType(dialog->format()), format);
        files.answer(path);
        finish(dialog->form()->cell()->chooseFile());
        w.button("dialog-submit")->click();
        QTRY_VERIFY(!w.shown("import-secrets-dialog"));
        QTRY_COMPARE(w.bannerText(pages), expected);
        // A refused import must not leave an empty folder behind.
        QCOMPARE(w.f.model->user()->folders().list().size(), before);
    }

    // The format stays on the menu's first entry and the file is no export at all. The dialog
    // closes even so, and the message has to appear on the setup pages, since the dialog that
    // could have shown it is gone.
    void theSetupImportShowsFailuresInTheBanner() {
        SignupWindow w;
        w.signUp("Alice");
        FakeFileDialogs files;
        AccountSetupPages *pages = w.openSetup(&files);
        pages->nextPage();
        QTRY_VERIFY(w.shown("account-setup:import"));
        const qsizetype before = w.f.model->user()->folders().list().size();
        w.button("account-setup:import-button")->click();
        QTRY_VERIFY(w.shown("import-secrets-dialog"));
        auto *dialog = static_cast<ImportSecretsDialog *>(w.shown("import-secrets-dialog"));
        files.answer(dataPath("import/broken/not_an_export.csv"));
        finish(dialog->form()->cell()->chooseFile());
        w.button("dialog-submit")->click();
        QTRY_VERIFY(!w.shown("import-secrets-dialog"));
        // Over the setup, where the person is.
        QTRY_COMPARE(w.bannerText(pages), "This is not a 1Password export.");
        QCOMPARE(w.f.model->user()->folders().list().size(), before);
        // The page stays where it was.
        QCOMPARE(pages->currentPage(), 1);
    }

    // Cancels the dialog after its import has started. The late end of that import must neither
    // close the setup, which is now the uppermost dialog, nor move its pages or report a result.
    void aDismissedImportClosesNothingElse() {
        SignupWindow w;
        w.signUp("Alice");
        FakeFileDialogs files;
        AccountSetupPages *pages = w.openSetup(&files);
        pages->nextPage();
        QTRY_VERIFY(w.shown("account-setup:import"));
        w.button("account-setup:import-button")->click();
        QTRY_VERIFY(w.shown("import-secrets-dialog"));
        // Guarded, because the dialog may be deleted once it is closed; the pointer would then
        // turn null and not dangle.
        QPointer<ImportSecretsDialog> dialog =
            static_cast<ImportSecretsDialog *>(w.shown("import-secrets-dialog"));
        files.answer(dataPath("import/onepassword.csv"));
        finish(dialog->form()->cell()->chooseFile());
        w.button("dialog-submit")->click();
        // A target marks that the import has begun, so the cancel below comes during it and not
        // before.
        QTRY_VERIFY(dialog->target());
        // A tap outside while importing: the dialog goes, and whenever the
        // import ends it closes nothing else.
        dialog->cancel();
        QTRY_VERIFY(!w.shown("import-secrets-dialog"));
        // There is no signal to wait for, as nothing should happen. The pause gives the import
        // time to end and a wrong reaction time to show.
        QTest::qWait(1000);
        QVERIFY(w.shown("account-setup-dialog"));
        QCOMPARE(pages->currentPage(), 1);
        QVERIFY(!w.shown("toast:success"));
        QVERIFY(w.bannerText(pages).isEmpty());
    }
};

// The application object is created before the test object, since widgets need it, and outlives
// it. The value of qExec() is the number of failed tests, so 0 means success. The .moc file
// included at the end is needed because the class with Q_OBJECT is defined in this source file and
// not in a header.
TVM_TEST_ENTRY {
    QApplication app(argc, argv);
    SignupTest signup;
    return QTest::qExec(&signup, argc, argv);
}

} // namespace tst_signup

#include "tst_signup.moc"
