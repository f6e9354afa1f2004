// The error banner, the toasts, alerts and error views over a real main
// navigator.

#include "tst_router_controls.h"

#include "AppModelFixture.h"
#include "TestSupport.h"
#include "WidgetTestSupport.h"

#include "controls/AnimationSwitch.h"
#include "controls/AppBanner.h"
#include "controls/AppBannerPresenter.h"
#include "controls/AppProgressIndicator.h"
#include "controls/AppToastPresenter.h"
#include "controls/AsyncSnapshotError.h"
#include "controls/AutoLockActivity.h"
#include "controls/AutoLockMonitor.h"
#include "controls/DismissibleBarrier.h"
#include "controls/MessageBar.h"
#include "controls/MessageCase.h"
#include "controls/Messenger.h"
#include "controls/SlideReveal.h"
#include "controls/Toast.h"
#include "controls/UserGuard.h"
#include "ffi/CoreLibError.h"
#include "icons/ContextMenuController.h"
#include "icons/ElidedLabel.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModelScope.h"
#include "model/AutoLock.h"
#include "model/ConvertFirstResult.h"
#include "model/Detached.h"
#include "model/UserScope.h"
#include "model/errors/ErrorHandler.h"
#include "model/user/User.h"
#include "navigation/OverlayLayer.h"
#include "navigation/RootNavigator.h"
#include "shell/RouterConfig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

namespace tst_router_controls {

using tvmtest::AppModelFixture;

namespace {

// A shown main navigator over an in-memory model, built afresh by the tests that need one. The
// members depend on their order: config takes the model, scope takes the same model, and navigator
// is built by config with scope handed in. Destruction runs the other way, so scope goes before
// the config and the fixture it draws on.
struct Window {
    AppModelFixture fixture{AppModelFixture::Store::memory};
    RouterConfig config{*fixture.model};
    AppModelScope scope{fixture.model.get()};
    RootNavigator *navigator = config.buildNavigator(&scope);

    Window() {
        scope.setChild(navigator);
        scope.resize(1000, 700);
        scope.show();
    }
    // Looks the messenger up from the navigator's layer on each call and dereferences the result
    // at once, so the navigator must already stand.
    Messenger &messenger() { return *Messenger::forLayer(navigator->messengerLayer()); }
    // Serves banners and toasts alike, since both name their text label "message:text". The bar
    // must not be null, so callers check it first or have just shown it.
    QString shownText(QWidget *bar) {
        return tvmtest::byKey<QLabel>(bar, QStringLiteral("message:text"))->text();
    }
};

} // namespace

ControlsTest::ControlsTest() = default;
// Defaulted here, where AppLocalizationsScope is a complete type, because a unique_ptr needs the
// full type to delete what it holds.
ControlsTest::~ControlsTest() = default;

// The English catalogue stays in a member rather than a local, so it outlasts this function and
// serves the tests that follow.
void ControlsTest::initTestCase() {
    _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
}

// Goes through both ways to report, a plain string and an exception pointer, and expects one
// banner at the end with the later text.
void ControlsTest::aNewBannerReplacesTheShownOne() {
    Window w;
    AppBanner::remove(); // none shown: nothing happens
    AppBanner::showErrorMessage(QStringLiteral("first failure"));
    AppBanner::showErrorMessage(std::make_exception_ptr(CoreLibError("second failure")));
    QWidget *banner = w.messenger().banner();
    QVERIFY(banner);
    QCOMPARE(w.shownText(banner), QStringLiteral("Second failure"));
    // The replaced banner may stay in the widget tree for a while after the new one shows, so the
    // count is awaited instead of compared at once.
    QTRY_COMPARE(w.navigator->findChildren<QWidget *>(QStringLiteral("banner")).size(), 1);
    // The label is upper-cased by the rules of the catalogue's language, so the expected text is
    // built with the same locale.
    QCOMPARE(tvmtest::byKey<QPushButton>(banner, "banner:dismiss")->text(),
             QLocale(QStringLiteral("en")).toUpper(QStringLiteral("Dismiss")));
    AppBanner::remove();
    QVERIFY(!w.messenger().banner());
    // With no banner left the layer itself must be hidden too, not just empty.
    QVERIFY(w.navigator->messengerLayer()->isHidden());
}

// Shows one banner without a context widget and one with a widget inside the dialog. The first
// goes to the main navigator's messenger, the second to the dialog's, and dismissing the second
// must leave the first alone.
void ControlsTest::dismissHidesOnlyItsMessengersBanner() {
    Window w;
    // A second messenger, as a dialog has its own.
    QWidget dialog;
    auto *layer = new OverlayLayer(false, OverlayLayer::Placement::own, &dialog);
    Messenger *dialogMessenger = Messenger::forLayer(layer);
    // Any widget below the dialog will do as context: the messenger is found from where it stands,
    // not from the layer itself.
    auto *inside = new QWidget(&dialog);
    AppBanner::showErrorMessage(QStringLiteral("page failure"));
    AppBanner::showErrorMessage(QStringLiteral("dialog failure"), inside);
    QWidget *dialogBanner = dialogMessenger->banner();
    QVERIFY(dialogBanner);
    QCOMPARE(w.shownText(dialogBanner), QStringLiteral("Dialog failure"));
    tvmtest::byKey<QPushButton>(dialogBanner, "banner:dismiss")->click();
    QVERIFY(!dialogMessenger->banner());
    QVERIFY(w.messenger().banner());
    QCOMPARE(w.shownText(w.messenger().banner()), QStringLiteral("Page failure"));
}

void ControlsTest::navigationTakesTheBannerAway() {
    Window w;
    AppBannerPresenter banners;
    w.config.redirect().setBannerPresenter(&banners);
    // Settles navigation still pending from the start, so that the banner's removal below can be
    // put down to the move to /accounts.
    w.config.router().flush();
    banners.showErrorMessage(QStringLiteral("failure"));
    QVERIFY(w.messenger().banner());
    w.config.router().go(QStringLiteral("/accounts"));
    w.config.router().flush();
    QVERIFY(!w.messenger().banner());
    // The presenter is a local declared after the window and so is destroyed first. Detaching it
    // keeps the redirect from holding a pointer to a dead object.
    w.config.redirect().setBannerPresenter(nullptr);
}

// The object name tells the kind of toast, so a success toast that follows an error one is seen to
// be a new bar and not the old one with new text.
void ControlsTest::toastsReplaceEachOther() {
    Window w;
    Toast::showSuccessMessage(QStringLiteral("saved"));
    QCOMPARE(w.messenger().toast()->objectName(), QStringLiteral("toast:success"));
    Toast::showErrorMessage(QStringLiteral("not saved"));
    QCOMPARE(w.messenger().toast()->objectName(), QStringLiteral("toast:error"));
    QCOMPARE(w.shownText(w.messenger().toast()), QStringLiteral("Not saved"));
    bool pressed = false;
    Toast::showSuccessMessage(
        QStringLiteral("copied"), nullptr,
        AppSnackBarAction{QStringLiteral("OPEN"), [&pressed] { pressed = true; }});
    QWidget *toast = w.messenger().toast();
    QCOMPARE(toast->objectName(), QStringLiteral("toast:success"));
    QCOMPARE(w.shownText(toast), QStringLiteral("copied"));
    // Three toasts have been shown by now. The two replaced ones may leave the tree late, so the
    // test waits until one bar is left.
    QTRY_COMPARE(w.navigator->findChildren<MessageBar *>().size(), 1);
    tvmtest::byKey<QPushButton>(toast, "toast:action")->click();
    QVERIFY(pressed);
}

// The action of a toast is reached by keyboard: the toast takes no focus
// when it shows, the next Tab reaches its action, Shift+Tab goes back and
// Tab goes on as it would have; the toast stays while its action has the
// focus, and a press (Space) acts and takes the toast away, the focus back
// where the person was.
void ControlsTest::aToastsActionIsReachedByTab() {
    Window w;
    w.config.router().go(QStringLiteral("/accounts/new"));
    w.config.router().flush();
    // Focus checks with hasFocus() hold only in the active window, so the window is activated and
    // awaited before any key is sent.
    w.scope.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.scope));
    QWidget *first = nullptr;
    // The focus chain is a ring, so the walk ends when it is back at the navigator, or as soon as
    // a match is found.
    for (QWidget *at = w.navigator->nextInFocusChain(); at && at != w.navigator && !first;
         at = at->nextInFocusChain()) {
        // The chain runs through the whole window, hence the ancestor check. The other conditions
        // pick a widget where Tab would really stop; one with a focus proxy is passed over because
        // it hands its focus to another widget.
        if (w.navigator->isAncestorOf(at) && (at->focusPolicy() & Qt::TabFocus) &&
            at->isVisible() && at->isEnabled() && !at->focusProxy())
            first = at;
    }
    QVERIFY(first);
    first->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(first->hasFocus());
    // Records where Tab leads without a toast. The later steps compare against this widget to show
    // that the toast's action is slipped in between the two without changing the rest of the
    // order.
    QTest::keyClick(first, Qt::Key_Tab);
    QWidget *following = QApplication::focusWidget();
    QVERIFY(following && following != first);
    first->setFocus(Qt::TabFocusReason);

    // A counter and not a flag, so that one Space acting twice would be noticed.
    int pressed = 0;
    Toast::showSuccessMessage(QStringLiteral("Import completed"), nullptr,
                              AppSnackBarAction{QStringLiteral("OPEN"), [&pressed] { ++pressed; }});
    QWidget *toast = w.messenger().toast();
    auto *action = tvmtest::byKey<QPushButton>(toast, "toast:action");
    QVERIFY(toast->isVisible());
    QVERIFY(first->hasFocus());
    // The toast's time runs while the focus is elsewhere. It is held while the action has the
    // focus and runs again once Shift+Tab has left it, as the checks below follow.
    QVERIFY(w.messenger().toastRunsOut());

    QTest::keyClick(first, Qt::Key_Tab);
    QVERIFY(action->hasFocus());
    QVERIFY(!w.messenger().toastRunsOut());
    QTest::keyClick(action, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(first->hasFocus());
    QVERIFY(w.messenger().toastRunsOut());
    QTest::keyClick(first, Qt::Key_Tab);
    QVERIFY(action->hasFocus());
    QTest::keyClick(action, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), following);
    // Passing through the action without pressing it leaves the very same toast standing.
    QCOMPARE(w.messenger().toast(), toast);

    // The focus is now on the widget after the first, so it is set back to start the last pass
    // from the same place as before.
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Tab);
    QVERIFY(action->hasFocus());
    QTest::keyClick(action, Qt::Key_Space);
    QCOMPARE(pressed, 1);
    QVERIFY(!w.messenger().toast());
    QVERIFY(first->hasFocus());
    // Without a toast, Tab is as before.
    QTest::keyClick(first, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), following);
}

// Each row gives a raw text and its expected form in banners and error toasts: the first character
// is raised when it has a capital, the rest is left alone.
void ControlsTest::sentenceCase_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cased");
    QTest::newRow("lower first") << "failed to open"
                                 << "Failed to open";
    QTest::newRow("accented") << "éa"
                              << "Éa";
    QTest::newRow("only the first unit") << "a b c"
                                         << "A b c";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("digit first") << "404 not found"
                                 << "404 not found";
    // The first character is "<", which has no capital, so the text stays the same. Together with
    // the PlainText check this shows that tags in a message are not taken as formatting.
    QTest::newRow("markup shows literally") << "<b>bold</b>"
                                            << "<b>bold</b>";
}
// Checks the casing function by itself, then the same text through each kind of view, so that a
// view that forgets the casing, or applies it where it should not, fails here.
void ControlsTest::sentenceCase() {
    QFETCH(QString, text);
    QFETCH(QString, cased);
    QCOMPARE(MessageCase::sentenceCase(text), cased);

    Window w;
    AppBanner::showErrorMessage(text);
    auto *bannerText = tvmtest::byKey<QLabel>(w.messenger().banner(), "message:text");
    QCOMPARE(bannerText->text(), cased);
    QCOMPARE(bannerText->textFormat(), Qt::PlainText);
    Toast::showErrorMessage(text);
    QCOMPARE(w.shownText(w.messenger().toast()), cased);
    // The success toast and the inline error view keep the text as it is.
    Toast::showSuccessMessage(text);
    QCOMPARE(w.shownText(w.messenger().toast()), text);
    ErrorMessage view(text);
    QCOMPARE(tvmtest::byKey<QLabel>(&view, "error-message:text")->text(), text);
}

void ControlsTest::upperCaseLabels_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("upper");
    QTest::newRow("dismiss") << "en"
                             << "Dismiss"
                             << "DISMISS";
    QTest::newRow("open") << "en"
                          << "Open"
                          << "OPEN";
    // One letter becomes two, so the label grows from six characters to seven; upper-casing may
    // change the length.
    QTest::newRow("German sharp s") << "de"
                                    << "Straße"
                                    << "STRASSE";
    // Turkish keeps the dot: a plain upper-casing would give "I".
    QTest::newRow("Turkish dotted i") << "tr"
                                      << "Bildirim"
                                      << "BİLDİRİM";
    QTest::newRow("Turkish dismiss") << "tr"
                                     << "Kapat"
                                     << "KAPAT";
}
// The language is passed in explicitly, so the rows do not depend on the English catalogue or on
// the machine's locale.
void ControlsTest::upperCaseLabels() {
    QFETCH(QString, language);
    QFETCH(QString, label);
    QFETCH(QString, upper);
    QCOMPARE(MessageCase::upperLabel(label, language), upper);
}

// A null exception falls back to a fixed text, and a heading label exists only when a heading was
// given. Error texts here keep their lower-case first letter, unlike those in banners and error
// toasts.
void ControlsTest::errorViews() {
    AsyncSnapshotError none(nullptr, QStringLiteral("Logs"));
    QCOMPARE(tvmtest::byKey<QLabel>(&none, "error-message:heading")->text(),
             QStringLiteral("Logs"));
    QCOMPARE(tvmtest::byKey<QLabel>(&none, "error-message:text")->text(),
             QStringLiteral("unknown async error (snapshot)"));
    AsyncSnapshotError failed(std::make_exception_ptr(CoreLibError("no such folder")));
    QCOMPARE(tvmtest::byKey<QLabel>(&failed, "error-message:text")->text(),
             QStringLiteral("no such folder"));
    QVERIFY(!failed.findChild<QLabel *>("error-message:heading"));
    // The braces matter: with round brackets this line would declare a function and not build a
    // view.
    ErrorMessage empty(QString{});
    QCOMPARE(tvmtest::byKey<QLabel>(&empty, "error-message:text")->text(), QString());
    QCOMPARE(empty.kind(), AlertKind::error);
}

// Follows the guard through signed out, signed up, signed out by its own child and signed in
// again. The count of builds shows that the child is made anew for each sign-in and not kept
// hidden in between.
void ControlsTest::guardShowsItsChildOnlyWhileSignedIn() {
    AppModelFixture f;
    tvmtest::finish(f.model->prepare());
    int built = 0;
    UserGuard guard(f.model->authenticated(), [&](QWidget *parent) {
        ++built;
        auto *button = new QPushButton(QStringLiteral("Sign out"), parent);
        button->setObjectName(QStringLiteral("guarded"));
        // Signs out from a click inside the guarded child.
        QObject::connect(button, &QPushButton::clicked, button,
                         [&f] { detached(f.model->signOut(false), QStringLiteral("sign out")); });
        return button;
    });
    QVERIFY(!guard.child());
    QCOMPARE(built, 0);

    const QString password = QStringLiteral("correct horse battery staple");
    tvmtest::finish(f.model->signUp(QStringLiteral("Alice"), password, false));
    // A QPointer turns null when the widget is deleted, which lets the test tell the child being
    // let go by the guard from its actual deletion.
    QPointer<QWidget> child = guard.child();
    QVERIFY(child);
    QCOMPARE(built, 1);
    QCOMPARE(UserScope::of(child), f.model->user());
    // Copied before the sign-out, since the model's user is needed to read it and the later
    // sign-in has to use the same address.
    const QString address = f.model->user()->address();

    tvmtest::byKey<QPushButton>(&guard, "guarded")->click();
    QTRY_VERIFY(!f.model->isSignedIn());
    QVERIFY(!guard.child());
    // guard.child() must be null as soon as the model is signed out, but the deletion itself may
    // come later, so it is awaited.
    QTRY_VERIFY(!child);

    User *again = tvmtest::finish(f.model->signIn(address, password, false));
    QVERIFY(again);
    QCOMPARE(built, 2);
    QCOMPARE(UserScope::of(guard.child()), again);
    tvmtest::finish(f.model->signOut(false));
    QVERIFY(!guard.child());
}

// The barrier wraps the inner widget and acts on presses that go to that widget. A left click
// closes the shown menu, while a right click leaves it open.
void ControlsTest::barrierClosesTheContextMenu() {
    QWidget window;
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("inner"));
    new DismissibleBarrier(inner, &window);
    auto *menu = new QMenu(&window);
    menu->addAction(QStringLiteral("Copy"));
    ContextMenuController::instance().show(menu, QPoint(10, 10), &window);
    QVERIFY(ContextMenuController::instance().shownMenu());
    QTest::mouseClick(inner, Qt::RightButton);
    QVERIFY(ContextMenuController::instance().shownMenu());
    QTest::mouseClick(inner, Qt::LeftButton);
    QVERIFY(!ContextMenuController::instance().shownMenu());
}

// Keys count wherever they go, while presses and moves count only inside a monitor. Moves with a
// button held, releases and the wheel do not count, and with a timeout of 0 nothing does.
void ControlsTest::activityRestartsTheLock_data() {
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<bool>("restarts");
    QTest::newRow("key inside") << "key" << true << 30 << true;
    QTest::newRow("key outside every monitor") << "key" << false << 30 << true;
    QTest::newRow("press inside") << "press" << true << 30 << true;
    QTest::newRow("press outside") << "press" << false << 30 << false;
    QTest::newRow("hover inside") << "hover" << true << 30 << true;
    QTest::newRow("hover outside") << "hover" << false << 30 << false;
    QTest::newRow("drag inside") << "drag" << true << 30 << false;
    QTest::newRow("release inside") << "release" << true << 30 << false;
    QTest::newRow("wheel inside") << "wheel" << true << 30 << false;
    QTest::newRow("timeout 0: key") << "key" << true << 0 << false;
    QTest::newRow("timeout 0: press") << "press" << true << 0 << false;
}
void ControlsTest::activityRestartsTheLock() {
    QFETCH(QString, event);
    QFETCH(bool, inside);
    QFETCH(int, timeout);
    QFETCH(bool, restarts);
    AppModelFixture f(AppModelFixture::Store::memory);
    AutoLock lock(f.accountPreferences);
    tvmtest::finish(lock.changeTimeout(QStringLiteral("0xa"), timeout));
    lock.start();
    QWidget window;
    auto *field = new QLineEdit;
    auto *monitor = new AutoLockMonitor(*f.model, lock, field, &window);
    // The two areas do not overlap: the monitor covers heights 0 to 40 and this one starts at 50.
    auto *outside = new QWidget(&window);
    monitor->setGeometry(0, 0, 100, 40);
    outside->setGeometry(0, 50, 100, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget *target = inside ? static_cast<QWidget *>(field) : outside;

    // The counter belongs to an instance shared by the whole process and keeps what earlier rows
    // added, so just the change from here on means anything.
    const quint64 before = AutoLockActivity::instance().restarts();
    const QPointF at(5, 5);
    if (event == QStringLiteral("key")) {
        field->setFocus();
        QTest::keyClick(target, Qt::Key_A);
        if (inside)
            QCOMPARE(field->text(), QStringLiteral("a")); // the key still arrives
    } else if (event == QStringLiteral("press")) {
        // Built and sent by hand so that exactly one event arrives. A simulated click would bring
        // a release along and blur which of the two restarted the lock.
        QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    } else if (event == QStringLiteral("release")) {
        QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    } else if (event == QStringLiteral("hover") || event == QStringLiteral("drag")) {
        // Hover and drag are the same move event and differ just in the buttons held during it.
        const Qt::MouseButtons held =
            event == QStringLiteral("drag") ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, held,
                         Qt::NoModifier);
        QApplication::sendEvent(target, &move);
    } else {
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    }
    const bool restarted = AutoLockActivity::instance().restarts() > before;
    QCOMPARE(restarted, restarts);
    // Whether the lock runs depends on the timeout alone, whatever the event did: it runs for 30
    // and stands still for 0.
    QCOMPARE(lock.isRunning(), timeout > 0);
}

// Expiry has to clear away the dialogs and an open popup and sign out once, although two monitors
// watch the same lock.
void ControlsTest::expiryClosesDialogsAndSignsOutOnce() {
    Window w;
    w.fixture.signInFake({QStringLiteral("0xa"), QStringLiteral("Alice")});
    // With one millisecond passed here, the timeout of 5 set below runs out well within the wait
    // for the sign-out.
    AutoLock lock(w.fixture.accountPreferences, std::chrono::milliseconds(1));
    tvmtest::finish(lock.changeTimeout(QStringLiteral("0xa"), 5));
    // Two monitors, one inside the other, as a page's inside the shell's.
    auto *inner = new AutoLockMonitor(*w.fixture.model, lock, new QWidget);
    AutoLockMonitor outer(*w.fixture.model, lock, inner);
    w.navigator->dialogLayer()->push(new QLabel(QStringLiteral("first")));
    w.navigator->dialogLayer()->push(new QLabel(QStringLiteral("second")));
    // The popup is a window of its own and not on the dialog layer, so emptying the navigator
    // would not close it.
    QMenu popup;
    popup.addAction(QStringLiteral("Copy password"));
    popup.popup(QPoint(5, 5));
    QVERIFY(popup.isVisible());
    // Attached after the sign-in, so the one change it must count is the sign-out.
    QSignalSpy signedOut(&w.fixture.model->authenticated(), &Notifier::changed);
    // Started last: an earlier start could let the lock expire before the dialogs, the popup and
    // the spy are in place.
    lock.start();
    QTRY_VERIFY(!w.fixture.model->isSignedIn());
    QVERIFY(!w.navigator->canPop());
    QVERIFY(!popup.isVisible());
    QCOMPARE(w.fixture.navigator.visited.count(QStringLiteral("/?signout=1")), 1);
    QCOMPARE(signedOut.size(), 1);
    QVERIFY(!lock.isRunning() && !lock.isExpired());
}

void ControlsTest::slideRevealTurnsBackWhereItStands() {
    QWidget window;
    auto *content = new QLabel(QStringLiteral("details"));
    content->setFixedHeight(80);
    SlideReveal closed(new QLabel(QStringLiteral("hidden")), false, SlideReveal::defaultDuration,
                       QEasingCurve::InOutCubic, &window);
    // Both the height and the size hint must be 0, or a layout would still keep room for the
    // closed content.
    QCOMPARE(closed.height(), 0);
    QCOMPARE(closed.sizeHint().height(), 0);
    QVERIFY(!closed.child()->isVisible());

    SlideReveal reveal(content, false, SlideReveal::defaultDuration, QEasingCurve::InOutCubic,
                       &window);
    window.show();
    reveal.setOpen(true);
    QVariantAnimation *animation = reveal.animation();
    // Stand the slide partway by hand: a busy machine may let the whole
    // slide pass between two looks at the clock.
    QVERIFY(animation->state() == QAbstractAnimation::Running);
    // This 80 is a time in milliseconds on the animation's clock; the 80 of the content is its
    // height in pixels.
    animation->setCurrentTime(80);
    QVERIFY(animation->state() == QAbstractAnimation::Running);
    const int stood = animation->currentTime();
    reveal.setOpen(false);
    QCOMPARE(animation->direction(), QAbstractAnimation::Backward);
    // Closing midway turns the direction round and keeps the clock where it was. Starting over
    // from either end would make the content jump.
    QCOMPARE(animation->currentTime(), stood);
    QVERIFY(animation->state() == QAbstractAnimation::Running);
    QTRY_COMPARE(reveal.height(), 0);

    reveal.setOpen(true);
    QTRY_COMPARE(reveal.progress(), 1.0);
    // Fully open, the slide is as tall as the content's fixed height.
    QCOMPARE(reveal.height(), 80);

    // With animations off the slide shows its end at once.
    AnimationSwitch::setEnabled(false);
    SlideReveal instant(new QLabel(QStringLiteral("now")), true);
    QCOMPARE(instant.progress(), 1.0);
    instant.setOpen(false);
    QCOMPARE(instant.height(), 0);
    // The switch is global, so it is turned on again for whatever runs after this test.
    AnimationSwitch::setEnabled(true);
}

// A value (an address, a name) in a right-to-left page stands at the right
// edge and reads in its own direction: drawn as the same text set right in
// a left-to-right line; in a left-to-right page nothing changes.
void ControlsTest::anElidedLineReadsInItsOwnDirection_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("page");
    QTest::newRow("address in Arabic")
        << QStringLiteral("https://dav.example.org/") << int(Qt::RightToLeft);
    QTest::newRow("address in English")
        << QStringLiteral("https://dav.example.org/") << int(Qt::LeftToRight);
}

void ControlsTest::anElidedLineReadsInItsOwnDirection() {
    QFETCH(QString, text);
    QFETCH(int, page);
    ElidedLabel label(text);
    label.setOwnDirection(true);
    label.setLayoutDirection(Qt::LayoutDirection(page));
    // The 40 extra pixels leave empty room beside the text. At its exact width a text set left and
    // one set right would look the same.
    label.resize(label.sizeHint().width() + 40, label.sizeHint().height());
    QVERIFY(tvmtest::drawnInItsOwnDirection(label));
}

namespace {

// A task that reports a step, then answers a value or an error result, or
// throws.
ProgressTask task(QStringList &calls, QString name, std::any answer, bool throws = false) {
    // The body never awaits anything, so it runs through during the call. The co_return makes it a
    // coroutine, and so the throw is kept in the task for whoever awaits it and does not leave the
    // call directly.
    return [&calls, name, answer,
            throws](const ProgressCallback &step,
                    const std::vector<std::any> &before) -> QCoro::Task<std::any> {
        // Logged before the possible throw, so a throwing task still shows up in the calls. The
        // number is how many earlier results were handed to it.
        calls.append(name + QStringLiteral(" after %1").arg(before.size()));
        step(ProgressStep{name, 2.0, 0.5});
        if (throws)
            throw std::runtime_error("task failed");
        co_return answer;
    };
}

} // namespace

void ControlsTest::progressRunner_data() {
    QTest::addColumn<int>("tasks");
    QTest::addColumn<int>("throwingAt"); // -1: none
    QTest::addColumn<QStringList>("called");
    QTest::addColumn<int>("taskCompletions");
    QTest::addColumn<bool>("failed");
    QTest::newRow("no task") << 0 << -1 << QStringList{} << 0 << false;
    QTest::newRow("an error result goes on")
        << 2 << -1 << QStringList{"t0 after 0", "t1 after 1"} << 2 << false;
    // Of three tasks the second throws: t0 completes, t1 is logged but does not complete, and t2
    // is never called. That gives two calls, one completion and a failed run.
    QTest::newRow("a throw stops")
        << 3 << 1 << QStringList{"t0 after 0", "t1 after 1"} << 1 << true;
}
void ControlsTest::progressRunner() {
    QFETCH(int, tasks);
    QFETCH(int, throwingAt);
    QFETCH(QStringList, called);
    QFETCH(int, taskCompletions);
    QFETCH(bool, failed);
    QStringList calls;
    std::vector<ProgressTask> list;
    for (int i = 0; i < tasks; ++i) {
        // The first task answers its own error result.
        std::any answer =
            i == 0 ? std::any(std::make_exception_ptr(std::runtime_error("own"))) : std::any(i);
        list.push_back(task(calls, QStringLiteral("t%1").arg(i), answer, i == throwingAt));
    }
    // Stays empty until the finish callback runs, which tells "not ended yet" from an ended run
    // without results.
    std::optional<ProgressRun> outcome;
    QElapsedTimer sinceShown;
    qint64 endedAfter = -1;
    int completions = 0;
    QWidget window;
    auto *indicator = new AppProgressIndicator(
        std::move(list),
        [&](const ProgressRun &run) {
            outcome = run;
            endedAfter = sinceShown.elapsed();
        },
        [&completions](const std::any &) { ++completions; }, AppProgressIndicator::defaultDelay,
        std::nullopt, {}, &window);
    QCOMPARE(indicator->label()->text(), QStringLiteral("..."));
    QTest::qWait(250);
    QVERIFY(!indicator->hasStarted()); // never painted yet
    // Started before the window shows, and so before the first paint. The time measured can then
    // only be longer than the delay, never shorter because of the test itself.
    sinceShown.start();
    window.show();
    QTRY_VERIFY(outcome.has_value());
    // The run waits for the first paint and the delay after it; a busy
    // machine only makes the time longer.
    QVERIFY2(endedAfter >= AppProgressIndicator::defaultDelay.count(),
             qPrintable(QString::number(endedAfter)));
    QCOMPARE(calls, called);
    QCOMPARE(completions, taskCompletions);
    QCOMPARE(outcome->hasError(), failed);
    if (!failed) {
        QCOMPARE(int(outcome->value().size()), tasks);
        if (tasks > 0) {
            // The first result is the task's own error.
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, convertFirstResult<int>(*outcome).value());
            // Tasks after the first answer their own index, so the result at place 1 is 1, which
            // shows that results keep the order of the tasks.
            QCOMPARE(std::any_cast<int>(outcome->value().at(1)), 1);
        }
    }
}

void ControlsTest::progressUpdatesAndAGoneIndicator() {
    LabelProgressIndicator bar;
    bar.show(QStringLiteral("Copying"), 0.25, QStringLiteral("3"));
    QVERIFY(!bar.isIndeterminate());
    QCOMPARE(bar.amount()->text(), QStringLiteral("3"));
    // Without a value the bar becomes indeterminate, and the "3" of the step before must be
    // cleared and not left standing.
    bar.show(QStringLiteral("Checking"), std::nullopt, std::nullopt);
    QVERIFY(bar.isIndeterminate());
    QVERIFY(bar.amount()->text().isEmpty());

    // The indicator goes while its task runs: the run still reports.
    QStringList calls;
    bool reported = false;
    // Made on the heap so that the test can delete it, and the indicator with it, at a moment of
    // its choosing.
    auto *window = new QWidget;
    new AppProgressIndicator(
        {task(calls, QStringLiteral("t0"), std::any(1))},
        [&reported](const ProgressRun &) { reported = true; }, {}, std::chrono::milliseconds(0),
        QStringLiteral("Saving"), {}, window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Waits for the task to have been called, so that the deletion comes after the run has
    // started.
    QTRY_COMPARE(calls.size(), 1);
    delete window;
    QTRY_VERIFY(reported);
}

void ControlsTest::backgroundFailuresWarnAndToast() {
    Window w;
    AppToastPresenter toasts;
    ToastPresenter::attach(&toasts);
    int handled = 0;
    // The keeper counts failures that reach the error handler as uncaught. It must stay at 0, as
    // this failure belongs in a toast.
    ErrorHandler::instance().setKeeper([&handled](const UncaughtException &) { ++handled; });
    inBackground(
        []() -> QCoro::Task<void> {
            // The co_return after the throw is never reached but makes the lambda a coroutine, so
            // inBackground gets a task holding the failure and the exception does not escape while
            // the argument is being built.
            throw CoreLibError("message store is closed");
            co_return;
        }(),
        QStringLiteral("write a message"));
    // Checked without waiting: the task has already failed when it is passed on, so the toast must
    // be there once inBackground returns.
    QVERIFY(w.messenger().toast());
    QCOMPARE(w.messenger().toast()->objectName(), QStringLiteral("toast:error"));
    QCOMPARE(w.shownText(w.messenger().toast()), QStringLiteral("Message store is closed"));
    QCOMPARE(handled, 0);
    // The keeper refers to a local counter and the presenter is a local too, so both are taken out
    // of their global places before this function ends.
    ErrorHandler::instance().setKeeper({});
    ToastPresenter::attach(nullptr);
}

} // namespace tst_router_controls
