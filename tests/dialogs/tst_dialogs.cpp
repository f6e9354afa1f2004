// The dialog framework over a real main navigator: routes, frames, keys,
// the action rows and the dialog results.

#include "AppModelFixture.h"
#include "RoutedWindow.h"
#include "TaskProbe.h"
#include "TestSupport.h"
#include "fakes/FakeBannerPresenter.h"

#include "controls/AppBanner.h"
#include "controls/AppBarBackButton.h"
#include "controls/AppBarLeading.h"
#include "controls/AppProgressIndicator.h"
#include "controls/AutoLockMonitor.h"
#include "controls/DialogAppBar.h"
#include "controls/FilledCircle.h"
#include "controls/Messenger.h"
#include "controls/SearchButton.h"
#include "controls/StandardAppBar.h"
#include "dialogs/AppDialog.h"
#include "dialogs/AppDialogOpeners.h"
#include "dialogs/ChooseServer.h"
#include "dialogs/ConfirmWithWarning.h"
#include "dialogs/DialogColumn.h"
#include "dialogs/DialogScaffold.h"
#include "dialogs/FullScreenScaffold.h"
#include "dialogs/HelpButton.h"
#include "dialogs/HostedDialog.h"
#include "dialogs/KeyAwareDialog.h"
#include "dialogs/OpenDialogs.h"
#include "dialogs/PairOfferView.h"
#include "dialogs/ProgressOverlayDialog.h"
#include "dialogs/StandardActions.h"
#include "dialogs/messages/SystemMessagesButton.h"
#include "ffi/CoreLibError.h"
#include "icons/ElidedLabel.h"
#include "icons/GlyphIcon.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModelScope.h"
#include "model/AutoLock.h"
#include "model/Detached.h"
#include "model/HandleDialogResult.h"
#include "model/user/MessagesCountNotifier.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/OverlayLayer.h"
#include "navigation/RootNavigator.h"
#include "shell/RouterConfig.h"

#include <QApplication>
#include <QClipboard>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "TestEntries.h"

namespace tst_dialogs {

using tvmtest::AppModelFixture;

namespace {

using Window = tvmtest::RoutedWindow;

// A widget that counts the keys and presses it receives.
class Recorder : public QLineEdit {
public:
    int keys = 0;
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override {
        ++keys;
        QLineEdit::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent *event) override {
        ++presses;
        QLineEdit::mousePressEvent(event);
    }
};

// An opened dialog's result, read once the route has closed.
struct Opened {
    bool done = false;
    std::any result;
};

std::shared_ptr<Opened> open(const QString &name, DialogRoute::Kind kind, QWidget *content) {
    auto opened = std::make_shared<Opened>();
    DialogRoute::push(name, kind, content, [opened](const std::any &result) {
        opened->done = true;
        opened->result = result;
    });
    return opened;
}

DialogScaffold *framed(bool dismissible, QList<QWidget *> actions = {},
                       QWidget *content = nullptr) {
    auto *dialog =
        new AppDialog(QStringLiteral("Title"), content ? content : new QLabel("body"), actions);
    return new DialogScaffold(dialog, {dismissible, true, {}, {}});
}

// Opens the account-locked dialog; the flag turns true once it has closed.
std::shared_ptr<bool> openAccountLocked(AppDialogOpeners &openers) {
    auto closed = std::make_shared<bool>(false);
    auto locked = [](AppDialogOpeners *openers, std::shared_ptr<bool> closed) -> QCoro::Task<void> {
        co_await openers->openAccountLockedDialog();
        *closed = true;
    };
    detached(locked(&openers, closed), QStringLiteral("locked"));
    return closed;
}

void click(QWidget *widget, QPoint at = {}) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
}

// A progress task that notes its start, waits, then answers a value, an
// error result, or throws.
enum class Outcome { value, errorResult, throws };

QCoro::Task<std::any> runTask(QStringList *log, QString name, Outcome outcome, int waitMs) {
    log->append(name);
    if (waitMs > 0) {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(waitMs);
        co_await timer;
    }
    if (outcome == Outcome::throws)
        throw CoreLibError(QStringLiteral("task %1 failed").arg(name));
    if (outcome == Outcome::errorResult)
        co_return std::any(std::make_exception_ptr(CoreLibError("soft failure")));
    co_return std::any(name);
}

ProgressTask progressTask(QStringList *log, QString name, Outcome outcome, int waitMs = 0) {
    return [=](const ProgressCallback &, const std::vector<std::any> &) {
        return runTask(log, name, outcome, waitMs);
    };
}

} // namespace

class DialogsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<AppLocalizationsScope> _catalogue;

private slots:
    void initTestCase() {
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        // The account shell's drawer reads the application's version.
        PackageData::instance().initialize(tvmtest::testPackage());
    }

    void keyTable_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<bool>("release");
        QTest::addColumn<bool>("withActions");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<QString>("ran");
        for (bool with : {true, false}) {
            const QString suffix = with ? QStringLiteral(" with actions") : QStringLiteral(" bare");
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(QString::fromLatin1(name) + suffix));
            };
            row("escape") << int(Qt::Key_Escape) << false << false << false << with << true
                          << (with ? QStringLiteral("cancel") : QString());
            row("enter") << int(Qt::Key_Return) << false << false << false << with << true
                         << (with ? QStringLiteral("confirm") : QString());
            row("keypad enter") << int(Qt::Key_Enter) << true << false << false << with << false
                                << QString();
            row("escape repeat") << int(Qt::Key_Escape) << false << true << false << with << false
                                 << QString();
            row("enter repeat") << int(Qt::Key_Return) << false << true << false << with << false
                                << QString();
            row("escape up") << int(Qt::Key_Escape) << false << false << true << with << false
                             << QString();
            row("enter up") << int(Qt::Key_Return) << false << false << true << with << false
                            << QString();
            row("letter") << int(Qt::Key_A) << false << false << false << with << false
                          << QString();
            row("space") << int(Qt::Key_Space) << false << false << false << with << false
                         << QString();
        }
    }

    void keyTable() {
        QFETCH(int, key);
        QFETCH(bool, keypad);
        QFETCH(bool, repeat);
        QFETCH(bool, release);
        QFETCH(bool, withActions);
        QFETCH(bool, handled);
        QFETCH(QString, ran);
        QWidget window;
        auto *target = new Recorder;
        QString log;
        KeyAwareDialog keys(target,
                            withActions ? std::function<void()>([&] { log += "confirm"; })
                                        : std::function<void()>(),
                            withActions ? std::function<void()>([&] { log += "cancel"; })
                                        : std::function<void()>(),
                            &window);
        window.show();
        QKeyEvent event(release ? QEvent::KeyRelease : QEvent::KeyPress, key,
                        keypad ? Qt::KeypadModifier : Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(target, &event);
        QCOMPARE(log, ran);
        // A handled key never reaches the control it was aimed at.
        QCOMPARE(target->keys, (handled || release) ? 0 : 1);
    }

    // A held Escape dismisses one dialog: its repeats close neither the
    // question a dismissal opened nor the dialogs below. A hosted body's
    // cancel runs for Escape and for a tap outside, and closes nothing itself.
    void aHeldEscapeDismissesOneDialog_data() {
        QTest::addColumn<bool>("hosted");
        QTest::newRow("over another dialog") << false;
        QTest::newRow("a hosted body that asks") << true;
    }
    void aHeldEscapeDismissesOneDialog() {
        QFETCH(bool, hosted);
        Window w;
        int cancels = 0;
        std::shared_ptr<Opened> below;
        std::shared_ptr<Opened> question;
        if (hosted) {
            auto *body = new QLineEdit;
            QWidget *frame = hostedDialogFrame(body, [&] {
                ++cancels;
                if (!question || question->done)
                    question =
                        open(QStringLiteral("question"), DialogRoute::Kind::modal, framed(true));
            });
            below = open(QStringLiteral("hosted"), DialogRoute::Kind::modal, frame);
            click(w.dialogs().top()->findChild<DialogScaffold *>(), QPoint(3, 3));
            QCOMPARE(cancels, 1);
            QVERIFY(question && !question->done);
            QTest::keyClick(w.dialogs().top(), Qt::Key_Escape);
            QVERIFY(question->done);
            QTest::keyClick(body, Qt::Key_Escape);
            QCOMPARE(cancels, 2);
            QVERIFY(!question->done);
        } else {
            below = open(QStringLiteral("below"), DialogRoute::Kind::modal, framed(true));
            question = open(QStringLiteral("top"), DialogRoute::Kind::modal, framed(true));
            QTest::keyClick(w.dialogs().top(), Qt::Key_Escape);
            QVERIFY(question->done);
            QVERIFY(!below->done);
        }
        for (int repeat = 0; repeat < 3; ++repeat) {
            QKeyEvent held(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
            if (QWidget *top = w.dialogs().top())
                QApplication::sendEvent(top, &held);
        }
        QVERIFY(!below->done);
        QCOMPARE(question->done, !hosted);
        QCOMPARE(cancels, hosted ? 2 : 0);
        w.navigator->dismissAllDialogs();
        QTRY_VERIFY(below->done);
    }

    void tapOutsideClosesOnlyWhenDismissible_data() {
        QTest::addColumn<bool>("dismissible");
        QTest::newRow("dismissible") << true;
        QTest::newRow("not dismissible") << false;
    }

    void tapOutsideClosesOnlyWhenDismissible() {
        QFETCH(bool, dismissible);
        Window w;
        auto *scaffold = framed(dismissible);
        auto opened = open(QStringLiteral("confirm-thing"), DialogRoute::Kind::modal, scaffold);
        QCOMPARE(w.dialogs().top()->objectName(), QStringLiteral("confirm-thing"));
        QCOMPARE(w.dialogs().top()->geometry(), w.dialogs().rect());
        // A tap on the dialog's own surface, its text included, never closes it.
        click(scaffold->dialog());
        click(tvmtest::byKey<QLabel>(scaffold->dialog(), "dialog:title"));
        QVERIFY(!opened->done);
        // Escape acts as a tap outside.
        QTest::keyClick(w.dialogs().top(), Qt::Key_Escape);
        QCOMPARE(opened->done, dismissible);
        if (!dismissible) {
            click(scaffold, QPoint(3, 3));
            QVERIFY(!opened->done);
            QVERIFY(w.navigator->canPop());
            return;
        }
        QVERIFY(!opened->result.has_value());
        QVERIFY(!w.navigator->canPop());

        auto *second = framed(true);
        auto again = open(QStringLiteral("confirm-thing"), DialogRoute::Kind::modal, second);
        click(second, QPoint(3, 3));
        QVERIFY(again->done);
        QVERIFY(!again->result.has_value());
        QVERIFY(!w.navigator->canPop());
    }

    void aValueClosesWithItAndTheOpenerAwaitsIt() {
        Window w;
        std::optional<QString> answer;
        bool finished = false;
        auto run = [&]() -> QCoro::Task<void> {
            auto *content = framed(true);
            std::any result = co_await DialogRoute::show(QStringLiteral("rename"),
                                                         DialogRoute::Kind::modal, content);
            answer = dialogValue<QString>(result);
            finished = true;
        };
        detached(run(), QStringLiteral("test dialog"));
        QVERIFY(w.navigator->canPop());
        QVERIFY(!finished);
        QVERIFY(AppContext::pop(QStringLiteral("new name")));
        QTRY_VERIFY(finished);
        QCOMPARE(answer, QStringLiteral("new name"));
    }

    void theActionRows() {
        Window w;
        bool submitted = false;
        auto *scaffold = framed(true, standardActions([&] { submitted = true; }));
        auto opened = open(QStringLiteral("confirm"), DialogRoute::Kind::modal, scaffold);
        auto *submit = tvmtest::byKey<QPushButton>(scaffold, "dialog-submit");
        QCOMPARE(submit->text(), QStringLiteral("Ok"));
        click(submit);
        QVERIFY(submitted);
        QVERIFY(!opened->done);
        click(tvmtest::byKey<QPushButton>(scaffold, "dialog-cancel"));
        QVERIFY(opened->done);
        QVERIFY(!opened->result.has_value());

        auto *labelled = framed(true, standardActions({}, QStringLiteral("Update")));
        open(QStringLiteral("rename"), DialogRoute::Kind::modal, labelled);
        QCOMPARE(tvmtest::byKey<QPushButton>(labelled, "dialog-submit")->text(),
                 QStringLiteral("Update"));
        auto *own = new QPushButton(QStringLiteral("Mine"));
        own->setObjectName(QStringLiteral("my-submit"));
        auto *replaced = framed(true, standardActions({}, QStringLiteral("unused"), own));
        open(QStringLiteral("mine"), DialogRoute::Kind::modal, replaced);
        QVERIFY(!replaced->findChild<QPushButton *>(QStringLiteral("dialog-submit")));
        QVERIFY(replaced->findChild<QPushButton *>(QStringLiteral("my-submit")));
    }

    void aDoubleClickOnOkClosesItsOwnDialogOnly() {
        Window w;
        auto lower = open(QStringLiteral("lower"), DialogRoute::Kind::modal, framed(true));
        auto *alert = framed(true, okAction());
        auto upper = open(QStringLiteral("alert"), DialogRoute::Kind::modal, alert);
        auto *ok = tvmtest::byKey<QPushButton>(alert, "dialog-submit");
        QTest::mouseDClick(ok, Qt::LeftButton);
        click(ok);
        emit ok->clicked();
        QVERIFY(upper->done);
        QVERIFY(!lower->done);
        QCOMPARE(w.dialogs().count(), 1);
        QCOMPARE(w.dialogs().top()->objectName(), QStringLiteral("lower"));
    }

    void twoDialogsAndDismissAllLeaveThePage() {
        Window w;
        auto first = open(QStringLiteral("first"), DialogRoute::Kind::general, new QLabel("one"));
        auto second = open(QStringLiteral("second"), DialogRoute::Kind::modal, framed(false));
        QVERIFY(AppContext::canPop());
        w.navigator->dismissAllDialogs();
        QVERIFY(first->done && second->done);
        QVERIFY(!first->result.has_value() && !second->result.has_value());
        QVERIFY(!AppContext::canPop());
        QVERIFY(w.dialogs().isHidden());
        QVERIFY(!AppContext::pop());
    }

    void inputBelowTheTopDialogIsDroppedAndTabStaysInside() {
        Window w;
        auto *below = new Recorder;
        below->setObjectName(QStringLiteral("below"));
        open(QStringLiteral("lower"), DialogRoute::Kind::general, below);
        auto *first = new QLineEdit;
        auto *second = new QLineEdit;
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->addWidget(first);
        layout->addWidget(second);
        open(QStringLiteral("upper"), DialogRoute::Kind::modal, framed(true, {}, content));
        QVERIFY(first->hasFocus());
        QTest::keyClick(below, Qt::Key_A);
        click(below);
        QCOMPARE(below->keys, 0);
        QCOMPARE(below->presses, 0);
        QTest::keyClick(first, Qt::Key_Tab);
        QVERIFY(second->hasFocus());
        QTest::keyClick(second, Qt::Key_Tab);
        QVERIFY(first->hasFocus());
        QTest::keyClick(first, Qt::Key_Backtab);
        QVERIFY(second->hasFocus());
        QTest::keyClick(second, Qt::Key_B);
        QCOMPARE(second->text(), QStringLiteral("b"));
    }

    // Tab goes through the content before the action row, also when the
    // content was made after the buttons; a scroll frame is no stop.
    void tabGoesThroughTheContentThenTheActions() {
        Window w;
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        auto *actions = new QWidget;
        auto *row = new QHBoxLayout(actions);
        auto *cancel = new QPushButton(QStringLiteral("Cancel"));
        cancel->setObjectName(QStringLiteral("dialog-cancel"));
        auto *submit = new QPushButton(QStringLiteral("Ok"));
        submit->setObjectName(QStringLiteral("dialog-submit"));
        row->addWidget(cancel);
        row->addWidget(submit);
        auto *column = new QWidget;
        auto *fields = new QVBoxLayout(column);
        auto *scroll = DialogColumn::scrolled(column, 320, 320);
        layout->addWidget(scroll);
        layout->addWidget(actions);
        // The fields come after the buttons, as a form made again does.
        QList<QLineEdit *> made;
        for (int i = 0; i < 4; ++i) {
            auto *field = new QLineEdit;
            fields->addWidget(field);
            made.append(field);
        }
        open(QStringLiteral("late-content"), DialogRoute::Kind::modal, framed(true, {}, content));
        // The dialog opens on its first field, not on Cancel.
        QVERIFY(made.first()->hasFocus());
        QWidget *at = made.first();
        for (int i = 1; i < made.size(); ++i) {
            QTest::keyClick(at, Qt::Key_Tab);
            QVERIFY2(made.at(i)->hasFocus(), qPrintable(QStringLiteral("field %1").arg(i)));
            at = made.at(i);
        }
        QTest::keyClick(at, Qt::Key_Tab);
        QVERIFY(cancel->hasFocus());
        QTest::keyClick(cancel, Qt::Key_Tab);
        QVERIFY(submit->hasFocus());
        QTest::keyClick(submit, Qt::Key_Tab);
        QVERIFY(made.first()->hasFocus());
        QVERIFY(!scroll->hasFocus());
    }

    void aNestedDialogDimsTheOneBelowAndGivesTheFocusBack() {
        Window w;
        auto *below = new QLineEdit;
        open(QStringLiteral("lower"), DialogRoute::Kind::general, below);
        QVERIFY(below->hasFocus());
        QWidget *lower = w.dialogs().top();
        auto upper = open(QStringLiteral("upper"), DialogRoute::Kind::modal, framed(true));
        // The layer dims what lies below its first dialog; a scrim of its
        // own lies between the second and the first.
        const auto scrims = w.dialogs().findChildren<QWidget *>(QStringLiteral("overlay:scrim"));
        QCOMPARE(scrims.size(), 1);
        QVERIFY(scrims.first()->isVisible());
        QCOMPARE(scrims.first()->geometry(), w.dialogs().rect());
        const QObjectList stacking = w.dialogs().children();
        QVERIFY(stacking.indexOf(lower) < stacking.indexOf(scrims.first()));
        QVERIFY(stacking.indexOf(scrims.first()) < stacking.indexOf(w.dialogs().top()));
        QVERIFY(AppContext::pop());
        QVERIFY(upper->done);
        QVERIFY(w.dialogs().findChildren<QWidget *>(QStringLiteral("overlay:scrim")).isEmpty());
        // The keyboard is back where it was before the upper dialog opened.
        QVERIFY(below->hasFocus());
    }

    // A dialog opened while no window is active (a file dialog has just
    // closed, the window is not active again yet) still gives the focus back
    // to where the person was when it closes.
    void aDialogOpenedBetweenWindowsGivesTheFocusBack() {
        Window w;
        auto *page = new QWidget;
        auto *rows = new QVBoxLayout(page);
        auto *first = new QLineEdit;
        auto *below = new QLineEdit;
        rows->addWidget(first);
        rows->addWidget(below);
        open(QStringLiteral("page"), DialogRoute::Kind::general, page);
        QWidget *window = w.dialogs().window();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        below->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(below->hasFocus());
        QLineEdit other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.hide();
        QApplication::setActiveWindow(nullptr);
        QTRY_VERIFY(!QApplication::focusWidget());
        auto opened = open(QStringLiteral("progress"), DialogRoute::Kind::modal, framed(true));
        QApplication::setActiveWindow(window);
        QTRY_COMPARE(QApplication::activeWindow(), window);
        QTRY_VERIFY(w.dialogs().top()->isAncestorOf(QApplication::focusWidget()) ||
                    QApplication::focusWidget() == w.dialogs().top());
        QVERIFY(AppContext::pop());
        QVERIFY(opened->done);
        QTRY_VERIFY(below->hasFocus());
    }

    void aGuardedDialogShowsNothingWhenSignedOut() {
        Window w;
        int built = 0;
        const auto build = [&built](QWidget *) -> QWidget * {
            ++built;
            return framed(true);
        };
        QPointer<QWidget> signedOut = guardedDialog(build);
        open(QStringLiteral("guarded"), DialogRoute::Kind::modal, signedOut);
        QCOMPARE(built, 0);
        QVERIFY(!w.dialogs().top()->findChild<DialogScaffold *>());
        w.navigator->dismissAllDialogs();
        QTRY_VERIFY(signedOut.isNull());

        w.fixture.signInFake({QStringLiteral("0xa"), QStringLiteral("Alice")});
        open(QStringLiteral("guarded"), DialogRoute::Kind::modal, guardedDialog(build));
        QCOMPARE(built, 1);
        auto *scaffold = w.dialogs().top()->findChild<DialogScaffold *>();
        QVERIFY(scaffold);
        QVERIFY(scaffold->isMonitored());
    }

    // A framed dialog of the account: its body goes with the signed-in
    // user, even while its route still stands, and a cancel then closes the
    // empty route without an answer; opened while signed out it never has a
    // body at all.
    void anAccountConfirmationGoesWithTheUser_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed in, then out") << true;
        QTest::newRow("signed out") << false;
    }
    void anAccountConfirmationGoesWithTheUser() {
        QFETCH(bool, signedIn);
        Window w;
        if (signedIn)
            w.fixture.signInFake({QStringLiteral("0xa"), QStringLiteral("Alice")});
        auto asked = tvmtest::probe(confirmResetPreferences(w.navigator));
        QTRY_VERIFY(w.dialogs().findChild<DialogRoute *>(QStringLiteral("reset-preferences")));
        auto *route = w.dialogs().findChild<DialogRoute *>(QStringLiteral("reset-preferences"));
        QCOMPARE(route->findChild<ConfirmWithWarning *>() != nullptr, signedIn);
        if (signedIn) {
            // The user goes without the sign-out's own dismissal of dialogs.
            tvmtest::finish(w.fixture.model->authenticated().logout());
            QTRY_VERIFY(!route->findChild<ConfirmWithWarning *>());
            QVERIFY(!asked->done);
        }
        QTest::keyClick(route, Qt::Key_Escape);
        QTRY_VERIFY(asked->done);
        QVERIFY(asked->value && !asked->value->has_value());
        QTRY_VERIFY(!w.dialogs().findChild<DialogRoute *>(QStringLiteral("reset-preferences")));
    }

    void theFrameMonitorsOnlyWhenAsked_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("autoLock");
        QTest::addColumn<bool>("monitored");
        QTest::newRow("signed in, auto lock") << true << true << true;
        QTest::newRow("signed in, no auto lock") << true << false << false;
        QTest::newRow("signed out") << false << true << false;
    }

    void theFrameMonitorsOnlyWhenAsked() {
        QFETCH(bool, signedIn);
        QFETCH(bool, autoLock);
        QFETCH(bool, monitored);
        Window w;
        if (signedIn)
            w.fixture.signInFake({QStringLiteral("0xa"), QStringLiteral("Alice")});
        DialogScaffold scaffold(new AppDialog(QStringLiteral("t"), new QLabel("b")),
                                {true, autoLock, {}, {}});
        QCOMPARE(scaffold.isMonitored(), monitored);
        // Banners raised inside the dialog land on its own messenger.
        AppBanner::showErrorMessage(QStringLiteral("inside"), scaffold.dialog()->content());
        QVERIFY(scaffold.messenger()->banner());
        QVERIFY(!Messenger::forLayer(w.navigator->messengerLayer())->banner());
    }

    void progressOverlay_data() {
        QTest::addColumn<QList<int>>("outcomes");
        QTest::addColumn<QStringList>("started");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<int>("results");
        QTest::newRow("one task") << QList<int>{int(Outcome::value)} << QStringList{"t0"} << false
                                  << 1;
        QTest::newRow("outright failure stops")
            << QList<int>{int(Outcome::throws), int(Outcome::value)} << QStringList{"t0"} << true
            << 0;
        QTest::newRow("error result continues")
            << QList<int>{int(Outcome::errorResult), int(Outcome::value)} << QStringList{"t0", "t1"}
            << false << 2;
    }

    void progressOverlay() {
        QFETCH(QList<int>, outcomes);
        QFETCH(QStringList, started);
        QFETCH(bool, failed);
        QFETCH(int, results);
        Window w;
        QStringList log;
        std::vector<ProgressTask> tasks;
        for (int i = 0; i < outcomes.size(); ++i)
            tasks.push_back(progressTask(&log, QStringLiteral("t%1").arg(i), Outcome(outcomes[i])));
        std::optional<ProgressRun> run;
        QElapsedTimer clock;
        clock.start();
        qint64 firstStart = -1;
        auto opening = [&]() -> QCoro::Task<void> {
            ProgressRun answer = co_await openProgressOverlayDialog(std::move(tasks));
            run = answer;
        };
        detached(opening(), QStringLiteral("overlay"));
        QCOMPARE(w.dialogs().top()->objectName(), QStringLiteral("progress-overlay"));
        auto *indicator =
            tvmtest::byKey<AppProgressIndicator>(w.dialogs().top(), "progress-overlay");
        QVERIFY(indicator->width() >= ProgressOverlayDialog::minimumWidth);
        // The person cannot close it.
        QTest::keyClick(w.dialogs().top(), Qt::Key_Escape);
        click(w.dialogs().top()->findChild<DialogScaffold *>(), QPoint(2, 2));
        QVERIFY(w.navigator->canPop());
        QVERIFY(log.isEmpty());
        QTRY_VERIFY(!log.isEmpty() && (firstStart = clock.elapsed()) >= 0);
        QVERIFY2(firstStart >= 150, qPrintable(QString::number(firstStart)));
        QTRY_VERIFY(run.has_value());
        QCOMPARE(log, started);
        QVERIFY(!w.navigator->canPop());
        QCOMPARE(run->hasError(), failed);
        if (!failed) {
            QCOMPARE(int(run->value().size()), results);
            QCOMPARE(run->value().front().type() == typeid(std::exception_ptr),
                     outcomes.front() == int(Outcome::errorResult));
            QCOMPARE(std::any_cast<QString>(run->value().back()),
                     QStringLiteral("t%1").arg(results - 1));
        }
    }

    void theLockStandsStillWhileATaskRuns_data() {
        QTest::addColumn<bool>("running");
        QTest::newRow("lock running") << true;
        QTest::newRow("lock stopped") << false;
    }

    void theLockStandsStillWhileATaskRuns() {
        QFETCH(bool, running);
        Window w;
        // A countdown far longer than the run: what is checked is that each
        // task finds the lock stopped and that the run leaves it as it found
        // it, not a race between a short countdown and the event loop.
        AutoLock lock(w.fixture.accountPreferences, std::chrono::minutes(1));
        tvmtest::finish(lock.changeTimeout(QStringLiteral("0xa"), 5));
        if (running)
            lock.start();
        QStringList log;
        QList<bool> runningDuring;
        auto watch = [&](const ProgressCallback &, const std::vector<std::any> &) {
            runningDuring.append(lock.isRunning());
            return runTask(&log, QStringLiteral("slow"), Outcome::value, 20);
        };
        auto failing = [&](const ProgressCallback &, const std::vector<std::any> &) {
            runningDuring.append(lock.isRunning());
            return runTask(&log, QStringLiteral("throws"), Outcome::throws, 20);
        };
        std::optional<ProgressRun> run;
        std::optional<bool> runningAfter;
        DialogRoute::push(
            QStringLiteral("progress-overlay"), DialogRoute::Kind::modal,
            new ProgressOverlayDialog({watch, watch, failing}, std::chrono::milliseconds(0), {},
                                      &lock),
            [&](const std::any &result) {
                run = std::any_cast<ProgressRun>(result);
                runningAfter = lock.isRunning();
            });
        QTRY_VERIFY_WITH_TIMEOUT(run.has_value(), 5000);
        QCOMPARE(runningDuring, (QList<bool>{false, false, false}));
        // Started afresh after the last task, failed as it did.
        QVERIFY(runningAfter);
        QCOMPARE(*runningAfter, running);
        QVERIFY(!lock.isExpired());
        QVERIFY(run->hasError());
    }

    void expiryWithTwoOverlaysClosesBothAndSignsOutOnce() {
        AppModelFixture::lockMinute = std::chrono::milliseconds(1);
        Window w;
        AppModelFixture::lockMinute = std::chrono::minutes(1);
        w.fixture.signInFake({QStringLiteral("0xa"), QStringLiteral("Alice")});
        AutoLock &lock = w.fixture.authPreferences.autoLock();
        lock.stop();
        auto first = open(QStringLiteral("first"), DialogRoute::Kind::modal, framed(true));
        auto second = open(QStringLiteral("second"), DialogRoute::Kind::modal, framed(true));
        QCOMPARE(w.navigator->findChildren<AutoLockMonitor *>().size(), 2);
        QSignalSpy signedOut(&w.fixture.model->authenticated(), &Notifier::changed);
        tvmtest::finish(lock.changeTimeout(QStringLiteral("0xa"), 5));
        lock.start();
        QTRY_VERIFY(!w.fixture.model->isSignedIn());
        QVERIFY(first->done && second->done);
        QVERIFY(!w.navigator->canPop());
        QCOMPARE(w.fixture.navigator.visited.count(QStringLiteral("/?signout=1")), 1);
        QCOMPARE(signedOut.size(), 1);
    }

    void theSmallDialogs() {
        Window w;
        w.fixture.signInFake({QStringLiteral("0xa"), QStringLiteral("Alice")});
        AppDialogOpeners openers;
        AppBanner::showErrorMessage(QStringLiteral("stale"));
        std::optional<bool> confirmed;
        auto asking = [&]() -> QCoro::Task<void> {
            const bool answer =
                co_await openers.openAppLinkNavigateDialog(QUrl(QStringLiteral("tvm://search")));
            confirmed = answer;
        };
        detached(asking(), QStringLiteral("link"));
        // The banner went before the dialog came.
        QVERIFY(!Messenger::forLayer(w.navigator->messengerLayer())->banner());
        QWidget *route = w.dialogs().top();
        QCOMPARE(route->objectName(), QStringLiteral("app-link-navigate"));
        QCOMPARE(tvmtest::byKey<QLabel>(route, "app-link:url")->text(),
                 QStringLiteral("tvm://search"));
        auto *submit = tvmtest::byKey<QPushButton>(route, "dialog-submit");
        QCOMPARE(submit->text(), QStringLiteral("Confirm"));
        click(submit);
        QTRY_COMPARE(confirmed, std::optional<bool>(true));

        confirmed.reset();
        detached(asking(), QStringLiteral("link"));
        click(tvmtest::byKey<QPushButton>(w.dialogs().top(), "dialog-cancel"));
        QTRY_COMPARE(confirmed, std::optional<bool>(false));

        const std::shared_ptr<bool> locked = openAccountLocked(openers);
        QCOMPARE(w.dialogs().top()->objectName(), QStringLiteral("account-locked"));
        click(tvmtest::byKey<QPushButton>(w.dialogs().top(), "dialog-submit"));
        QTRY_VERIFY(*locked);

        // The file-missing dialog keeps the page's banner.
        AppBanner::showErrorMessage(QStringLiteral("kept"));
        bool closed = false;
        const QString path = QStringLiteral("/very/long/") + QString(300, u'x') + "/file.bin";
        auto missing = [&]() -> QCoro::Task<void> {
            co_await openers.openFileMissingDialog(path, QStringLiteral("file.bin"));
            closed = true;
        };
        detached(missing(), QStringLiteral("missing"));
        QVERIFY(Messenger::forLayer(w.navigator->messengerLayer())->banner());
        route = w.dialogs().top();
        QCOMPARE(route->objectName(), QStringLiteral("file-missing"));
        QCOMPARE(tvmtest::byKey<QLineEdit>(route, "file-missing:path")->text(), path);
        click(tvmtest::byKey<QWidget>(route, "file-missing:copy"));
        QCOMPARE(QGuiApplication::clipboard()->text(), path);
        click(tvmtest::byKey<QPushButton>(route, "dialog-submit"));
        QTRY_VERIFY(closed);
    }

    // The account-locked dialog grows to its text: none of it is left to
    // scroll to while the window has room below.
    void accountLockedShowsItsWholeText_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("en");
        QTest::newRow("Japanese") << QStringLiteral("ja");
    }
    void accountLockedShowsItsWholeText() {
        QFETCH(QString, language);
        const QLocale before;
        const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
        const AppLocalizationsScope catalogue(std::optional<QString>(language), nullptr);
        // A desktop whose font is larger than the toolkit's own.
        const QFont font = QApplication::font();
        const auto fontBack = qScopeGuard([font] { QApplication::setFont(font); });
        QFont larger = font;
        larger.setPixelSize(16);
        QApplication::setFont(larger);
        Window w;
        AppDialogOpeners openers;
        const std::shared_ptr<bool> closed = openAccountLocked(openers);
        QWidget *route = w.dialogs().top();
        auto *text = tvmtest::byKey<QLabel>(route, "account-locked:text");
        QScrollArea *body = nullptr;
        for (QWidget *at = text; at && !body; at = at->parentWidget())
            body = qobject_cast<QScrollArea *>(at);
        QVERIFY(body);
        QTRY_VERIFY(text->isVisible());
        QTRY_VERIFY2(body->verticalScrollBar()->maximum() == 0 &&
                         body->widget()->height() <= body->viewport()->height(),
                     qPrintable(QStringLiteral("the text takes %1 px, the body shows %2")
                                    .arg(body->widget()->height())
                                    .arg(body->viewport()->height())));
        click(tvmtest::byKey<QPushButton>(route, "dialog-submit"));
        QTRY_VERIFY(*closed);
    }

    // The account-locked dialog opens with the focus on Ok; the keyboard
    // closes it.
    void accountLockedClosesFromTheKeyboard_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    void accountLockedClosesFromTheKeyboard() {
        QFETCH(int, key);
        Window w;
        AppDialogOpeners openers;
        const std::shared_ptr<bool> closed = openAccountLocked(openers);
        auto *ok = tvmtest::byKey<QPushButton>(w.dialogs().top(), "dialog-submit");
        QTRY_COMPARE(QApplication::focusWidget(), ok);
        QTest::keyClick(ok, Qt::Key(key));
        QTRY_VERIFY(*closed);
        QCOMPARE(w.dialogs().count(), 0);
    }

    void appBars_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("showBack");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("leading");
        QTest::addColumn<int>("leadingWidth");
        QTest::addColumn<bool>("searchShown");
        const int menu = int(AppBarLeading::Shows::menu);
        const int nothing = int(AppBarLeading::Shows::nothing);
        const int back = int(AppBarLeading::Shows::back);
        QTest::newRow("767 top level") << 767 << false << true << "en" << menu << 56 << true;
        QTest::newRow("768 top level") << 768 << false << true << "en" << nothing << 8 << false;
        QTest::newRow("767 with back") << 767 << true << true << "en" << back << 56 << true;
        QTest::newRow("768 with back") << 768 << true << true << "en" << back << 56 << false;
        QTest::newRow("1200 with back, arabic")
            << 1200 << true << true << "ar" << back << 56 << false;
        QTest::newRow("767 signed out") << 767 << false << false << "en" << menu << 56 << true;
    }

    void appBars() {
        QFETCH(int, width);
        QFETCH(bool, showBack);
        QFETCH(bool, signedIn);
        QFETCH(QString, language);
        QFETCH(int, leading);
        QFETCH(int, leadingWidth);
        QFETCH(bool, searchShown);
        Window w;
        if (signedIn)
            w.fixture.signInFake({QStringLiteral("0xa"), QStringLiteral("Alice")});
        const QLocale before;
        QLocale::setDefault(QLocale(language));
        QWidget host;
        host.resize(width, 300);
        auto *search = new SearchButton;
        auto *bar = new StandardAppBar(new QLabel(QStringLiteral("Title")),
                                       QList<QWidget *>{search}, showBack, {}, &host);
        bar->setGeometry(0, 0, width, 56);
        host.show();
        QCOMPARE(int(bar->leading()->shows()), leading);
        QCOMPARE(bar->leadingWidth(), leadingWidth);
        QCOMPARE(search->isVisibleTo(&host) && search->minimumWidth() > 0, signedIn && searchShown);
        if (searchShown && signedIn) {
            click(tvmtest::byKey<QWidget>(search, "search:secrets"));
            w.config.router().flush();
            QCOMPARE(w.config.router().location(), QStringLiteral("/search"));
        }
        if (leading == int(AppBarLeading::Shows::menu)) {
            click(tvmtest::byKey<QWidget>(bar, "drawer:menu"));
            QVERIFY(!w.navigator->canPop());
        }
        if (leading == int(AppBarLeading::Shows::back)) {
            auto *backButton = tvmtest::byKey<QWidget>(bar, "back");
            auto *wrapper = bar->findChild<AppBarBackButton *>();
            QCOMPARE(wrapper->sizeHint().width() - backButton->sizeHint().width(),
                     language == "ar" ? AppBarBackButton::rtlSpace : 0);
            QCOMPARE(wrapper->layoutDirection(), Qt::LeftToRight);
        }
        // Crossing the small-screen width builds the leading control anew.
        host.resize(width < 768 ? 900 : 700, 300);
        QTRY_COMPARE(bar->isSmall(), width >= 768);
        QLocale::setDefault(before);
    }

    void theMessagesDot_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("unread");
        QTest::addColumn<int>("warnings");
        QTest::addColumn<int>("errors");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QColor>("dot");
        QTest::newRow("no messages") << 0 << 0 << 0 << 0 << false << QColor();
        QTest::newRow("all read") << 3 << 0 << 0 << 0 << true << QColor();
        QTest::newRow("one unread info")
            << 3 << 1 << 0 << 0 << true << QColor(SystemMessagesButton::infoDot);
        QTest::newRow("warning") << 3 << 1 << 1 << 0 << true
                                 << QColor(SystemMessagesButton::warningDot);
        QTest::newRow("warning and error")
            << 3 << 2 << 1 << 1 << true << QColor(SystemMessagesButton::errorDot);
    }

    void theMessagesDot() {
        QFETCH(int, total);
        QFETCH(int, unread);
        QFETCH(int, warnings);
        QFETCH(int, errors);
        QFETCH(bool, shown);
        QFETCH(QColor, dot);
        QWidget host;
        MessagesCountNotifier counts;
        auto *button = new SystemMessagesButton(counts, &host);
        host.show();
        counts.setCurrent(SysMessageCount{uint64_t(total), uint64_t(unread),
                                          uint64_t(unread - warnings - errors), uint64_t(warnings),
                                          uint64_t(errors)});
        QCOMPARE(button->isVisible(), shown);
        QCOMPARE(button->dotColor(), dot);
        auto *circle = tvmtest::byKey<FilledCircle>(button, "app-bar:messages-dot");
        QCOMPARE(circle->isVisibleTo(button), dot.isValid());
        if (dot.isValid())
            QCOMPARE(circle->color(), dot);
    }

    void fullScreenDialogsCloseByTheirBackButton() {
        Window w;
        w.fixture.signInFake({QStringLiteral("0xa"), QStringLiteral("Alice")});
        AppBanner::showErrorMessage(QStringLiteral("page failure"));
        auto lower = open(QStringLiteral("lower"), DialogRoute::Kind::modal, framed(true));
        auto *scaffold =
            new FullScreenScaffold(new QLabel("body"), new DialogAppBar(new QLabel("Update")));
        auto opened = open(QStringLiteral("software-update"), DialogRoute::Kind::general, scaffold);
        QCOMPARE(scaffold->appBar()->height(), 52);
        QVERIFY(scaffold->findChild<AutoLockMonitor *>());
        // Escape does nothing on a general route; there is no outside.
        QTest::keyClick(w.dialogs().top(), Qt::Key_Escape);
        QVERIFY(!opened->done);
        auto *back = tvmtest::byKey<QWidget>(scaffold, "back");
        click(back);
        QVERIFY(opened->done);
        QVERIFY(!lower->done);
        QVERIFY(!Messenger::forLayer(w.navigator->messengerLayer())->banner());

        auto *bare = new FullScreenScaffold(new QLabel("setup"),
                                            new DialogAppBar(new QLabel("Setup"), {}, true, true));
        open(QStringLiteral("account-setup"), DialogRoute::Kind::general, bare);
        QCOMPARE(int(bare->appBar()->leading()->shows()), int(AppBarLeading::Shows::nothing));
    }

    void theHelpButtonOpensAnAlert() {
        Window w;
        HelpButton help([] { return new QLabel(QStringLiteral("What this does.")); });
        help.show();
        click(tvmtest::byKey<QWidget>(&help, "help"));
        QWidget *route = w.dialogs().top();
        QVERIFY(route);
        QCOMPARE(route->objectName(), QStringLiteral("alert"));
        QCOMPARE(tvmtest::byKey<QLabel>(route, "dialog:title")->text(), QStringLiteral("Help"));
        click(tvmtest::byKey<QPushButton>(route, "dialog-submit"));
        QVERIFY(!w.navigator->canPop());
    }

    void aSheetClosesByATapAboveItOrEscape() {
        Window w;
        auto *content = new QLabel(QStringLiteral("filters"));
        content->setFixedHeight(120);
        auto opened = open(QStringLiteral("sheet"), DialogRoute::Kind::sheet, content);
        QWidget *route = w.dialogs().top();
        QCOMPARE(content->geometry().bottom(), route->rect().bottom());
        click(content);
        QVERIFY(!opened->done);
        click(route, QPoint(10, 10));
        QVERIFY(opened->done);
        auto again = open(QStringLiteral("sheet"), DialogRoute::Kind::sheet, new QLabel("x"));
        QTest::keyClick(w.dialogs().top(), Qt::Key_Escape);
        QVERIFY(again->done);
    }

    void handleDialogResultTable() {
        FakeBannerPresenter banner;
        int calls = 0;
        const auto twice = [&calls](const int &value) {
            ++calls;
            return value * 2;
        };
        QCOMPARE(handleDialogResult<int>(std::nullopt, banner, twice), std::optional<int>());
        QCOMPARE(calls, 0);
        QCOMPARE(handleDialogResult<int>(Result<int>::ofValue(21), banner, twice),
                 std::optional<int>(42));
        QCOMPARE(calls, 1);
        const auto failed =
            Result<int>::ofError(std::make_exception_ptr(CoreLibError("vault is locked")));
        QCOMPARE(handleDialogResult<int>(failed, banner, twice), std::optional<int>());
        QCOMPARE(calls, 1);
        QCOMPARE(banner.errors, QStringList{QStringLiteral("vault is locked")});
        // A core message that names a server shows it without its password.
        const auto named = Result<int>::ofError(std::make_exception_ptr(
            CoreLibError("https://ada:hunter2@dav.example/x could not be reached")));
        QCOMPARE(handleDialogResult<int>(named, banner, twice), std::optional<int>());
        QCOMPARE(banner.errors.last(),
                 QStringLiteral("https://ada@dav.example/x could not be reached"));
    }

    // Connect Device: the server chooser and the offer's Server field name
    // each server without the password its address carries.
    void pairingShowsServersWithoutTheirPassword() {
        const auto texts = [](QWidget *root) {
            QStringList all;
            for (QLabel *label : root->findChildren<QLabel *>())
                all << label->text() << label->toolTip();
            for (ElidedLabel *label : root->findChildren<ElidedLabel *>())
                all << label->text() << label->toolTip();
            return all.join(u'\n');
        };
        const QString office = QStringLiteral("https://ada:hunter2@dav.example/office/");
        const QString home = QStringLiteral("https://ada:p%40ss@home.example:8443/dav");
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        auto *chooser = new ChooseServer({Origin{office, office}, Origin{home, home}},
                                         DeviceType::Desktop, {}, &host);
        column->addWidget(chooser);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QString choices = texts(chooser);
        QVERIFY2(choices.contains(QStringLiteral("https://ada@dav.example/office/")),
                 qPrintable(choices));
        QVERIFY2(choices.contains(QStringLiteral("https://ada@home.example:8443/dav")),
                 qPrintable(choices));
        QVERIFY2(!choices.contains(QStringLiteral("hunter2")) && !choices.contains("p%40ss"),
                 qPrintable(choices));
        // The one chosen is still the server itself.
        QCOMPARE(chooser->chosen().url, office);

        PairOfferView offer(QStringLiteral("data:pairing"),
                            PairUrl(PairUrl_ServerOriginUrl{office}), DeviceType::Desktop);
        QCOMPARE(tvmtest::byKey<ElidedLabel>(&offer, QStringLiteral("selected-server:url"))->text(),
                 QStringLiteral("https://ada@dav.example/office/"));
        QVERIFY(!texts(&offer).contains(QStringLiteral("hunter2")));
    }

    // The offer's server box is a row of the page: in a right-to-left page
    // the label "Server" leads at the right and the copy icon trails at the
    // left; only the address in it reads in its own direction.
    void theServerBoxFollowsThePagesDirection_data() {
        QTest::addColumn<int>("page");
        QTest::newRow("left to right") << int(Qt::LeftToRight);
        QTest::newRow("right to left") << int(Qt::RightToLeft);
    }
    void theServerBoxFollowsThePagesDirection() {
        QFETCH(int, page);
        const QString server = QStringLiteral("http://ada@127.0.0.1:8841/");
        QWidget host;
        host.setLayoutDirection(Qt::LayoutDirection(page));
        auto *column = new QVBoxLayout(&host);
        column->addWidget(new PairOfferView(QStringLiteral("data:pairing"),
                                            PairUrl(PairUrl_ServerOriginUrl{server}),
                                            DeviceType::Desktop, &host));
        host.resize(600, 400);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QWidget *box = tvmtest::byKey<QWidget>(&host, QStringLiteral("selected-server"));
        auto *label = box->findChild<QLabel *>();
        auto *copy = box->findChild<GlyphIcon *>();
        auto *url = tvmtest::byKey<ElidedLabel>(box, QStringLiteral("selected-server:url"));
        QVERIFY(label && copy);
        const bool rightToLeft = page == Qt::RightToLeft;
        QTRY_COMPARE(copy->x() < label->x(), rightToLeft);
        QCOMPARE(url->x() < label->x(), rightToLeft);
        QCOMPARE(copy->x() < url->x(), rightToLeft);
    }
};

TVM_TEST_MAIN(DialogsTest)

} // namespace tst_dialogs
#include "tst_dialogs.moc"
