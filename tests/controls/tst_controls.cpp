// The shared controls offscreen: buttons, menus and choice controls, the
// boxes and small display controls, the border painter's pieces, the server
// availability check over the recording account fake, and the icon font.
#include "TestSupport.h"
#include "UserTestSupport.h"

#include "colors/TextStyles.h"
#include "colors/Theme.h"
#include "colors/ThemeColors.h"
#include "colors/Themes.h"
#include "controls/AppIconButton.h"
#include "controls/AppInfo.h"
#include "controls/AppMenu.h"
#include "controls/AppToggleButton.h"
#include "controls/CheckboxLabel.h"
#include "controls/CustomRoundedRectangleBorder.h"
#include "controls/DetailsText.h"
#include "controls/DropDown.h"
#include "controls/FixedOutlinedButton.h"
#include "controls/FocusRing.h"
#include "controls/HorizontalRule.h"
#include "controls/HyperLink.h"
#include "controls/IconPopupMenu.h"
#include "controls/InfoPairCopyable.h"
#include "controls/LabeledSwitch.h"
#include "controls/PlainToolTip.h"
#include "controls/RadioMenu.h"
#include "controls/RadioMenuTile.h"
#include "controls/RevealIcon.h"
#include "controls/ServerAvailabilityCheck.h"
#include "controls/ServerCheck.h"
#include "controls/SwitchMark.h"
#include "controls/TagChip.h"
#include "controls/ViewToggleIcon.h"
#include "ffi/CoreLibError.h"
#include "icons/AppTheme.h"
#include "icons/GlyphIcon.h"
#include "icons/IconFont.h"
#include "icons/MonoSmallText.h"
#include "model/UserScope.h"
#include "model/build/PackageData.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoro/QCoroFuture>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QPromise>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include <memory>

#include "TestEntries.h"

// Drives the shared widgets with synthetic clicks, hovers and key presses and checks what they
// show, what they report to their callbacks and which state they keep. Many controls are built
// from plain options and callbacks, so the tests collect the reported values in local lists and
// compare those with the widget's own state. Where an answer arrives later, as with drop-down
// picks and server status calls, the test holds a promise, settles it in a chosen order and lets
// the event loop run before checking. Colours and application data come from a setup step that
// runs before the tests. This declaration lets border values travel through a QTest data table.
Q_DECLARE_METATYPE(CustomRoundedRectangleBorder)

namespace tst_controls {

namespace {

// The events are sent straight to the widget and handled before the call returns, so the caller
// can check the hover state on the next line without waiting.
void hover(QWidget *widget, bool inside) {
    if (inside) {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)));
        QApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
}

// Turns a piece into a short string so that a whole border can be compared as a string list and a
// mismatch is readable. Angles are divided by pi: a start angle of 3 * pi / 2 prints as "1.5pi".
// The sweep is left out and has to be checked separately.
QString describe(const BorderPiece &piece) {
    auto n = [](qreal v) { return QString::number(v); };
    if (piece.kind == BorderPiece::Kind::Line)
        return QStringLiteral("line %1,%2-%3,%4")
            .arg(n(piece.from.x()), n(piece.from.y()), n(piece.to.x()), n(piece.to.y()));
    return QStringLiteral("arc %1,%2 %3x%4 from %5pi")
        .arg(n(piece.oval.x()), n(piece.oval.y()), n(piece.oval.width()), n(piece.oval.height()),
             n(piece.startAngle / M_PI));
}

// The root serves as a label that tells one answer from another in the results.
SyncStatus statusNamed(const QString &root) {
    SyncStatus status;
    status.root = root;
    return status;
}

// A drop-down handler whose answers the test gives later, one per pick.
struct HeldAnswers {
    // Filled in the order of the picks, so index 0 belongs to the first pick and index 1 to the
    // second.
    std::vector<std::shared_ptr<QPromise<std::optional<bool>>>> promises;

    // The lambda holds a shared pointer to this object, so the list of promises lives as long as
    // the handler does. The caller passes that pointer in because the object cannot get it from a
    // bare this.
    DropDown::ChangeHandler handler(std::shared_ptr<HeldAnswers> self) {
        return [self](const QVariant &) -> QCoro::Task<std::optional<bool>> {
            auto promise = std::make_shared<QPromise<std::optional<bool>>>();
            promise->start();
            // Stored before the coroutine suspends, so that the test can find the promise while
            // the drop-down is still waiting for its answer.
            self->promises.push_back(promise);
            QFuture<std::optional<bool>> future = promise->future();
            std::optional<bool> answer = co_await future;
            co_return answer;
        };
    }
    // The result must be added before finish(), since a finished promise takes no more results.
    // The index must belong to a pick that has already reached the handler; otherwise at() throws.
    void settle(size_t index, std::optional<bool> answer) {
        promises.at(index)->addResult(answer);
        promises.at(index)->finish();
    }
};

// The order matters to the tests, which pick by index: 0 is red, 1 is green and 2 is blue.
QList<DropDown::Item> colours() {
    return {{QStringLiteral("Red"), QStringLiteral("red"), QStringLiteral("red")},
            {QStringLiteral("Green"), QStringLiteral("green"), QStringLiteral("green")},
            {QStringLiteral("Blue"), QStringLiteral("blue"), QStringLiteral("blue")}};
}

} // namespace

class ControlsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other slots. The colour checks compare against the theme applied here,
    // and the application name, version and build number are read back in
    // appInfoNamesTheApplication.
    void initTestCase() {
        AppTheme::apply(QStringLiteral("light"), Themes::lightTheme());
        PackageData::instance().initialize({QStringLiteral("Tolven Marrisca"),
                                            QStringLiteral("tolven-marrisca"),
                                            QStringLiteral("1.2.3"), QStringLiteral("45")});
    }

    // --- buttons ----------------------------------------------------------

    void iconButton_data() {
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<bool>("handler");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<QString>("tooltipAtRest");
        QTest::addColumn<QString>("tooltipAfterPress");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QList<bool>>("toggles");

        QTest::newRow("plain") << false << true << false << "Open"
                               << "Open" << int(Qt::PointingHandCursor) << 1 << QList<bool>{};
        // Has no press handler, yet counts as a live button because it has a toggle callback; one
        // click turns it on and swaps the tooltip.
        QTest::newRow("toggle") << true << false << false << "Show"
                                << "Hide" << int(Qt::PointingHandCursor) << 0 << QList<bool>{true};
        QTest::newRow("no handler") << false << false << false << ""
                                    << "" << int(Qt::ArrowCursor) << 0 << QList<bool>{};
        // Being disabled is not the same as lacking a handler: the pointing hand stays, but a
        // click must not reach the handler.
        QTest::newRow("disabled") << false << true << true << "Open"
                                  << "Open" << int(Qt::PointingHandCursor) << 0 << QList<bool>{};
    }
    void iconButton() {
        QFETCH(bool, toggle);
        QFETCH(bool, handler);
        QFETCH(bool, disabled);
        int presses = 0;
        QList<bool> toggles;
        AppIconButton::Options options;
        options.icon = 0xE8F4;
        options.buttonKey = QStringLiteral("the-button");
        options.tooltip = toggle ? QStringLiteral("Show") : QStringLiteral("Open");
        options.disabled = disabled;
        // Left unset in the rows without a handler, which is what makes the button inert there.
        if (handler)
            options.onPressed = [&presses] { ++presses; };
        if (toggle) {
            options.selectedIcon = 0xE8F5;
            options.selectedTooltip = QStringLiteral("Hide");
            options.onToggle = [&toggles](bool selected) { toggles << selected; };
        }
        QWidget window;
        // The window owns the button, so the button goes away with it at the end of the row.
        auto *button = new AppIconButton(options, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(tvmtest::byKey<AppIconButton>(&window, QStringLiteral("the-button")), button);

        QTEST(button->toolTip(), "tooltipAtRest");
        QTEST(int(button->cursor().shape()), "cursor");
        QCOMPARE(button->isEnabled(), !disabled);

        // Hovering shows the on-surface colour only on a button that does something.
        // The offscreen pointer may start over the button.
        hover(button, false);
        const QColor atRest = button->iconColor();
        QCOMPARE(atRest, ThemeColors::current().textSecondary());
        hover(button, true);
        const QColor onSurface = ThemeColors::current().theme().scheme.onSurface;
        // Compares two truth values, so it also demands that an inert button does not take the
        // hover colour. The "disabled" row has a handler and so expects the hover colour even
        // though the button is disabled.
        QCOMPARE(button->iconColor() == onSurface, handler || toggle);
        hover(button, false);
        QCOMPARE(button->iconColor(), atRest);

        QTest::mouseClick(button, Qt::LeftButton);
        // Takes the pointer state away again, because the hover colour would otherwise hide the
        // selected colour checked below.
        hover(button, false);
        QTEST(presses, "presses");
        QTEST(toggles, "toggles");
        QTEST(button->toolTip(), "tooltipAfterPress");
        if (toggle) {
            QCOMPARE(button->currentIcon(), char32_t(0xE8F5));
            QCOMPARE(button->iconColor(), QColor::fromRgba(AppIconButton::defaultSelectedColor));
            // Hover wins over the selected colour.
            hover(button, true);
            QCOMPARE(button->iconColor(), onSurface);
        }
    }

    void viewToggleIcon() {
        QList<bool> reported;
        // Starts with the secret hidden, so the tooltip offers to show it and the first click
        // reports true.
        ViewToggleIcon icon([&reported](bool shown) { reported << shown; }, false);
        QCOMPARE(icon.toolTip(), QStringLiteral("Show secret"));
        QCOMPARE(icon.currentIcon(), ViewToggleIcon::showGlyph);
        // Click focus leaves the icon out of the Tab order.
        QCOMPARE(icon.focusPolicy(), Qt::ClickFocus);
        icon.click();
        QCOMPARE(icon.toolTip(), QStringLiteral("Hide secret"));
        QCOMPARE(icon.currentIcon(), ViewToggleIcon::hideGlyph);
        icon.click();
        // The callback receives the new state on each click: first shown, then hidden again.
        QCOMPARE(reported, (QList<bool>{true, false}));
        QCOMPARE(icon.toolTip(), QStringLiteral("Show secret"));
    }

    void fixedOutlinedButtonWithoutHandler() {
        // An empty handler alone is enough to disable the button and draw it at half opacity.
        FixedOutlinedButton inert(QStringLiteral("Save"), {});
        inert.show();
        QCOMPARE(inert.drawnOpacity(), 0.5);
        QTest::mouseClick(&inert, Qt::LeftButton);
        QVERIFY(!inert.isEnabled());

        // The same button with a handler is the counterpart: it takes the click and is drawn at
        // full opacity.
        int pressed = 0;
        FixedOutlinedButton live(QStringLiteral("Save"), [&pressed] { ++pressed; });
        live.show();
        QTest::mouseClick(&live, Qt::LeftButton);
        QCOMPARE(pressed, 1);
        QCOMPARE(live.drawnOpacity(), 1.0);
    }

    // --- menus ------------------------------------------------------------

    void iconPopupMenuRunsTheChosenCallback() {
        QStringList ran;
        // Builds one menu item as a pair: the action to run and a function that makes its entry.
        // Both lambdas copy the key, because they are called after record has returned.
        auto record = [&ran](const QString &key) {
            return PopupMenuCallback{[&ran, key] { ran << key; },
                                     [key] {
                                         AppMenuEntry entry;
                                         entry.key = key;
                                         entry.text = key;
                                         return entry;
                                     }};
        };
        QWidget window;
        auto *menuButton = new IconPopupMenu(
            0xE5D4, {record(QStringLiteral("rename")), record(QStringLiteral("delete"))},
            QStringLiteral("actions"), QStringLiteral("More"), false, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        menuButton->click();
        // The menu does not have to be up when click() returns, so the test waits for it.
        QTRY_VERIFY(AppMenu::shownMenu());
        // The entry's key becomes the object name of its action, which is how a single entry is
        // found.
        QAction *remove = AppMenu::shownMenu()->findChild<QAction *>(QStringLiteral("delete"));
        QVERIFY(remove);
        // Triggering an action from code does not close the menu the way a user's pick does, so it
        // is hidden by hand on the next line.
        remove->trigger();
        AppMenu::shownMenu()->hide();
        QTRY_COMPARE(ran, QStringList{QStringLiteral("delete")});

        // A dismissed menu runs nothing.
        menuButton->click();
        // Visibility is checked too, so that the wait is for a menu that is open and not merely
        // present.
        QTRY_VERIFY(AppMenu::shownMenu() && AppMenu::shownMenu()->isVisible());
        AppMenu::shownMenu()->hide();
        QTRY_VERIFY(!AppMenu::shownMenu());
        // Still the single entry from the first round, so closing the second menu without a pick
        // added nothing.
        QCOMPARE(ran, QStringList{QStringLiteral("delete")});
    }

    // Home and End go to the first and last entry that can be chosen.
    void menusGoToTheirEndsWithHomeAndEnd() {
        QList<AppMenuEntry> entries;
        for (const char *key : {"first", "second", "third", "off"}) {
            AppMenuEntry entry;
            entry.key = QString::fromLatin1(key);
            entry.text = entry.key;
            // The last entry is disabled, so End has to skip it and land on "third".
            entry.enabled = entry.key != QStringLiteral("off");
            entries << entry;
        }
        // The application's key rules stand as in every window of it.
        FocusRing::install();
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The outer optional tells whether the menu call has finished; the inner one is the value
        // it returned, which may be none.
        std::optional<std::optional<QVariant>> chosen;
        // Everything is passed as a parameter and nothing is captured. The lambda is a temporary
        // that is gone after this statement, while the coroutine goes on and keeps its own copies
        // of its parameters.
        [](QWidget *context, QList<AppMenuEntry> entries,
           std::optional<std::optional<QVariant>> *chosen) -> QCoro::Task<void> {
            std::optional<QVariant> value = co_await AppMenu::show(
                context, entries, QRect(context->mapToGlobal(QPoint()), QSize()));
            *chosen = std::move(value);
        }(&window, entries, &chosen);
        QTRY_VERIFY(AppMenu::shownMenu() && AppMenu::shownMenu()->isVisible());
        QMenu *menu = AppMenu::shownMenu();
        QTest::keyClick(menu, Qt::Key_End);
        QCOMPARE(menu->activeAction()->objectName(), QStringLiteral("third"));
        QTest::keyClick(menu, Qt::Key_Home);
        QCOMPARE(menu->activeAction()->objectName(), QStringLiteral("first"));
        menu->hide();
        // The coroutine writes through a pointer to a local variable, so the test must not return
        // before it has finished.
        QTRY_VERIFY(chosen.has_value());
    }

    // --- choice controls --------------------------------------------------

    void dropDownVetoKeepsTheOldValue() {
        DropDown::Options options;
        options.items = colours();
        options.value = QStringLiteral("red");
        options.onChanged = [](const QVariant &value) -> QCoro::Task<std::optional<bool>> {
            // Answers false for blue and true for the other values, so a single handler covers
            // both a refused and an accepted pick.
            co_return value != QVariant(QStringLiteral("blue"));
        };
        DropDown dropDown(options);
        // Emitting the signal stands in for a user's pick of index 2, which is blue and gets
        // refused.
        emit dropDown.activated(2);
        // Lets pending events run, so that a value applied by mistake would have the chance to
        // show before the check.
        QTest::qWait(0);
        QCOMPARE(dropDown.value(), QVariant(QStringLiteral("red")));
        QCOMPARE(dropDown.currentText(), QStringLiteral("Red"));
        // Green is accepted, which shows that an earlier refusal does not block later picks.
        emit dropDown.activated(1);
        QTRY_COMPARE(dropDown.value(), QVariant(QStringLiteral("green")));
        QCOMPARE(dropDown.currentText(), QStringLiteral("Green"));
    }

    void dropDownWithoutAnswerAccepts() {
        DropDown::Options options;
        options.items = colours();
        options.onChanged = [](const QVariant &) -> QCoro::Task<std::optional<bool>> {
            // An empty answer is neither yes nor no, and the drop-down takes it as consent.
            co_return std::nullopt;
        };
        DropDown dropDown(options);
        // With no initial value nothing is selected, not even the first item.
        QCOMPARE(dropDown.currentIndex(), -1);
        emit dropDown.activated(2);
        QTRY_COMPARE(dropDown.value(), QVariant(QStringLiteral("blue")));
        QCOMPARE(dropDown.currentText(), QStringLiteral("Blue"));
    }

    void dropDownAppliesOnlyTheNewestPick_data() {
        QTest::addColumn<bool>("newestFirst");
        QTest::newRow("answers in reverse order") << true;
        QTest::newRow("answers in pick order") << false;
    }
    void dropDownAppliesOnlyTheNewestPick() {
        QFETCH(bool, newestFirst);
        // Shared ownership, because the handler inside the drop-down holds the same object that
        // the test settles from outside.
        auto answers = std::make_shared<HeldAnswers>();
        DropDown::Options options;
        options.items = colours();
        options.value = QStringLiteral("red");
        options.onChanged = answers->handler(answers);
        DropDown dropDown(options);
        emit dropDown.activated(1);
        // The second pick comes while the first is still unanswered, so promise 0 stands for green
        // and promise 1 for blue.
        emit dropDown.activated(2);
        QTRY_COMPARE(answers->promises.size(), size_t(2));
        // Nothing changes while the answers are out.
        QCOMPARE(dropDown.currentText(), QStringLiteral("Red"));
        // In reverse order blue is applied first and the late yes for green must not replace it.
        // In pick order the yes for green comes first but is already outdated, so the value stays
        // red until blue is answered.
        if (newestFirst) {
            answers->settle(1, true);
            QTRY_COMPARE(dropDown.value(), QVariant(QStringLiteral("blue")));
            answers->settle(0, true);
        } else {
            answers->settle(0, true);
            // A fixed wait, since no change is expected here: a retrying check would succeed at
            // once, before the outdated answer could have had any effect.
            QTest::qWait(10);
            QCOMPARE(dropDown.value(), QVariant(QStringLiteral("red")));
            answers->settle(1, true);
            QTRY_COMPARE(dropDown.value(), QVariant(QStringLiteral("blue")));
        }
        // Gives the last answer time to do harm before the final state is checked, which matters
        // most when the outdated one came last.
        QTest::qWait(10);
        QCOMPARE(dropDown.value(), QVariant(QStringLiteral("blue")));
        QCOMPARE(dropDown.currentText(), QStringLiteral("Blue"));
    }

    // Chips and small details are set in a fixed-width font with letter
    // spacing; a script whose letters join (the "Current device" chip in
    // Arabic) would be torn into separate letters by it.
    void smallTextKeepsJoinedLettersTogether_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("monospaced");
        QTest::newRow("arabic") << QStringLiteral("الجهاز الحالي") << false;
        QTest::newRow("latin") << QStringLiteral("Current device") << true;
        // A single joined script in the text is enough to lose the fixed-width font, even next to
        // Latin letters and digits.
        QTest::newRow("mixed") << QStringLiteral("v1.2 الجهاز") << false;
    }
    void smallTextKeepsJoinedLettersTogether() {
        QFETCH(QString, text);
        QFETCH(bool, monospaced);
        // The fallback is the small body font with its letter spacing set to zero, because any
        // spacing, not only that of the fixed-width font, would pull joined letters apart.
        const QFont expected = monospaced ? TextStyles::monoSmall() : [] {
            QFont font = TextStyles::bodySmall();
            font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
            return font;
        }();
        const TagChip chip(text);
        const DetailsText details(text);
        const MonoSmallText label(text);
        // The three widgets are cast to a common base so that one loop can hold them to the same
        // font.
        for (const QWidget *widget : {static_cast<const QWidget *>(&chip),
                                      static_cast<const QWidget *>(&details),
                                      static_cast<const QWidget *>(&label)}) {
            QCOMPARE(widget->font().family(), expected.family());
            QCOMPARE(widget->font().letterSpacing(), expected.letterSpacing());
            QCOMPARE(widget->font().pointSizeF(), expected.pointSizeF());
        }
    }

    void radioMenuReportsARetappedValue() {
        QVariantList reported;
        RadioMenu menu(
            QStringLiteral("b"),
            {{QStringLiteral("a"), QStringLiteral("First"), {}, QStringLiteral("kind:a")},
             {QStringLiteral("b"), QStringLiteral("Second"), 0xE88E, QStringLiteral("kind:b")}},
            [&reported](const QVariant &value) { reported << value; }, 8);
        menu.resize(300, 120);
        menu.show();
        auto *second = tvmtest::byKey<RadioMenuTile>(&menu, QStringLiteral("kind:b"));
        auto *first = tvmtest::byKey<RadioMenuTile>(&menu, QStringLiteral("kind:a"));
        // The menu starts with "b", so the first click below lands on the tile that is already
        // selected.
        QVERIFY(second->isSelected());
        QTest::mouseClick(second, Qt::LeftButton);
        // A tap on the selected tile is still reported, so a caller can treat it as a confirmation
        // of the current choice.
        QCOMPARE(reported, QVariantList{QStringLiteral("b")});
        QTest::mouseClick(first, Qt::LeftButton);
        QCOMPARE(reported, (QVariantList{QStringLiteral("b"), QStringLiteral("a")}));
        QVERIFY(first->isSelected());
        QVERIFY(!second->isSelected());
        // The menu moves the selection by itself; the callback here only records and never sets a
        // value back.
        QCOMPARE(menu.value(), QVariant(QStringLiteral("a")));
    }

    void appToggleButtonIsARowOfActions() {
        QList<std::pair<int, bool>> pressed;
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // Without margins the bar gets the full 300 pixels of the window, which the width checks
        // rely on.
        layout->setContentsMargins(0, 0, 0, 0);
        auto *bar = new AppToggleButton(
            {new QLabel(QStringLiteral("Import"))},
            [&pressed](int index, bool flag) {
                pressed.append({index, flag});
            },
            {false}, &window);
        layout->addWidget(bar);
        window.resize(300, 48);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(bar->width(), 300);
        // The single button takes 295 of the 300 pixels, leaving 5 for what surrounds it.
        QCOMPARE(bar->buttons().at(0)->width(), 295);
        QTest::mouseClick(bar->buttons().at(0), Qt::LeftButton);
        QTest::mouseClick(bar->buttons().at(0), Qt::LeftButton);
        // Both clicks report false: the bar passes on the flag it was given and does not flip it,
        // so the owner decides what a press means.
        QCOMPARE(pressed, (QList<std::pair<int, bool>>{{0, false}, {0, false}}));
        QCOMPARE(bar->flags(), QList<bool>{false});
        // Three buttons share what is left after 9 pixels are taken off: 291 / 3 = 97 each.
        QCOMPARE(AppToggleButton::buttonWidth(300, 3), (300 - 9) / 3);
    }

    void checkboxLabelFlipsOnALabelTap() {
        QList<bool> reported;
        CheckboxLabel box(QStringLiteral("accept"), QStringLiteral("I accept"), false,
                          [&reported](bool value) { reported << value; });
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QLabel *label = box.label();
        // The click goes to the surrounding widget at the centre of the label, so the row itself
        // has to handle it.
        QTest::mouseClick(&box, Qt::LeftButton, {}, label->geometry().center());
        QCOMPARE(reported, QList<bool>{true});
        QVERIFY(tvmtest::byKey<QCheckBox>(&box, QStringLiteral("accept"))->isChecked());
        // The box can also be clicked directly. That must give exactly one more report, now false,
        // and not a second flip from the row around it.
        QTest::mouseClick(box.checkbox(), Qt::LeftButton);
        QCOMPARE(reported, (QList<bool>{true, false}));
        QVERIFY(!box.checkbox()->isChecked());
        QVERIFY(!box.value());
    }

    // The switch only asks for a change: it reports the wanted value and keeps its own until the
    // owner calls setValue.
    void labeledSwitchAsksAndStays() {
        QList<bool> reported;
        LabeledSwitch row(QStringLiteral("Enabled"), false,
                          [&reported](bool value) { reported << value; });
        row.resize(300, 48);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(reported, QList<bool>{true});
        QVERIFY(!row.value());
        QVERIFY(!row.switchMark()->isOn());
        QTest::mouseClick(row.switchMark(), Qt::LeftButton);
        // The second report is true again, because the value was still false when the switch mark
        // was clicked.
        QCOMPARE(reported, (QList<bool>{true, true}));
        row.setValue(true);
        QVERIFY(row.switchMark()->isOn());
    }

    // --- boxes and small display controls ---------------------------------

    void smallDisplayControls() {
        // Both heights fit twice the argument plus 2: an argument of 4 gives 10, and 0 gives 2.
        QCOMPARE(HorizontalRule(4).sizeHint().height(), 10);
        QCOMPARE(HorizontalRule(4).minimumHeight(), 10);
        QCOMPARE(HorizontalRule(0).minimumHeight(), 2);

        QCOMPARE(RevealIcon(true).codePoint(), char32_t(0xE5CE));
        QCOMPARE(RevealIcon(false).codePoint(), char32_t(0xE5CF));

        QCOMPARE(TagChip(QStringLiteral("<b>work</b>")).textFormat(), Qt::PlainText);

        // Tooltips that look like markup are shown literally.
        AppIconButton::Options options;
        options.icon = 0xE88E;
        options.tooltip = QStringLiteral("<b>Office</b> & co");
        options.onPressed = [] {};
        AppIconButton button(options);
        // Reading the tooltip as HTML and taking its plain text shows what a user would see; it
        // matches only if the angle brackets and the ampersand were escaped.
        QTextDocument shown;
        shown.setHtml(button.toolTip());
        QCOMPARE(shown.toPlainText(), QStringLiteral("<b>Office</b> & co"));
        // Text with nothing to escape comes back unchanged, so simple tooltips can be compared
        // directly.
        QCOMPARE(plainToolTip(QStringLiteral("Open")), QStringLiteral("Open"));
    }

    void hyperLinkUnderlinesAndClicks() {
        // The text contains markup on purpose: the label must show the tags as characters and not
        // build a link from them.
        HyperLink link(QStringLiteral("<a href='x'>https://example.com</a>"),
                       QStringLiteral("Open"));
        link.show();
        // The spy has to be connected before the click, as it records only what is emitted after
        // that.
        QSignalSpy clicked(&link, &HyperLink::clicked);
        QCOMPARE(link.textFormat(), Qt::PlainText);
        QCOMPARE(link.cursor().shape(), Qt::PointingHandCursor);
        // The underline belongs to the hover state alone, so it is checked before, during and
        // after.
        QVERIFY(!link.font().underline());
        hover(&link, true);
        QVERIFY(link.font().underline());
        hover(&link, false);
        QVERIFY(!link.font().underline());
        QTest::mouseClick(&link, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    void appInfoNamesTheApplication() {
        // With no name given, the label falls back to the application name set in initTestCase.
        AppInfo unnamed(true);
        QCOMPARE(unnamed.nameLabel()->text(), QStringLiteral("Tolven Marrisca"));
        // Version and build number are separate fields in the package data and are joined for
        // display.
        QCOMPARE(unnamed.versionLabel()->text(), QStringLiteral("1.2.3 (build 45)"));
        AppInfo named(false, QStringLiteral("<i>Other</i>"));
        // A given name replaces the application's and is shown literally, tags included.
        QCOMPARE(named.nameLabel()->text(), QStringLiteral("<i>Other</i>"));
        QCOMPARE(named.nameLabel()->textFormat(), Qt::PlainText);
    }

    void infoPairCopyableCopiesTheFullValue() {
        // Emptied first, so that text left over from elsewhere cannot make the final check pass.
        QApplication::clipboard()->clear();
        InfoPairCopyable pair(QStringLiteral("Address"), QStringLiteral("0x1234567890abcdef"),
                              QStringLiteral("0x1234…cdef"));
        pair.resize(300, 60);
        pair.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pair));
        // The shortened text is for display only; the click below must copy the full value and not
        // this one.
        QCOMPARE(pair.value()->text(), QStringLiteral("0x1234…cdef"));
        QCOMPARE(pair.value()->textFormat(), Qt::PlainText);
        // The icon and the gap are part of the target too.
        QTest::mouseClick(&pair, Qt::LeftButton, {}, pair.trailing()->geometry().center());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("0x1234567890abcdef"));
    }

    void tagChipTaps() {
        int taps = 0;
        TagChip tappable(QStringLiteral("work"), {}, [&taps] { ++taps; });
        tappable.show();
        // The point near the corner, away from the middle of the text, shows that the chip's edge
        // takes taps too.
        QTest::mouseClick(&tappable, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(taps, 1);
        QCOMPARE(tappable.cursor().shape(), Qt::PointingHandCursor);

        // Without a callback the chip keeps the normal arrow cursor, so it does not look
        // clickable.
        TagChip still(QStringLiteral("home"));
        still.show();
        QTest::mouseClick(&still, Qt::LeftButton);
        QCOMPARE(still.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(still.color(), QColor::fromRgba(0xFF71768B));
    }

    // --- border painter ---------------------------------------------------

    void borderPieces_data() {
        // Each row holds a border and the pieces expected for a box of 100 by 50, listed clockwise
        // from the top left.
        QTest::addColumn<CustomRoundedRectangleBorder>("border");
        QTest::addColumn<QStringList>("pieces");
        // A line is drawn along its middle, so a width of 2 puts the edges 1 inside the box: y =
        // 1, x = 99, y = 49 and x = 1.
        const BorderSide opaque{QColor(Qt::black), 2};

        QTest::newRow("square, opaque sides")
            << CustomRoundedRectangleBorder::uniform(opaque, 0)
            << QStringList{"line 2,1-100,1", "line 99,0-99,50", "line 98,49-0,49", "line 1,48-1,0"};

        auto transparentLeft = CustomRoundedRectangleBorder::uniform(opaque, 0);
        // A transparent side takes no room from its neighbour, so the top line starts at 0 instead
        // of 2. The left line itself is still listed.
        transparentLeft.leftSide = BorderSide{QColor(0, 0, 0, 0), 2};
        QTest::newRow("square, transparent left side")
            << transparentLeft
            << QStringList{"line 0,1-100,1", "line 99,0-99,50", "line 98,49-0,49", "line 1,48-1,0"};

        // The arcs follow the middle of the line as well: a radius of 4 less half the width gives
        // 3, hence ovals of 6 by 6 that start 1 inside the box.
        QTest::newRow("radius 4 on every corner")
            << CustomRoundedRectangleBorder::uniform(opaque, 4)
            << QStringList{"arc 1,1 6x6 from 1pi",    "line 4,1-96,1",
                           "arc 93,1 6x6 from 1.5pi", "line 99,4-99,46",
                           "arc 93,43 6x6 from 0pi",  "line 96,49-4,49",
                           "arc 1,43 6x6 from 0.5pi", "line 1,46-1,4"};

        // A square top-right corner with a y radius shifts the right edge
        // down by the top's width; whether an arc is drawn follows x alone.
        auto squareTopRight = CustomRoundedRectangleBorder::uniform(opaque, 0);
        // The right line then starts at 4 + 2 = 6, and no arc appears because the x radius is 0.
        squareTopRight.borderRadius.topRight = QSizeF(0, 4);
        QTest::newRow("top-right with y radius only")
            << squareTopRight
            << QStringList{"line 2,1-100,1", "line 99,6-99,50", "line 98,49-0,49", "line 1,48-1,0"};
    }
    void borderPieces() {
        QFETCH(CustomRoundedRectangleBorder, border);
        QStringList described;
        // The pieces come in drawing order, and the comparison with the table is sensitive to that
        // order.
        for (const BorderPiece &piece : border.pieces(QRectF(0, 0, 100, 50)))
            described << describe(piece);
        QTEST(described, "pieces");
        // Every arc is a quarter turn.
        for (const BorderPiece &piece : border.pieces(QRectF(0, 0, 100, 50)))
            if (piece.kind == BorderPiece::Kind::Arc)
                QCOMPARE(piece.sweepAngle, M_PI / 2);
    }

    void borderGeometry() {
        auto border = CustomRoundedRectangleBorder::uniform(BorderSide{QColor(Qt::red), 1}, 8);
        // One corner is made wider than the sides and the top gets its own width, so the checks
        // can tell which width is used where.
        border.bottomRightCornerSide.width = 3;
        border.topSide = BorderSide{QColor(Qt::blue), 2};
        // The widest part, here the corner with 3, sets the margin on all four sides, although the
        // sides are only 1 or 2 wide.
        QCOMPARE(border.dimensions(), QMarginsF(3, 3, 3, 3));

        // Scaling applies to widths and radii alike: 3 becomes 1.5, 2 becomes 1, 1 becomes 0.5 and
        // the radius 8 becomes 4. Colours stay as they are.
        const auto half = border.scale(0.5);
        QCOMPARE(half.bottomRightCornerSide.width, 1.5);
        QCOMPARE(half.topSide, (BorderSide{QColor(Qt::blue), 1}));
        QCOMPARE(half.leftSide.width, 0.5);
        QCOMPARE(half.borderRadius, BorderRadii::all(4));
        // A negative factor gives a width of zero, not a negative one.
        QCOMPARE(border.scale(-1).leftSide.width, 0.0);

        // Coming from no border at all is the same as growing from nothing, so a quarter of the
        // way equals a scale of 0.25.
        QCOMPARE(border.lerpFrom(std::nullopt, 0.25), border.scale(0.25));
        auto thin = CustomRoundedRectangleBorder::uniform(BorderSide{QColor(Qt::red), 1}, 0);
        const auto between = border.lerpFrom(thin, 0.5);
        // Halfway between 1 and 3 is 2, and the radius lies halfway between 0 and 8.
        QCOMPARE(between.bottomRightCornerSide.width, 2.0);
        QCOMPARE(between.borderRadius, BorderRadii::all(4));
        // Going to a border and coming from one must agree, since either end of a transition may
        // be the one asked.
        QCOMPARE(thin.lerpTo(border, 0.5), between);

        // The inner path lies biggestWidth inside the outer one.
        const QRectF box(0, 0, 100, 50);
        QCOMPARE(border.outerPath(box).boundingRect(), box);
        QCOMPARE(border.innerPath(box).boundingRect(), box.adjusted(3, 3, -3, -3));
    }

    // --- server availability check ---------------------------------------

    void serverCheckCollectsOneRoundAtATime() {
        usertest::UserFixture fixture;
        const Origin first{QStringLiteral("First"), QStringLiteral("https://one.example")};
        const Origin second{QStringLiteral("Second"), QStringLiteral("https://two.example")};
        // The answers are held before the widget exists, because it begins asking once it is
        // shown. They are handed out in the order of the calls, so the first one belongs to the
        // first server.
        auto firstAnswer = fixture.account->hold<SyncStatus>(QStringLiteral("serverStatus"));
        auto secondAnswer = fixture.account->hold<SyncStatus>(QStringLiteral("serverStatus"));

        QList<ServerStatusResult> completed;
        int retries = 0;
        // The check is created without a user of its own here and gets it from the surrounding
        // scope.
        UserScope scope(&fixture.user());
        auto *check = new ServerAvailabilityCheck(
            {first, second},
            [&completed](const ServerStatusResult &result) { completed << result; },
            [&retries] { ++retries; });
        scope.setChild(check);
        scope.resize(500, 300);
        scope.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scope));

        // Both servers are asked at once; the second call does not wait for the first answer.
        QCOMPARE(fixture.account->callsTo(QStringLiteral("serverStatus")).size(), size_t(2));
        auto *firstRow =
            tvmtest::byKey<ServerCheck>(check, QStringLiteral("server-check:") + first.url);
        auto *secondRow =
            tvmtest::byKey<ServerCheck>(check, QStringLiteral("server-check:") + second.url);
        QVERIFY(firstRow->isPending() && secondRow->isPending());

        // "Try again" does nothing while asking.
        QVERIFY(!check->retryButton()->isEnabled());
        check->retryButton()->click();
        QCOMPARE(retries, 0);

        // A failed call counts as an answer: its row gets the error mark and the round goes on.
        secondAnswer->setException(
            std::make_exception_ptr(CoreLibError(QStringLiteral("offline"))));
        secondAnswer->finish();
        QTRY_VERIFY(!secondRow->isPending());
        auto *mark = tvmtest::byKey<GlyphIcon>(secondRow, QStringLiteral("mark"));
        QCOMPARE(mark->codePoint(), char32_t(0xE888));
        QCOMPARE(mark->color(), QColor::fromRgba(0xFFDE3730));
        QVERIFY(firstRow->isPending());
        // One answer out of two does not complete the round, even if that answer is an error.
        QVERIFY(completed.isEmpty());

        firstAnswer->addResult(statusNamed(QStringLiteral("one")));
        firstAnswer->finish();
        QTRY_COMPARE(completed.size(), 1);
        QCOMPARE(tvmtest::byKey<GlyphIcon>(firstRow, QStringLiteral("mark"))->codePoint(),
                 char32_t(0xF0BE));
        const auto &answers = completed[0].results();
        QCOMPARE(answers.size(), size_t(2));
        // Results are kept in order of arrival, so the second server, which failed first, comes
        // before the first one.
        QCOMPARE(answers[0].first, second);
        QVERIFY(answers[0].second.hasError());
        QCOMPARE(answers[1].first, first);
        QCOMPARE(answers[1].second.value().root, QStringLiteral("one"));

        // The owner shows the answers; the rows show them in answer order.
        check->setResult(completed[0]);
        QVERIFY(check->retryButton()->isEnabled());
        // With a result set, the pending rows for the round are gone and the retry button works
        // again.
        QVERIFY(check->rows().isEmpty());
        check->retryButton()->click();
        QCOMPARE(retries, 1);
    }

    void serverCheckDropsAnswersOfAnEarlierRound() {
        usertest::UserFixture fixture;
        const Origin first{QStringLiteral("First"), QStringLiteral("https://one.example")};
        const Origin second{QStringLiteral("Second"), QStringLiteral("https://two.example")};
        // Two servers over two rounds make four calls, and the held answers are used in exactly
        // this order.
        auto lateFirst = fixture.account->hold<SyncStatus>(QStringLiteral("serverStatus"));
        auto roundOneSecond = fixture.account->hold<SyncStatus>(QStringLiteral("serverStatus"));
        auto roundTwoFirst = fixture.account->hold<SyncStatus>(QStringLiteral("serverStatus"));
        auto roundTwoSecond = fixture.account->hold<SyncStatus>(QStringLiteral("serverStatus"));

        QList<ServerStatusResult> completed;
        // Declared ahead of its construction because the retry callback refers to it; the callback
        // runs only on a click, when the pointer has been set.
        ServerAvailabilityCheck *check = nullptr;
        QWidget window;
        check = new ServerAvailabilityCheck(
            {first, second},
            [&completed](const ServerStatusResult &result) { completed << result; },
            [&check] { check->setResult(std::nullopt); }, &fixture.user(), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        roundOneSecond->addResult(statusNamed(QStringLiteral("old two")));
        roundOneSecond->finish();
        QTRY_COMPARE(check->collected().size(), size_t(1));
        // The owner gives up waiting and shows what it has, then tries again.
        check->setResult(check->collected());
        check->retryButton()->click();
        QVERIFY(check->isAsking());
        // Two calls from the first round and two from the second.
        QTRY_COMPARE(fixture.account->callsTo(QStringLiteral("serverStatus")).size(), size_t(4));
        // The new round starts empty, so "old two" is not carried over from the first round.
        QCOMPARE(check->collected().size(), size_t(0));

        // The late answer of the first round counts for nothing.
        lateFirst->addResult(statusNamed(QStringLiteral("old one")));
        lateFirst->finish();
        roundTwoFirst->addResult(statusNamed(QStringLiteral("new one")));
        roundTwoFirst->finish();
        QTRY_COMPARE(check->collected().size(), size_t(1));
        // If the late answer were counted, two answers would be in and the round would complete.
        // The wait gives that the time to show.
        QTest::qWait(10);
        QVERIFY(completed.isEmpty());

        roundTwoSecond->addResult(statusNamed(QStringLiteral("new two")));
        roundTwoSecond->finish();
        QTRY_COMPARE(completed.size(), 1);
        // Only answers of the second round appear, in the order in which they arrived.
        QCOMPARE(completed[0].results()[0].second.value().root, QStringLiteral("new one"));
        QCOMPARE(completed[0].results()[1].second.value().root, QStringLiteral("new two"));
    }

    void serverCheckWithoutUserIsAnErrorRow() {
        QList<ServerStatusResult> completed;
        QWidget window;
        // There is neither a user argument nor a scope that could supply one. The window owns the
        // check, so no pointer to it is kept.
        new ServerAvailabilityCheck(
            {Origin{QStringLiteral("Only"), QStringLiteral("https://only.example")}},
            [&completed](const ServerStatusResult &result) { completed << result; }, {}, nullptr,
            &window);
        window.show();
        // The round still completes, with an error inside the result, so an owner waiting for the
        // callback is not left hanging.
        QTRY_COMPARE(completed.size(), 1);
        QVERIFY(completed[0].hasError());
    }

    // --- icon font --------------------------------------------------------

    void iconFontHasEveryGlyph_data() {
        QTest::addColumn<uint>("codePoint");
        // A new glyph has to be added to this list by hand to be checked.
        const uint glyphs[] = {0xE145, 0xE14D, 0xE2E6, 0xE5CE, 0xE5CF, 0xE627,
                               0xE888, 0xE88E, 0xE8F4, 0xE8F5, 0xE8FD, 0xEF64,
                               0xF001, 0xF052, 0xF083, 0xF09B, 0xF0BE, 0xF8B6};
        // Each code point becomes a row of its own, named by its hexadecimal value, so a failure
        // names the glyph that the font lacks.
        for (uint glyph : glyphs)
            QTest::newRow(qPrintable(QStringLiteral("0x%1").arg(glyph, 4, 16).toUpper())) << glyph;
    }
    void iconFontHasEveryGlyph() {
        QFETCH(uint, codePoint);
        QVERIFY(IconFont::hasGlyph(char32_t(codePoint)));
    }
};

TVM_TEST_MAIN(ControlsTest)

} // namespace tst_controls
#include "tst_controls.moc"
