// The auto-complete field, the tags cell and the one-time-code cell, offscreen;
// the one-time code also against the real core library.
#include "Awaited.h"
#include "ModelTestSupport.h"
#include "TestSupport.h"

#include "colors/Themes.h"
#include "controls/AppMenu.h"
#include "controls/FixedAutoComplete.h"
#include "ffi/CoreLib.h"
#include "ffi/api/application/ApplicationImpl.h"
#include "forms/CountdownTimer.h"
#include "forms/FormKey.h"
#include "forms/TagEditor.h"
#include "forms/TagsFormCell.h"
#include "forms/TotpCode.h"
#include "forms/TotpCodeFormCell.h"
#include "helpers/AppClipboard.h"
#include "icons/AppTheme.h"
#include "model/CoreCalls.h"

#include <QCoro/QCoroFuture>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPromise>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

#include "TestEntries.h"

Q_DECLARE_METATYPE(Qt::Key)

namespace tst_tags_totp {

namespace {

using tvmtest::awaited;

// Answers to one-time-code requests, held until the test settles them.
struct HeldTotp {
    // Each request appends one promise and both settling helpers use only the newest, so a request
    // left open when another is made stays unsettled.
    std::vector<std::shared_ptr<QPromise<TotpState>>> promises;
    int calls = 0;
    // The returned callable captures this object, so it must outlive whatever holds the callable.
    // Each call ignores the address, counts itself and hands back a future that is started but not
    // finished, which lets a test look at the state while a request is out.
    TotpCode::Fetch fetch() {
        return [this](const QString &) {
            ++calls;
            auto promise = std::make_shared<QPromise<TotpState>>();
            promise->start();
            promises.push_back(promise);
            return promise->future();
        };
    }
    // Needs at least one earlier request, since back() on an empty vector is undefined. The
    // waiting side resumes once the event loop runs, so callers check the outcome with the QTRY
    // macros.
    void answer(TotpState state) {
        auto p = promises.back();
        p->addResult(state);
        p->finish();
    }
    // The message travels as the what() text of a std::runtime_error, and totpCodeRequests expects
    // that same text on the error line.
    void fail(const char *message) {
        auto p = promises.back();
        p->setException(std::make_exception_ptr(std::runtime_error(message)));
        p->finish();
    }
};

} // namespace

class TagsTotpTest : public QObject {
    Q_OBJECT

    QTemporaryDir _documents;
    std::shared_ptr<ApplicationImpl> _application;

private Q_SLOTS:
    // Qt Test runs this once before the other slots. The theme is applied before any widget is
    // built, and the core library is initialised here because totpAgainstTheCore calls into it.
    void initTestCase() {
        AppTheme::apply(QStringLiteral("light"), Themes::lightTheme());
        QVERIFY(_documents.isValid());
        tvmtest::finish(awaited(CoreLib::init()));
    }

    // --- auto-complete ------------------------------------------------------

    void autoCompleteKeys_data() {
        QTest::addColumn<QString>("typed");
        // Keys are stored as int and cast back to Qt::Key at the click.
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("submitted");
        // Whether Enter goes on to the field (a form's Enter): only while
        // no list shows.
        QTest::addColumn<bool>("fieldsEnter");
        // The options are Work and home, in that order, and "o" matches both. Up from highlight -1
        // wraps to the last one, home.
        QTest::newRow("up with no highlight goes to the last")
            << "o" << QList<int>{Qt::Key_Up, Qt::Key_Return} << "home" << false;
        // With two matches, three Downs go Work, home, Work.
        QTest::newRow("down on the last goes to the first")
            << "o" << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << "Work"
            << false;
        // Nothing matches, so Down has nothing to highlight and Enter both submits the typed text
        // and reaches the field.
        QTest::newRow("no matches: down then enter submits the text")
            << "zzz" << QList<int>{Qt::Key_Down, Qt::Key_Return} << "zzz" << true;
        // The option's own spelling is submitted, not the "WO" that was typed.
        QTest::newRow("highlight submits the option")
            << "WO" << QList<int>{Qt::Key_Down, Qt::Key_Return} << "Work" << false;
        // "Wor" still matches Work, so a list shows and keeps Enter from the field, yet without a
        // highlight the text is submitted unchanged.
        QTest::newRow("typed text as typed")
            << "Wor" << QList<int>{Qt::Key_Return} << "Wor" << false;
    }
    void autoCompleteKeys() {
        QFETCH(QString, typed);
        QFETCH(QList<int>, keys);
        QLineEdit field;
        QStringList submitted;
        // The third argument receives submitted text; the last, left empty here, receives picked
        // options in autoCompleteMatchesIgnoringCase.
        FixedAutoComplete complete(&field, {QStringLiteral("Work"), QStringLiteral("home")},
                                   [&](const QString &t) { submitted << t; }, {});
        // QLineEdit emits returnPressed only for an Enter it handles itself, so the count shows
        // whether the auto-complete let the key through.
        QSignalSpy entered(&field, &QLineEdit::returnPressed);
        field.show();
        field.setFocus();
        QTest::keyClicks(&field, typed);
        for (int key : keys)
            QTest::keyClick(&field, Qt::Key(key));
        // Exactly one submission, so Enter may not report both the highlighted option and the
        // typed text.
        QCOMPARE(submitted.size(), 1);
        QTEST(submitted.first(), "submitted");
        QTEST(entered.size() == 1, "fieldsEnter");
        QVERIFY(field.text().isEmpty());
        // Submitting also drops the highlight, so the next text typed starts with nothing chosen.
        QCOMPARE(complete.highlight(), -1);
    }

    void autoCompleteMatchesIgnoringCase() {
        // The match may sit anywhere in the option, as "wo" does inside "network", and the options
        // keep their given order.
        QCOMPARE(FixedAutoComplete::matching({"Work", "home", "network"}, "wo"),
                 (QStringList{"Work", "network"}));
        // An empty query matches nothing, although every string contains the empty one.
        QVERIFY(FixedAutoComplete::matching({"Work"}, QString()).isEmpty());
        QLineEdit field;
        QStringList picked;
        FixedAutoComplete complete(&field, {QStringLiteral("Work")}, {},
                                   [&](const QString &t) { picked << t; });
        field.show();
        field.setFocus();
        QTest::keyClicks(&field, QStringLiteral("wo"));
        QCOMPARE(complete.matches(), QStringList{"Work"});
        QVERIFY(complete.popup()->isVisible());
        // Selecting by index stands in for a click in the list; it reports through the last
        // callback and clears the field as a submission does.
        complete.select(0);
        QCOMPARE(picked, QStringList{"Work"});
        QVERIFY(field.text().isEmpty());
    }

    // --- tags -----------------------------------------------------------------

    void tagEditor_data() {
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QString>("typed");        // "-x" deletes x
        QTest::addColumn<QStringList>("reported"); // empty with "none": nothing reported
        QTest::addColumn<bool>("reportsNothing");
        QTest::addColumn<QStringList>("account"); // the account's tags
        // The expected lists are in character code order, capitals before small letters, whatever
        // order the tags were typed in.
        QTest::newRow("gamma") << QStringList{"alpha", "beta"} << "gamma"
                               << QStringList{"alpha", "beta", "gamma"} << false << QStringList{};
        // A typed tag that differs from an existing one only in letter case replaces it rather
        // than joining it.
        QTest::newRow("Work replaces work")
            << QStringList{"work"} << "Work" << QStringList{"Work"} << false << QStringList{};
        // B is 66, a is 97 and c is 99, hence B, a, c.
        QTest::newRow("B, a into c")
            << QStringList{"c"} << "B, a" << QStringList{"B", "a", "c"} << false << QStringList{};
        // A replaces a and C replaces c, while b stays; sorted by code that gives A, C, b.
        QTest::newRow("A, C into a, b, c") << QStringList{"a", "b", "c"} << "A, C"
                                           << QStringList{"A", "C", "b"} << false << QStringList{};
        QTest::newRow("empty parts dropped")
            << QStringList{} << "a,,b" << QStringList{"a", "b"} << false << QStringList{};
        // Text made only of blanks is not a change, so no report is sent, but the input is still
        // cleared.
        QTest::newRow("blanks add nothing")
            << QStringList{"a"} << "   " << QStringList{} << true << QStringList{};
        QTest::newRow("commas and blanks only")
            << QStringList{"a"} << " , ," << QStringList{} << true << QStringList{};
        QTest::newRow("delete")
            << QStringList{"a", "b"} << "-a" << QStringList{"b"} << false << QStringList{};
        // Deleting goes by the exact name: there is no button for "A" when the tag is "a", so
        // nothing is clicked.
        QTest::newRow("delete unknown")
            << QStringList{"a"} << "-A" << QStringList{} << true << QStringList{};
        // The account's own tag, whatever the letter case typed.
        QTest::newRow("Work where the account has work")
            << QStringList{} << "Work" << QStringList{"work"} << false << QStringList{"work"};
        // HOME takes the account's spelling Home, while new has no counterpart and stays as typed.
        // Work is only a suggestion and must not appear in the result.
        QTest::newRow("HOME, new where the account has Home")
            << QStringList{"alpha"} << "HOME, new" << QStringList{"Home", "alpha", "new"} << false
            << QStringList{"Home", "Work"};
    }
    void tagEditor() {
        QFETCH(QStringList, start);
        QFETCH(QString, typed);
        QFETCH(bool, reportsNothing);
        QFETCH(QStringList, account);
        QList<QStringList> reports;
        FormKey key;
        TagsFormCell::TagsOptions t;
        // The cell gets a plain pointer, so the key is declared before the cell and is destroyed
        // after it.
        t.formKey = &key;
        t.initialValue = start;
        t.suggestions = account;
        t.onChanged = [&](const QStringList &l) { reports << l; };
        TagsFormCell cell(t);
        cell.show();
        if (typed.startsWith(QLatin1Char('-'))) {
            const QString tag = typed.mid(1);
            // findChild returns null when no chip has this name, which is the expected outcome in
            // the "delete unknown" row.
            if (auto *remove = cell.findChild<QToolButton *>(QStringLiteral("delete-tag:") + tag))
                QTest::mouseClick(remove, Qt::LeftButton);
        } else {
            QLineEdit *input = cell.editor()->input();
            input->setFocus();
            QTest::keyClicks(input, typed);
            QTest::keyClick(input, Qt::Key_Return);
            QVERIFY(input->text().isEmpty());
        }
        if (reportsNothing) {
            QVERIFY(reports.isEmpty());
            return;
        }
        // One Enter gives one report, even when the text held several tags separated by commas.
        QCOMPARE(reports.size(), 1);
        QTEST(reports.first(), "reported");
        // The editor's own list must agree with what it reported, so the screen and the form's
        // value cannot drift apart.
        QTEST(cell.editor()->tags(), "reported");
    }

    // Read-only mode has no input and no delete buttons, only the chips. With no tags at all, even
    // the container around the chips is left out.
    void readOnlyTagsShowChipsOnly() {
        FormKey key;
        TagsFormCell::TagsOptions t;
        t.formKey = &key;
        t.readOnly = true;
        t.initialValue = {"alpha", "beta"};
        t.suggestions = QStringList{};
        TagsFormCell cell(t);
        QVERIFY(!cell.editor()->input());
        QVERIFY(cell.findChild<QWidget *>(QStringLiteral("tag:alpha")));
        QVERIFY(!cell.findChild<QToolButton *>(QStringLiteral("delete-tag:alpha")));
        t.initialValue = {};
        TagsFormCell empty(t);
        QVERIFY(!empty.findChild<QWidget *>(QStringLiteral("tag-chips")));
    }

    // Picking a suggestion adds the tag at once, with no Enter. "wo" matches Work but not Home,
    // and comparing the whole list of reports also proves there was just one.
    void suggestedTagIsAdded() {
        FormKey key;
        QList<QStringList> reports;
        TagsFormCell::TagsOptions t;
        t.formKey = &key;
        t.suggestions = QStringList{"Work", "Home"};
        t.onChanged = [&](const QStringList &l) { reports << l; };
        TagsFormCell cell(t);
        cell.show();
        QLineEdit *input = cell.editor()->input();
        input->setFocus();
        QTest::keyClicks(input, QStringLiteral("wo"));
        QCOMPARE(cell.editor()->autoComplete()->matches(), QStringList{"Work"});
        cell.editor()->autoComplete()->select(0);
        QCOMPARE(reports, QList<QStringList>{QStringList{"Work"}});
        QVERIFY(input->text().isEmpty());
    }

    // --- one-time code ----------------------------------------------------------

    void countdownStopsAtZero() {
        CountdownTimer countdown(17);
        // Twenty ticks from 17 are three more than needed; the value must stay at 0 instead of
        // reaching -3.
        for (int i = 0; i < 20; ++i)
            countdown.tick();
        QCOMPARE(countdown.remaining(), 0);
    }

    void totpCodeRequests() {
        HeldTotp held;
        QList<QString> reported;
        // Created without a parent because the test deletes it midway, while a request is still
        // out.
        auto *code = new TotpCode(
            QStringLiteral("otpauth://totp/x"), [&](const TotpState &s) { reported << s.code; },
            held.fetch());
        // The constructor itself makes the first request, before the event loop has run.
        QCOMPARE(held.calls, 1);
        // A tick while the first answer is out asks nothing.
        code->loadState();
        QCOMPARE(held.calls, 1);
        // The countdown runs on its own one-second timer, so a loaded machine
        // can let it tick between an answer and the check: each check allows
        // one tick for every second that passed since the answer was given.
        QElapsedTimer since;
        // For example, with 17 expected, one-second ticks and 2.3 seconds elapsed, 17, 16 and 15
        // pass. A value above the expected one always fails, which is how an unwanted restart is
        // caught.
        const auto within = [&](int expected) {
            const int r = code->countdown()->remaining();
            const int ticks = int(since.elapsed() / TotpCode::tickMilliseconds);
            return r <= expected && r >= expected - ticks;
        };
        // Started before the answer is given, so the elapsed time can only be too long, never too
        // short, for the ticks that may have happened.
        since.start();
        held.answer(TotpState{17, QStringLiteral("123456")});
        QTRY_COMPARE(reported, QList<QString>{"123456"});
        QVERIFY(within(17));
        // Ticking by hand moves the countdown off the answered value, so a kept countdown can be
        // told from a restarted one.
        code->countdown()->tick();
        const int before = code->countdown()->remaining();
        code->loadState();
        QCOMPARE(held.calls, 2);
        // The same code keeps its own countdown.
        since.start();
        // A restart would show about 30, which the check against the earlier value, at most 16,
        // rejects. The code is reported again even though it has not changed.
        held.answer(TotpState{30, QStringLiteral("123456")});
        QTRY_COMPARE(reported.size(), 2);
        QVERIFY(within(before));
        // A new code restarts from its own remaining time.
        code->loadState();
        since.start();
        held.answer(TotpState{29, QStringLiteral("654321")});
        QTRY_COMPARE(reported.size(), 3);
        QVERIFY(within(29));
        QCOMPARE(code->codeLabel()->text(), QStringLiteral("654321"));
        // A failure keeps the code and shows a line.
        code->loadState();
        held.fail("The address is not a one-time-password address.");
        QTRY_VERIFY(!code->errorLine()->isHidden());
        QCOMPARE(code->errorLine()->text(),
                 QStringLiteral("The address is not a one-time-password address."));
        QCOMPARE(code->codeLabel()->text(), QStringLiteral("654321"));
        // Nothing is asked after the cell is gone, and a late answer changes nothing.
        code->loadState();
        const int calls = held.calls;
        delete code;
        held.answer(TotpState{10, QStringLiteral("000000")});
        // Lets the event loop run, so that a continuation wrongly left alive by the deleted widget
        // would have time to act before the counts are compared.
        QTest::qWait(20);
        QCOMPARE(held.calls, calls);
        QCOMPARE(reported.size(), 3);
    }

    // The keyboard reaches the code: Tab stops on it, Ctrl+C copies the code
    // shown, Enter opens its copy menu.
    void totpCodeByKeyboard() {
        HeldTotp held;
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *before = new QLineEdit(&window);
        layout->addWidget(before);
        FormKey key;
        auto *cell = new TotpCodeFormCell(&key, QStringLiteral("otpauth://totp/x"), held.fetch());
        layout->addWidget(cell);
        window.show();
        window.activateWindow();
        // Tab moves the focus only within an active window, so the key steps below depend on this
        // wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        held.answer(TotpState{20, QStringLiteral("482913")});
        // lastCode() is an optional, so the comparison also waits for the first answer to arrive.
        QTRY_COMPARE(cell->lastCode(), std::optional<QString>(QStringLiteral("482913")));

        before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(cell->totpCode()->hasFocus());
        // Emptied first, so that only the Ctrl+C below can account for the text found.
        AppClipboard::instance().clear();
        QTest::keyClick(cell->totpCode(), Qt::Key_C, Qt::ControlModifier);
        QTRY_COMPARE(AppClipboard::instance().getText(), QStringLiteral("482913"));
        QTest::keyClick(cell->totpCode(), Qt::Key_Return);
        // The null check comes first because QTRY_VERIFY evaluates this repeatedly, possibly
        // before a menu exists.
        QTRY_VERIFY(AppMenu::shownMenu() && AppMenu::shownMenu()->isVisible());
        QTest::keyClick(AppMenu::shownMenu(), Qt::Key_Escape);
        QTRY_VERIFY(!AppMenu::shownMenu() || !AppMenu::shownMenu()->isVisible());
    }

    void totpAgainstTheCore() {
        const QString url = QStringLiteral(
            "otpauth://totp/Example:alice@example.com?secret=JBFHX9CSUMMI2IFV&issuer=Example");
        FormKey key;
        TotpCodeFormCell cell(&key, url);
        cell.show();
        // The answer comes from the real library through the event loop, hence the generous limit.
        QTRY_VERIFY_WITH_TIMEOUT(cell.lastCode().has_value(), 10000);
        const QString shown = *cell.lastCode();
        const TotpState direct = tvmtest::finish(awaited(CoreCalls::instance().totpState(url)));
        // The same 30-second window, unless it turned over since the cell
        // last asked: then the cell shows the new code at its next tick,
        // however long a busy machine makes the wait.
        if (direct.code != shown)
            QTRY_COMPARE_WITH_TIMEOUT(cell.lastCode().value_or(QString()), direct.code, 20000);
        QCOMPARE(cell.totpCode()->codeLabel()->text(), direct.code);

        // An address the core rejects must end in a visible error line, with no code ever
        // recorded.
        TotpCodeFormCell broken(&key, QStringLiteral("otpauth://nonsense"));
        broken.show();
        QTRY_VERIFY_WITH_TIMEOUT(!broken.totpCode()->errorLine()->isHidden(), 10000);
        QVERIFY(!broken.lastCode());
    }
};

TVM_TEST_MAIN(TagsTotpTest)

} // namespace tst_tags_totp
#include "tst_tags_totp.moc"
