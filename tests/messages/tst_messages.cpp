/*
 * Drives the message list, the transfers page, the release notes view and the update panel through
 * real widgets, while the account, the toasts and the update feed are replaced by fakes. Input
 * enters at the user model, as messages set on the notifier or transfer events sent to the message
 * manager, and the tests read what the widgets then show. PageFixture and FlowFixture hold the
 * wiring for transfers and updates; the message tests use a bare user fixture. Replies to account
 * calls are prepared before the click that triggers them. Effects that pass through a future, a
 * timer or an animation are polled for, while direct ones are checked at once. The toast presenter
 * and the update opener are global, so they are detached after use.
 */
#include "TestSupport.h"
#include "UserTestSupport.h"

#include "LoopbackHttpServer.h"
#include "controls/FilledCircle.h"
#include "controls/SlideReveal.h"
#include "controls/SoftwareUpdateFlow.h"
#include "controls/SysMessageIcon.h"
#include "controls/TransferRowDelegate.h"
#include "controls/TransfersModel.h"
#include "controls/TransfersPage.h"
#include "controls/UpdateCheck.h"
#include "dialogs/messages/ActionForMesageUrn.h"
#include "dialogs/messages/ReleaseNotesView.h"
#include "dialogs/messages/SystemMessage.h"
#include "dialogs/messages/SystemMessages.h"
#include "dialogs/messages/SystemMessagesList.h"
#include "dialogs/messages/SystemMessagesPanel.h"
#include "fakes/FakeBannerPresenter.h"
#include "fakes/FakeToastPresenter.h"
#include "ffi/CoreLibError.h"
#include "model/InstallerDownloader.h"
#include "model/MessageBuilder.h"
#include "model/SoftwareUpdate.h"
#include "model/UserScope.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QNetworkAccessManager>
#include <QPromise>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "TestEntries.h"

namespace tst_messages {

// A row's events, in order (a struct: the metatype of a vector would ask for
// the events' ordering).
struct Events {
    // Replayed from front to back through the message manager, so the order written in a data row
    // is the order the model sees.
    std::vector<InflightNotification> list;
};
} // namespace tst_messages

// The macro has to stand at global scope, which is why the namespace is closed before it and
// opened again after it. Without it, Events could be neither a column type nor fetched by a test.
Q_DECLARE_METATYPE(tst_messages::Events)

namespace tst_messages {

namespace {

using Entry = SystemMessagesNotifier::Entry;

// The defaults give an unread info message with a body. The subtitle is fixed, and passing an
// empty optional as the content gives a message without a body.
SysMessage message(const QString &title, SysMessageLevel level = SysMessageLevel::info,
                   bool read = false, std::optional<QString> content = QStringLiteral("Body")) {
    SysMessage built;
    built.title = title;
    built.subTitle = QStringLiteral("https://sync.example");
    built.content = std::move(content);
    built.level = level;
    built.isRead = read;
    return built;
}

// Sends a real press and release to the middle of the widget, because the message tile is looked
// up as a plain QWidget and has no click() to call. The widget must already be shown and laid out
// for its centre to mean anything.
void click(QWidget *widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Transfer and request are separate numbers: a second run of the same transfer comes with a new
// request. The default name has twelve characters so that the titles can show it being cut to
// eight, "abcdefgh".
InflightNotification added(uint64_t transfer, uint64_t request,
                           TransferOperation operation = TransferOperation_Download{},
                           const QString &name = QStringLiteral("abcdefghijkl")) {
    return InflightNotification_TransferAdded{
        transfer, request, QStringLiteral("https://files.example"), name, std::move(operation)};
}
// The request number fills both id places, here and in the three helpers below. The rows are still
// found when the transfer number differs: added(2, 20) followed by failed(20, ...) changes the row
// of request 20.
InflightNotification update(uint64_t request, uint64_t done, uint64_t total) {
    return InflightNotification_TransferUpdate{request, request, done, total};
}
InflightNotification retry(uint64_t request, uint32_t attempt, uint32_t maximum) {
    return InflightNotification_TransferRetry{request, request, attempt, maximum};
}
InflightNotification failed(uint64_t request, TransferError reason) {
    return InflightNotification_TransferError{request, request, std::move(reason)};
}
InflightNotification finished(uint64_t request) {
    return InflightNotification_TransferDone{request, request};
}

// The size of 9 is the length of the body "installer" that the digest test serves, so the two must
// be changed together. Address and digest vary from test to test, while the version and the notes
// address are fixed and compared in the notes test.
UpdateStatus newerBuild(const QUrl &download, const QString &digest) {
    UpdateStatus status;
    status.platform = QStringLiteral("linux");
    status.updateAvailable = true;
    status.version = QStringLiteral("1.2.3");
    status.downloadLabel = QStringLiteral("Linux package");
    status.downloadUrl = download.toString();
    status.digest = digest;
    status.size = 9;
    status.releaseNotes = QStringLiteral("https://example.org/notes/1.2.3");
    return status;
}

// The update panel over a fake update check and a downloader that may use
// the loopback server.
struct FlowFixture {
    // Members are constructed in this order and destroyed in reverse. The network manager must
    // come before the downloader that is built with it, and the update object comes last because
    // it is built from the user's parts.
    usertest::UserFixture user;
    QNetworkAccessManager network;
    // The callback answers true at once, whatever its two strings are, so this step never holds up
    // or stops a download.
    InstallerDownloader downloader{
        network, [](const QString &, const QString &) { return QtFuture::makeReadyFuture(true); }};
    // Decides how the faked update check ends: empty makes it fail with "no update feed",
    // otherwise this status is returned. It is read when the check runs, so a test sets it before
    // calling make().
    std::optional<UpdateStatus> answer;
    // Records each request to open the release notes as address and version, in order, in place of
    // opening a dialog.
    QList<QPair<QUrl, QString>> notesOpened;
    std::unique_ptr<SoftwareUpdate> update;

    FlowFixture() { downloader.allowLoopbackHttpForTesting(); }

    // Builds the update model over the fake backend and a panel on top of it. The parent owns the
    // returned panel, but the panel refers to this fixture's update object, downloader and
    // callbacks, so the fixture has to outlive it. The tests ensure this by declaring the window
    // after the fixture.
    SoftwareUpdateFlow *make(QWidget *parent) {
        SoftwareUpdate::Backend backend;
        backend.updateCheck = [this](const QString &, const QString &) {
            if (!answer)
                return QtFuture::makeExceptionalFuture<UpdateStatus>(
                    std::make_exception_ptr(CoreLibError(QStringLiteral("no update feed"))));
            return QtFuture::makeReadyFuture(*answer);
        };
        // Restarting and opening a file only report success, so a test can never restart anything
        // or start another program.
        backend.restart = [] { return QtFuture::makeReadyFuture(); };
        backend.openFile = [](const QUrl &) { return true; };
        update = std::make_unique<SoftwareUpdate>(
            user.clock, user.messageBuilder, user.accountPreferences,
            [this]() -> const AppLocalizations & { return *user.english; }, backend);
        SoftwareUpdateFlow::Options options;
        options.buildNumber = QStringLiteral("100");
        options.currentVersion = QStringLiteral("1.0.0");
        options.downloader = &downloader;
        options.openReleaseNotes = [this](const QUrl &notes, const QString &version) {
            notesOpened.append({notes, version});
        };
        return new SoftwareUpdateFlow(*update, nullptr, options, parent);
    }
};

// Collects the texts of all labels below the root at any depth, hidden ones included, as
// findChildren does not look at visibility.
QStringList labelsUnder(QWidget *root) {
    QStringList texts;
    for (QLabel *label : root->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

// The transfers page mounted in a user scope over the fake account.
struct PageFixture {
    // The user comes first because both the scope and the page are built from it, and the page
    // also takes its list state from it.
    usertest::UserFixture user;
    FakeToastPresenter toasts;
    UserScope scope{&user.user()};
    TransfersPage *page = new TransfersPage(user.user(), user.lists);

    PageFixture() {
        ToastPresenter::attach(&toasts);
        // Ten milliseconds keep the rows' coming and going short. It still takes time, so tests
        // that count rows have to poll.
        page->model()->setAnimationDuration(std::chrono::milliseconds(10));
        scope.setChild(page);
        // The page needs a real size and has to be shown: the row rectangles used by pressButton
        // and the isVisible() checks depend on it.
        scope.resize(800, 600);
        scope.show();
    }
    // The presenter is attached globally while the fake is a member. The destructor body runs
    // before the members are destroyed, so no pointer to the fake is left behind for the next
    // test.
    ~PageFixture() { ToastPresenter::attach(nullptr); }

    // Enters at the message manager and not at the model, so the way from the user model to the
    // page is part of each test.
    void send(const InflightNotification &event) {
        user.user().messages().onFileTransferEvent(event);
    }
    TransfersModel *model() const { return page->model(); }
    // A role without a value gives an invalid variant and so an empty string. An expected "" in
    // the table therefore covers both a missing text and an empty one.
    QString text(int row, int role) const { return model()->index(row).data(role).toString(); }
    // Lists the request ids from top to bottom and skips rows that are on their way out.
    // rowCount() still counts those, so right after a removal this can be empty while rowCount()
    // is 1.
    QList<qulonglong> requests() const {
        QList<qulonglong> ids;
        for (int row = 0; row < model()->rowCount(); ++row)
            if (!model()->isLeaving(row))
                ids << model()->index(row).data(TransfersModel::RequestIdRole).toULongLong();
        return ids;
    }
    QLabel *emptyText() const {
        return tvmtest::byKey<QLabel>(page, QStringLiteral("no-active-transfers"));
    }
    // Presses the row's button the way a person does.
    void pressButton(int row) {
        // A row that is still growing has neither its final height nor its final button position,
        // so the press waits until the height factor has reached 1.
        QTRY_COMPARE(model()->index(row).data(TransfersModel::HeightFactorRole).toDouble(), 1.0);
        QListView *view = page->view();
        // The button is drawn by the delegate and is no widget that could be clicked. Its place is
        // worked out from the row's rectangle by the delegate's own buttonRect, and the press goes
        // to the viewport.
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.rect = view->visualRect(model()->index(row));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          TransferRowDelegate::buttonRect(option).center());
    }
};

} // namespace

class MessagesTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test, failed ones included. The opener set in installOnlyOnTheUpdateMessage
    // captures a local variable by reference, so it must not stay installed once that test has
    // returned.
    void cleanup() { setSoftwareUpdateOpener({}); }

    // --- system messages ---------------------------------------------------

    void levelIcons_data() {
        // The level travels as an int and is cast back in the test. The values streamed into a row
        // must match the column types exactly, which is why the glyph numbers carry the u suffix
        // and the colours are wrapped in QRgb.
        QTest::addColumn<int>("level");
        QTest::addColumn<uint>("glyph");
        QTest::addColumn<QRgb>("color");
        QTest::newRow("info") << int(SysMessageLevel::info) << 0xE88Eu << QRgb(0xFF3970E9);
        QTest::newRow("warn") << int(SysMessageLevel::warn) << 0xF083u << QRgb(0xFFFF9800);
        QTest::newRow("error") << int(SysMessageLevel::error) << 0xF052u << QRgb(0xFFDE3730);
        // Progress shares both glyph and colour with info, so these two levels cannot be told
        // apart by the icon alone.
        QTest::newRow("progress") << int(SysMessageLevel::progress) << 0xE88Eu << QRgb(0xFF3970E9);
        QTest::newRow("done") << int(SysMessageLevel::done) << 0xE2E6u << QRgb(0xFF149300);
    }
    void levelIcons() {
        QFETCH(int, level);
        QFETCH(uint, glyph);
        QFETCH(QRgb, color);
        // The braces matter: with round brackets this line would declare a function taking a
        // parameter named level, not create an icon.
        SysMessageIcon icon{SysMessageLevel(level)};
        QCOMPARE(uint(icon.codePoint()), glyph);
        QCOMPARE(icon.color(), QColor::fromRgba(color));
    }

    // The first tap on an unread message goes through the account: it marks the message read, the
    // list is loaded again, and then the row opens. Later taps only close and open the row, so the
    // number of calls stays at one.
    void firstTapMarksReadOnceAndOpens() {
        usertest::UserFixture fixture;
        const QString key = MessageBuilder::syncErrorKey(QStringLiteral("https://sync.example"));
        fixture.user().messages().systemMessages().setMessages({{key, message("Sync failed")}});
        // After marking, the reloaded list has the message read.
        fixture.account->answer("loadMessages",
                                std::vector<std::pair<QString, SysMessage>>{
                                    {key, message("Sync failed", SysMessageLevel::error, true)}});
        UserScope scope(&fixture.user());
        auto *messages = new SystemMessages(fixture.user());
        scope.setChild(messages);
        scope.resize(600, 400);
        scope.show();

        auto *row =
            tvmtest::byKey<SystemMessage>(messages, QStringLiteral("system-message:") + key);
        auto *dot = tvmtest::byKey<FilledCircle>(row, QStringLiteral("unread-dot"));
        auto *tile = tvmtest::byKey<QWidget>(row, QStringLiteral("message-tile"));
        // isVisible() is true only when every parent is shown as well, so this check depends on
        // the scope having been shown above.
        QVERIFY(dot->isVisible());
        QVERIFY(!row->isExpanded());

        click(tile);
        // The row opens only after the marking has been answered, hence the poll. Once it is open,
        // the calls and the dot can be checked without waiting.
        QTRY_VERIFY(row->isExpanded());
        QCOMPARE(fixture.account->callsTo("markMessageRead").size(), size_t(1));
        QCOMPARE(fixture.account->callsTo("markMessageRead")[0].argument<QString>(0), key);
        QVERIFY(!dot->isVisible());
        // The reload kept the row and its flags.
        QCOMPARE(tvmtest::byKey<SystemMessage>(messages, QStringLiteral("system-message:") + key),
                 row);
        QVERIFY(tvmtest::byKey<SlideReveal>(row, QStringLiteral("message-reveal"))->isOpen());

        // Closing and opening again is what proves "once": the row is read by now, so neither tap
        // may add a second call.
        click(tile);
        QTRY_VERIFY(!row->isExpanded());
        click(tile);
        QTRY_VERIFY(row->isExpanded());
        QCOMPARE(fixture.account->callsTo("markMessageRead").size(), size_t(1));
    }

    // A refused marking must change nothing in the row: it stays closed and unread with its dot
    // visible, and the error is shown as a toast. The row is built directly, without a list or a
    // scope around it.
    void failedMarkReadToastsAndKeepsTheRowClosed() {
        usertest::UserFixture fixture;
        FakeToastPresenter toasts;
        ToastPresenter::attach(&toasts);
        const QString key = QStringLiteral("urn:tvm:other");
        fixture.user().messages().systemMessages().setMessages({{key, message("Hello")}});
        fixture.account->fail("markMessageRead", CoreLibError(QStringLiteral("store locked")));
        SystemMessage row(fixture.user(), key, message("Hello"));
        row.show();

        click(tvmtest::byKey<QWidget>(&row, QStringLiteral("message-tile")));
        QTRY_COMPARE(toasts.errors.size(), 1);
        // Detached ahead of the checks below, because a failing QVERIFY returns from the test at
        // once and the fake is a local variable.
        ToastPresenter::attach(nullptr);
        QVERIFY(!row.isExpanded());
        QVERIFY(!row.isRead());
        QVERIFY(tvmtest::byKey<FilledCircle>(&row, QStringLiteral("unread-dot"))->isVisible());
    }

    // Both messages are already read, so nothing in this test has a reason to call the account.
    // Only the row with the update key carries an action button; the sync error has none.
    void installOnlyOnTheUpdateMessage() {
        usertest::UserFixture fixture;
        const QString sync = MessageBuilder::syncErrorKey(QStringLiteral("https://sync.example"));
        fixture.user().messages().systemMessages().setMessages(
            {{MessageBuilder::softwareUpdateKey,
              message("New app release", SysMessageLevel::info, true)},
             {sync, message("Sync failed", SysMessageLevel::error, true)}});
        QWidget *opened = nullptr;
        // The opener stands in for the real dialog and keeps the widget it was called with.
        // click() runs its handlers before it returns, so the result can be checked without
        // polling.
        setSoftwareUpdateOpener([&opened](QWidget *context) { opened = context; });
        SystemMessages messages(fixture.user());
        messages.show();

        auto *update = tvmtest::byKey<QWidget>(&messages, QStringLiteral("system-message:") +
                                                              MessageBuilder::softwareUpdateKey);
        auto *failure =
            tvmtest::byKey<QWidget>(&messages, QStringLiteral("system-message:") + sync);
        QVERIFY(!failure->findChild<QAbstractButton *>(QStringLiteral("message-action")));
        auto *install = tvmtest::byKey<QAbstractButton>(update, QStringLiteral("message-action"));
        QCOMPARE(install->text(), QStringLiteral("Install"));
        install->click();
        QVERIFY(opened);
        // A read message opens without a call.
        QCOMPARE(fixture.account->callsTo("markMessageRead").size(), size_t(0));
    }

    void listFollowsTheNotifier() {
        usertest::UserFixture fixture;
        SystemMessagesNotifier &notifier = fixture.user().messages().systemMessages();
        SystemMessages messages(fixture.user());
        messages.show();
        // Nothing at all while empty: no list, no rule, no text.
        QVERIFY(!messages.list());
        QCOMPARE(messages.sizeHint().height(), 0);

        // Two messages make four direct children of the list widget: two rows and two rules. The
        // rows keep the order in which the messages were set.
        notifier.setMessages(
            {{QStringLiteral("a"), message("<b>A</b>")}, {QStringLiteral("b"), message("B")}});
        QVERIFY(messages.list());
        QCOMPARE(messages.list()->rows().size(), 2);
        QCOMPARE(messages.list()->rows()[0]->key(), QStringLiteral("a"));
        // One rule under every message, the last one's included.
        QCOMPARE(
            messages.list()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(),
            4);

        // The deletion is polled for, while the effect of setMessages is checked as soon as it
        // returns. Emptying the list takes the list widget away entirely, so list() is null again
        // and not a list without rows.
        notifier.deleteMessage(QStringLiteral("a"));
        QTRY_COMPARE(messages.list()->rows().size(), 1);
        notifier.setMessages({});
        QVERIFY(!messages.list());
    }

    // The action depends on the count and not on the list: with a total of 1 it reads "Clear",
    // with 0 it reads "Close". The test sets list and count separately and has to keep them in
    // step itself.
    void messagesPanelActionFollowsTheCount() {
        usertest::UserFixture fixture;
        FakeBannerPresenter banner;
        MessageManager &messages = fixture.user().messages();
        messages.systemMessages().setMessages({{QStringLiteral("a"), message("A")}});
        SysMessageCount count;
        count.total = 1;
        messages.count().setCurrent(count);
        SystemMessagesPanel panel(fixture.user(), &banner);
        QSignalSpy closing(&panel, &SystemMessagesPanel::closeRequested);
        QCOMPARE(panel.title(), QStringLiteral("Messages"));
        QCOMPARE(panel.action()->text(), QStringLiteral("Clear"));
        auto *none = panel.findChild<QLabel *>(QStringLiteral("system-messages:none"));
        // The panel is never shown, so isVisible() would be false for every child. isVisibleTo()
        // asks whether the label would show if the panel did.
        QVERIFY(none && !none->isVisibleTo(&panel));

        // A failed clear leaves the list and the panel as they were.
        fixture.account->fail("clearMessages", CoreLibError(QStringLiteral("store locked")));
        panel.action()->click();
        QTRY_COMPARE(banner.errors, QStringList{QStringLiteral("store locked")});
        QCOMPARE(closing.size(), 0);
        QCOMPARE(messages.systemMessages().messages().size(), 1);

        // The prepared failure was used up by the first press, so the same button now succeeds:
        // the list is emptied and the panel asks to be closed. The failed attempt counts too,
        // which makes two calls.
        panel.action()->click();
        QTRY_COMPARE(closing.size(), 1);
        QVERIFY(messages.systemMessages().messages().isEmpty());
        QCOMPARE(fixture.account->callsTo("clearMessages").size(), size_t(2));

        messages.count().setCurrent(SysMessageCount{});
        QCOMPARE(panel.action()->text(), QStringLiteral("Close"));
        // Emptied, the page says so rather than showing nothing.
        QVERIFY(none->isVisibleTo(&panel));
        QCOMPARE(none->text(), QStringLiteral("No messages"));
        // As "Close", the button only asks for closing. The number of clearMessages calls stays at
        // 2 while the close signal arrives a second time.
        panel.action()->click();
        QTRY_COMPARE(closing.size(), 2);
        QCOMPARE(fixture.account->callsTo("clearMessages").size(), size_t(2));
    }

    // --- transfers ---------------------------------------------------------

    void rowTexts_data() {
        QTest::addColumn<Events>("events");
        QTest::addColumn<QString>("trailing");
        QTest::addColumn<QString>("subtitle");
        // The value -1 is what the model itself reports for a busy bar without a known share, as
        // in the retry row. The value -2 exists only in this table and means that the role has no
        // value.
        QTest::addColumn<double>("progress"); // -2: no bar
        QTest::addColumn<uint>("icon");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");

        // The characters around the address are the Unicode first strong isolate and pop
        // directional isolate. They keep the address's writing direction from reordering the text
        // around it, and they are part of the title, so the comparison needs them.
        const QString download =
            QStringLiteral("Download abcdefgh from \u2068https://files.example\u2069");
        QTest::newRow("pending") << Events{{added(1, 1)}} << ""
                                 << "Pending" << -2.0 << 0xE88Eu << "Cancel" << download;
        // A total of 0 gives no share to compute, so the row keeps its pending text, icon and
        // button and shows no bar.
        QTest::newRow("0 of 0 stays pending")
            << Events{{added(1, 1), update(1, 0, 0)}} << ""
            << "Pending" << -2.0 << 0xE88Eu << "Cancel" << download;
        // 512 of 1024 is 0.5 for the bar and "50%" for the text. The title gains the total size,
        // 1024 bytes written as "1 kB", once a total is known.
        QTest::newRow("512 of 1024")
            << Events{{added(1, 1), update(1, 512, 1024)}} << "50%"
            << "" << 0.5 << 0xF001u << "Cancel download" << download + QStringLiteral(" (1 kB)");
        // 2 of 3 is 0.666..., and the percentage is cut off and not rounded: "66%", not "67%". The
        // bar gets the uncut fraction.
        QTest::newRow("2 of 3 upload")
            << Events{{added(1, 1, TransferOperation_Upload{}), update(1, 2, 3)}} << "66%"
            << "" << 2.0 / 3.0 << 0xF09Bu << "Cancel upload"
            << QStringLiteral("Upload abcdefgh to \u2068https://files.example\u2069 (3 bytes)");
        // The retry comes after progress of 1 of 2 and replaces it: the percentage gives way to
        // the attempt, the bar turns busy, and the size disappears from the title again.
        QTest::newRow("retry") << Events{{added(1, 1), update(1, 1, 2), retry(1, 2, 5)}}
                               << "Retry 2 / 5"
                               << "" << -1.0 << 0xEF64u << "Cancel" << download;
        // The empty button text means that a delete cannot be cancelled. The title carries no size
        // either, although the update gives a total of 4.
        QTest::newRow("delete: no cancel")
            << Events{{added(1, 1, TransferOperation_Delete{}), update(1, 1, 4)}} << "25%"
            << "" << 0.25 << 0xE88Eu << ""
            << QStringLiteral("Delete abcdefgh on \u2068https://files.example\u2069");
        // The target of a move is cut to eight characters just like the name, so "0123456789"
        // appears as "01234567".
        QTest::newRow("move: no cancel")
            << Events{{added(1, 1, TransferOperation_Move{QStringLiteral("0123456789")}),
                       update(1, 1, 4)}}
            << "25%"
            << "" << 0.25 << 0xE88Eu << ""
            << QStringLiteral("Move abcdefgh to 01234567 on \u2068https://files.example\u2069");
        // Fails the request straight after it was added, with no progress before. The rows using
        // it differ only in the reason, and so only in the subtitle.
        const auto failure = [](TransferError reason) {
            return Events{{added(1, 1), failed(1, std::move(reason))}};
        };
        QTest::newRow("retries exhausted")
            << failure(TransferError_RetryExhausted{}) << ""
            << "Failed, retries exhausted" << -2.0 << 0xF052u << "Remove" << download;
        QTest::newRow("file missing")
            << failure(TransferError_FileMissing{}) << ""
            << "Failed, file not found" << -2.0 << 0xF052u << "Remove" << download;
        // Two rows share the same error type and differ in its cancel reason: a cancel by the user
        // is named as such, while a shutdown gives the general "transfer canceled".
        QTest::newRow("user canceled")
            << failure(TransferError_Canceled{CancelReason::userCanceled}) << ""
            << "Failed, user canceled" << -2.0 << 0xF052u << "Remove" << download;
        QTest::newRow("shutdown") << failure(TransferError_Canceled{CancelReason::shutdown}) << ""
                                  << "Failed, transfer canceled" << -2.0 << 0xF052u << "Remove"
                                  << download;
        // The update after the end is deliberate: a late 1 of 3 must not turn a completed row back
        // into a running one. The size is gone from the title as well.
        QTest::newRow("done") << Events{{added(1, 1), update(1, 3, 3), finished(1),
                                         update(1, 1, 3)}}
                              << ""
                              << "Completed" << -2.0 << 0xE2E6u << "Remove" << download;
        // Request 9 has no row. Its update must neither touch the row of request 1 nor add one,
        // which the row count in rowTexts confirms.
        QTest::newRow("other request's events")
            << Events{{added(1, 1), update(9, 1, 2)}} << ""
            << "Pending" << -2.0 << 0xE88Eu << "Cancel" << download;
    }
    void rowTexts() {
        QFETCH(Events, events);
        QFETCH(QString, trailing);
        QFETCH(QString, subtitle);
        QFETCH(double, progress);
        QFETCH(uint, icon);
        QFETCH(QString, button);
        QFETCH(QString, title);
        PageFixture fixture;
        for (const InflightNotification &event : events.list)
            fixture.send(event);
        QCOMPARE(fixture.model()->rowCount(), 1);
        QCOMPARE(fixture.text(0, TransfersModel::TitleRole), title);
        QCOMPARE(fixture.text(0, TransfersModel::TrailingTextRole), trailing);
        QCOMPARE(fixture.text(0, TransfersModel::SubtitleRole), subtitle);
        const QVariant bar = fixture.model()->index(0).data(TransfersModel::ProgressRole);
        // The limit of -1.5 separates the table's -2, where no value is expected, from the model's
        // -1, which is compared like any other progress.
        if (progress < -1.5)
            QVERIFY(!bar.isValid());
        else
            QCOMPARE(bar.toDouble(), progress);
        QCOMPARE(fixture.model()->index(0).data(TransfersModel::IconRole).toUInt(), icon);
        QCOMPARE(fixture.text(0, TransfersModel::ButtonTooltipRole), button);
        // Painting every state works, busy bar included.
        QVERIFY(!fixture.page->grab().isNull());
    }

    // Newer requests go on top: after request 10 of transfer 1 and request 20 of transfer 2, the
    // order is 20, 10. A second run of transfer 1 as request 11 drops request 10 and comes first,
    // giving 11, 20.
    void rowsComeAndGo() {
        PageFixture fixture;
        QVERIFY(fixture.emptyText()->isVisible());
        QCOMPARE(fixture.emptyText()->text(), QStringLiteral("No active file transfers"));
        fixture.send(added(1, 10));
        QVERIFY(!fixture.emptyText()->isVisible());
        fixture.send(added(2, 20));
        QCOMPARE(fixture.requests(), (QList<qulonglong>{20, 10}));
        // A new run of a transfer replaces its row.
        fixture.send(added(1, 11));
        QCOMPARE(fixture.requests(), (QList<qulonglong>{11, 20}));
        // The row of request 10 still counts until its animation ends, although requests() has
        // already left it out. For a moment there are three rows.
        QTRY_COMPARE(fixture.model()->rowCount(), 2);

        // "Remove" takes a failed row out at once.
        fixture.send(failed(20, TransferError_FileMissing{}));
        // Row 1 is request 20, since request 11 went on top. Waiting for the count of 2 above
        // makes sure that no leaving row shifts the index.
        fixture.pressButton(1);
        QCOMPARE(fixture.requests(), (QList<qulonglong>{11}));
        // A finished row leaves by itself (the user model's timer, as the
        // transfer stream starts it).
        fixture.send(finished(11));
        // The finished event only changes what the row shows. The removal is started by this call,
        // so both are needed before the row can go.
        fixture.user.user().transferDone(11);
        QTRY_COMPARE(fixture.model()->rowCount(), 0);
        QVERIFY(fixture.emptyText()->isVisible());
    }

    void leavingRowKeepsItsLastState() {
        PageFixture fixture;
        // Longer than the fixture's 10 ms, so that the row is surely still leaving when the checks
        // right after the removal run.
        fixture.model()->setAnimationDuration(std::chrono::milliseconds(200));
        fixture.send(added(1, 1));
        fixture.send(update(1, 1, 4));
        fixture.user.user().removeTransfer(1);
        QCOMPARE(fixture.model()->rowCount(), 1);
        QVERIFY(fixture.model()->isLeaving(0));
        // The request is already gone from the user model, yet the row still shows 1 of 4 as "25%"
        // until its animation is over.
        QCOMPARE(fixture.text(0, TransfersModel::TrailingTextRole), QStringLiteral("25%"));
        // The text shows as soon as the list is empty.
        QVERIFY(fixture.emptyText()->isVisible());
        QTRY_COMPARE(fixture.model()->rowCount(), 0);
    }

    void pendingCancelRemovesAfterTheAnswer() {
        PageFixture fixture;
        fixture.send(added(1, 1));
        // Holds the account's answer back, so the time between press and reply can be looked at:
        // the call has been made, but the row is still listed.
        auto answer = fixture.user.account->hold<bool>("cancelTransfer");
        fixture.pressButton(0);
        QCOMPARE(fixture.user.account->callsTo("cancelTransfer").size(), size_t(1));
        QCOMPARE(fixture.requests(), (QList<qulonglong>{1}));
        // A promise must be given its result before it is finished. Only then does the waiting
        // cancel complete and the row leave.
        answer->addResult(true);
        answer->finish();
        QTRY_COMPARE(fixture.requests(), QList<qulonglong>{});
    }

    // For a pending request the row waits for the account's answer, and a refusal leaves it in
    // place with one error toast. Once the update to 1 of 2 has made it a running download, the
    // press sends a second call and the row stays without waiting.
    void refusedCancelKeepsThePendingRow() {
        PageFixture fixture;
        fixture.send(added(1, 1));
        fixture.user.account->fail("cancelTransfer",
                                   CoreLibError(QStringLiteral("no such transfer")));
        fixture.pressButton(0);
        QTRY_COMPARE(fixture.toasts.errors.size(), 1);
        QCOMPARE(fixture.requests(), (QList<qulonglong>{1}));

        // A running download's cancel is not awaited: the row stays either way.
        fixture.send(update(1, 1, 2));
        fixture.pressButton(0);
        QCOMPARE(fixture.user.account->callsTo("cancelTransfer").size(), size_t(2));
        QCOMPARE(fixture.requests(), (QList<qulonglong>{1}));
    }

    // --- release notes -----------------------------------------------------

    void releaseNotes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // An empty value here also steers the test: releaseNotes then checks the error view and
        // returns before it looks for the text.
        QTest::addColumn<QString>("notes"); // empty: the failure view
        QTest::addColumn<QString>("failure");
        // Only the white space at the two ends is removed. The line break inside and the tags
        // stay, as the notes are plain text.
        QTest::newRow("200") << 200 << QByteArray("\n  <b>Fixes</b>\n- faster sync  \n")
                             << "<b>Fixes</b>\n- faster sync"
                             << "";
        QTest::newRow("404") << 404 << QByteArray("missing") << ""
                             << "network error, status 404";
        // A successful answer with nothing but white space counts as a failure. It has no error
        // text of its own, so the expected text is the general headline.
        QTest::newRow("blank") << 200 << QByteArray(" \n ") << ""
                               << "Failed to load release notes";
    }
    void releaseNotes() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, notes);
        QFETCH(QString, failure);
        tvmtest::LoopbackHttpServer server;
        server.status = status;
        server.body = body;
        ReleaseNotesView view(server.url().resolved(QUrl(QStringLiteral("/notes.txt"))),
                              QStringLiteral("1.2.0"));
        // The view starts loading when it is built, but the reply needs the event loop, which
        // first runs in wait(). The spy therefore cannot miss the signal, and the loading widget
        // is still there to be found.
        QSignalSpy loaded(&view, &ReleaseNotesView::loaded);
        QVERIFY(view.findChild<QWidget *>(QStringLiteral("release-notes-loading")));
        QVERIFY(loaded.wait(10000));
        // The view must fetch the notes exactly once, with a plain GET, even when the answer is an
        // error.
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(server.requests[0].method, QByteArray("GET"));
        if (notes.isEmpty()) {
            auto *error = tvmtest::byKey<QWidget>(&view, QStringLiteral("release-notes-error"));
            const QStringList shown = [error] {
                QStringList texts;
                for (QLabel *label : error->findChildren<QLabel *>())
                    texts << label->text();
                return texts;
            }();
            QVERIFY2(shown.contains(failure), qPrintable(shown.join(u'|')));
            QVERIFY(shown.contains(QStringLiteral("Failed to load release notes")));
            return;
        }
        auto *text = tvmtest::byKey<QLabel>(&view, QStringLiteral("release-notes-text"));
        QCOMPARE(text->text(), notes);
        // With the plain text format, a "<b>" in the fetched notes is shown as typed and never
        // interpreted as markup.
        QCOMPARE(text->textFormat(), Qt::PlainText);
        QCOMPARE(tvmtest::byKey<QLabel>(&view, QStringLiteral("release-notes-version"))->text(),
                 QStringLiteral("1.2.0"));
    }

    // An address with another scheme than HTTP is turned down while the view is built: without any
    // run of the event loop, it is no longer loading and already shows the error.
    void releaseNotesFetchOnlyHttp() {
        ReleaseNotesView view(QUrl(QStringLiteral("file:///etc/hostname")),
                              QStringLiteral("1.2.0"));
        QVERIFY(!view.isLoading());
        QVERIFY(view.findChild<QWidget *>(QStringLiteral("release-notes-error")));
    }

    // --- software update panel ----------------------------------------------

    void updateFlowUpToDateOrFailed() {
        FlowFixture fixture;
        QWidget window;
        auto *failing = fixture.make(&window);
        QTRY_VERIFY(failing->findChild<QWidget *>(QStringLiteral("update-check-error")));
        QVERIFY(labelsUnder(failing).contains(QStringLiteral("no update feed")));

        // Only the platform is filled in, and updateAvailable is left as it starts. The panel then
        // reports the latest version and offers no download.
        UpdateStatus latest;
        latest.platform = QStringLiteral("linux");
        fixture.answer = latest;
        auto *flow = fixture.make(&window);
        // check() is null until the answer has been delivered, so it is polled before the widgets
        // that depend on it are looked up.
        QTRY_VERIFY(flow->check());
        QVERIFY(flow->findChild<QWidget *>(QStringLiteral("latest-version-installed")));
        QVERIFY(!flow->findChild<QWidget *>(QStringLiteral("download-update")));
    }

    void updateFlowNewVersionAndItsNotes() {
        FlowFixture fixture;
        fixture.answer = newerBuild(QUrl(QStringLiteral("https://example.org/i.deb")), QString());
        QWidget window;
        auto *flow = fixture.make(&window);
        QTRY_VERIFY(flow->check());
        QVERIFY(flow->findChild<QWidget *>(QStringLiteral("new-version-available")));
        QVERIFY(flow->findChild<QAbstractButton *>(QStringLiteral("download-update")));
        // The notes address and the version both come from newerBuild, and both must reach the
        // opener. Nothing is downloaded in this test; the button is only checked to be there.
        tvmtest::byKey<QAbstractButton>(flow, QStringLiteral("whats-changed"))->click();
        QCOMPARE(fixture.notesOpened.size(), 1);
        QCOMPARE(fixture.notesOpened[0].first,
                 QUrl(QStringLiteral("https://example.org/notes/1.2.3")));
        QCOMPARE(fixture.notesOpened[0].second, QStringLiteral("1.2.3"));
    }

    void updateFlowDigestMismatchShowsTheError() {
        tvmtest::LoopbackHttpServer server;
        // Nine bytes, the same as the size in newerBuild, so the length agrees and it is the
        // digest that does not match.
        server.body = "installer";
        FlowFixture fixture;
        fixture.answer = newerBuild(server.url().resolved(QUrl(QStringLiteral("/i.deb"))),
                                    QString(64, QLatin1Char('0')));
        QWidget window;
        auto *flow = fixture.make(&window);
        QTRY_VERIFY(flow->check());
        tvmtest::byKey<QAbstractButton>(flow, QStringLiteral("download-update"))->click();
        QTRY_VERIFY(flow->findChild<QWidget *>(QStringLiteral("download-error")));
        const QStringList shown =
            labelsUnder(flow->findChild<QWidget *>(QStringLiteral("download-error")));
        QVERIFY2(shown.join(u' ').contains(QStringLiteral("integrity check failed")),
                 qPrintable(shown.join(u'|')));
        // After the failed check no installer is kept, so nothing is left that could be opened.
        QVERIFY(!flow->check()->installer());
    }

    void updateFlowCancelledDownloadOffersItAgain() {
        tvmtest::LoopbackHttpServer server;
        // The server takes the request but never replies. The download therefore stays in progress
        // until the test cancels it.
        server.answer = false;
        FlowFixture fixture;
        fixture.answer = newerBuild(server.url().resolved(QUrl(QStringLiteral("/i.deb"))),
                                    QString(64, QLatin1Char('0')));
        QWidget window;
        auto *flow = fixture.make(&window);
        QTRY_VERIFY(flow->check());
        tvmtest::byKey<QAbstractButton>(flow, QStringLiteral("download-update"))->click();
        // Waits until the request has reached the server, so the cancel meets a download that is
        // really under way and not one about to start.
        QTRY_COMPARE(server.requests.size(), 1);
        tvmtest::byKey<QAbstractButton>(flow, QStringLiteral("cancel-download"))->click();
        QTRY_VERIFY(!flow->check()->isDownloading());
        // Cancelling is no error: the panel returns to offering the download and shows no error
        // view.
        QVERIFY(flow->findChild<QAbstractButton *>(QStringLiteral("download-update")));
        QVERIFY(!flow->findChild<QWidget *>(QStringLiteral("download-error")));
    }

    // Both events are sent before the page exists, so it cannot have heard them and must take its
    // rows from the user model when it is built. The order is the usual one, newest first, with
    // request 2 in row 0. The page also enters itself in the shared list states under its key.
    void pageBuiltLateShowsTheRunningRequests() {
        usertest::UserFixture user;
        user.user().messages().onFileTransferEvent(added(1, 1));
        user.user().messages().onFileTransferEvent(added(2, 2));
        TransfersPage page(user.user(), user.lists);
        QCOMPARE(page.model()->rowCount(), 2);
        QCOMPARE(page.model()->index(0).data(TransfersModel::RequestIdRole).toULongLong(), 2ull);
        QCOMPARE(user.lists.state(ListKey::transfersProgressList), &page);
    }
};

TVM_TEST_MAIN(MessagesTest)

} // namespace tst_messages
#include "tst_messages.moc"
