// The signed-in account's folders, system messages and their counts, running
// transfers, and the messages that the application writes itself.
#include "FakeMessageAccount.h"
#include "ModelTestSupport.h"

#include "corelib_abi.h"
#include "fakes/FakeClock.h"
#include "l10n/AppLocalizations.h"
#include "l10n/lookupAppLocalizations.h"
#include "model/ListKeyRegistry.h"
#include "model/MessageBuilder.h"
#include "model/errors/NoDefaultSummary.h"
#include "model/user/MessageManager.h"
#include "model/user/UserFolders.h"

#include <QSignalSpy>
#include <QTest>

#include "TestEntries.h"

namespace tst_user_messages {

using tvmtest::failureOf;
using tvmtest::finish;

namespace {

// The id is a version 5 UUID derived from the name alone, so two calls with the same name give the
// same id and different names give different ones. The edit tests rely on this, as folders are
// matched by id.
Summary folder(const char *name, uint64_t flags) {
    Summary summary;
    summary.id = QUuid::createUuidV5(QUuid(), QByteArray(name));
    summary.name = QString::fromLatin1(name);
    summary.flags = flags;
    return summary;
}

QStringList namesOf(const QList<Summary> &folders) {
    QStringList names;
    for (const Summary &summary : folders)
        names << summary.name;
    return names;
}

// Gives an absent folder a readable name, so a failed comparison prints "none" rather than an
// opaque optional.
QString nameOf(const std::optional<Summary> &summary) {
    return summary ? summary->name : QStringLiteral("none");
}

SysMessage message(const QString &title, bool isRead = false) {
    SysMessage built;
    built.created = QStringLiteral("2024-01-01T00:00:00.000Z");
    built.title = title;
    built.isRead = isRead;
    return built;
}

// The URL fills both fields, so the expected texts hold whichever of the two is read.
Origin server(const QString &url) {
    return Origin{url, url};
}

RemoteResult failed(const QString &url, const QString &error) {
    return RemoteResult{server(url), RemoteResultValue(RemoteResultValue_Err{error})};
}

RemoteResult synced(const QString &url) {
    return RemoteResult{server(url), RemoteResultValue(RemoteResultValue_Ok{})};
}

// The transfers page's list: records "+index" for a row animated in and
// "-index" for one animated out, in order.
struct RecordingList : AnimatedListState {
    QStringList steps;
    void addItem(int index) override { steps << QStringLiteral("+%1").arg(index); }
    void removeItem(int index) override { steps << QStringLiteral("-%1").arg(index); }
};

// A message manager over an in-memory account, with the transfers page's
// list mounted.
struct Messages {
    FakeMessageAccount account;
    ListKeyRegistry lists;
    RecordingList page;
    // Declared last because it is built from account and lists, which must exist first. Members
    // are destroyed in reverse order, so the manager also goes before what it refers to.
    MessageManager manager{account, lists};

    // The manager gets only the registry and reaches the page through its key. Without this
    // attachment, page.steps would stay empty.
    Messages() { lists.attach(ListKey::transfersProgressList, &page); }

    // The streams that the manager opened.
    FakeCoreStream<SysMessageCount> &counts() {
        return account.feed<SysMessageCount>(QStringLiteral("startSystemMessages"));
    }
    FakeCoreStream<InflightNotification> &transfers() {
        return account.feed<InflightNotification>(QStringLiteral("startPollingTransfers"));
    }
};

} // namespace

// Tests share nothing but the default locale set in initTestCase; each builds its own objects, so
// they can run alone or in another order.
class UserMessagesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Keeps formatting that goes through the default QLocale independent of the machine's
    // settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English)); }

    // Flags are bits: 1 is default, 4 archive, 8 authenticator, 16 contact and 128 no-sync.
    // Archive, authenticator and contact folders are left out of userManaged, even with the
    // default bit: 5 is 4 + 1, so "Archived default" is excluded, while 129 keeps "Default" in.
    void specialFoldersAreFoundByTheirFlags() {
        UserFolders folders({
            folder("Default", 1 | 128),    // default and no-sync: user-managed
            folder("Archive", 4),          // the first archive wins
            folder("Old archive", 4),      //
            folder("Contacts", 16),        //
            folder("Authenticator", 8),    //
            folder("Archived default", 5), // archive and default: not user-managed
            folder("Work", 0),             //
        });
        QCOMPARE(nameOf(folders.archive()), QStringLiteral("Archive"));
        QCOMPARE(nameOf(folders.contact()), QStringLiteral("Contacts"));
        QCOMPARE(nameOf(folders.authenticator()), QStringLiteral("Authenticator"));
        QCOMPARE(folders.findDefaultSummary().name, QStringLiteral("Default"));
        QCOMPARE(namesOf(folders.userManaged()), (QStringList{"Default", "Work"}));

        // Replacing the list must replace every lookup's answer. The archive now has flags 6,
        // which still contains bit 4, so only Work is user-managed; the contacts folder is gone,
        // and no folder carries the default bit.
        folders.setFolders({folder("Work", 0), folder("Archive", 6)});
        QCOMPARE(namesOf(folders.userManaged()), (QStringList{"Work"}));
        QCOMPARE(nameOf(folders.contact()), QStringLiteral("none"));
        try {
            // A missing default is an exception, not an empty optional as with the other lookups,
            // so callers must be ready for the throw. QFAIL is reached only if none comes.
            folders.findDefaultSummary();
            QFAIL("a list without a default folder answered one");
        } catch (const NoDefaultSummary &e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("could not locate a default vault summary"));
        }
    }

    void folderEditsMatchByIdAndAlwaysNotify() {
        const Summary work = folder("Work", 1);
        const Summary home = folder("Home", 0);
        UserFolders folders({work, home});
        // Selected before the spy is attached, so the count below covers the edits alone.
        folders.setSelected(home);
        QSignalSpy spy(&folders, &Notifier::changed);

        Summary renamed = home;
        renamed.name = QStringLiteral("House");
        Summary stale = home; // an older copy still names the same folder
        stale.name = QStringLiteral("Before");
        // The stale copy's name matches nothing in the list, but its id does. The replacement
        // takes the old folder's position, so the order stays Work, House.
        QCOMPARE(folders.updateFolderSummary(stale, renamed).name, QStringLiteral("House"));
        QCOMPARE(namesOf(folders.list()), (QStringList{"Work", "House"}));

        const Summary unknown = folder("Unknown", 0);
        // For a folder that is not listed, the replacement is still returned but is not added, as
        // the list check after the next removal shows.
        QCOMPARE(folders.updateFolderSummary(unknown, folder("New", 0)).name,
                 QStringLiteral("New"));
        folders.removeFolder(unknown);
        QCOMPARE(namesOf(folders.list()), (QStringList{"Work", "House"}));

        // home still says "Home" while the list holds "House"; the shared id is enough to remove
        // it.
        folders.removeFolder(home);
        folders.addFolder(folder("Travel", 0));
        QCOMPARE(namesOf(folders.list()), (QStringList{"Work", "Travel"}));
        // Five edits give five signals: two updates, two removals and one addition. The update and
        // the removal of the unknown folder count as well, although they changed nothing.
        QCOMPARE(spy.count(), 5);
        // The selection stays until navigation or a sync changes it.
        QCOMPARE(nameOf(folders.selected()), QStringLiteral("Home"));
        // Changing the selection sends no signal of its own, so the count stays at five. A view
        // that follows the selection cannot rely on changed here.
        folders.setSelected(std::nullopt);
        QCOMPARE(spy.count(), 5);
    }

    // Follows the manager's list against the calls that reach the account: an insert is followed
    // by a load of the stored messages, while a delete edits the list in place.
    void messageOperationsKeepTheListInStep() {
        Messages messages;
        SystemMessagesNotifier &list = messages.manager.systemMessages();
        QSignalSpy spy(&list, &Notifier::changed);
        QSignalSpy countSpy(&messages.manager.count(), &Notifier::changed);

        finish(messages.manager.insertMessage("urn:a", message("A")));
        finish(messages.manager.insertMessage("urn:b", message("B")));
        // Each insert completes its load before the task finishes, so the list can be read right
        // after finish returns.
        QCOMPARE(messages.account.messageCalls,
                 (QStringList{"insert urn:a", "load", "insert urn:b", "load"}));
        QCOMPARE(list.messages().size(), 2);

        finish(messages.manager.markMessageRead("urn:b"));
        QVERIFY(list.messages().at(1).second.isRead);

        // One delete drops every entry under the key, without a reload.
        messages.account.stored.emplace_back("urn:a", message("A again"));
        // The extra entry was put straight into the account's storage, behind the manager's back,
        // so the list sees it only after this load and grows from two to three.
        finish(messages.manager.loadMessages());
        QCOMPARE(list.messages().size(), 3);
        messages.account.messageCalls.clear();
        // Two of the three entries share the key urn:a, so one call takes the list from three to
        // one.
        finish(messages.manager.deleteMessage("urn:a"));
        QCOMPARE(messages.account.messageCalls, QStringList{"delete urn:a"});
        QCOMPARE(list.messages().size(), 1);
        QCOMPARE(list.messages().first().first, QStringLiteral("urn:b"));

        // A failed call leaves the list as it was.
        messages.account.fail = true;
        // Counted here so that only signals sent during the failing calls can make a difference.
        const int before = spy.count();
        // The account's error travels through the manager to the caller. The list must be changed
        // only after the account call has succeeded, or it would lose messages that are still
        // stored.
        QCOMPARE(failureOf(messages.manager.clearMessages()), QStringLiteral("account is locked"));
        QCOMPARE(failureOf(messages.manager.deleteMessage("urn:b")),
                 QStringLiteral("account is locked"));
        QCOMPARE(list.messages().size(), 1);
        QCOMPARE(spy.count(), before);

        messages.account.fail = false;
        finish(messages.manager.clearMessages());
        QVERIFY(list.messages().isEmpty());
        // The counts follow the core library's stream alone.
        QCOMPARE(countSpy.count(), 0);
    }

    // Three events arrive while listening and give three signals; a fourth, sent after
    // stopListening, must change nothing.
    void countsFollowTheStreamUntilSignOut() {
        Messages messages;
        MessagesCountNotifier &count = messages.manager.count();
        QSignalSpy spy(&count, &Notifier::changed);
        QVERIFY(!count.hasMessages());

        messages.manager.startListening();
        messages.counts().event(SysMessageCount{1, 1, 0, 0, 1}); // buffered until listened
        // The first event is delivered later, from the event loop, so the test has to wait for it.
        // Once the stream is being listened to, the following events arrive within the call and
        // plain comparisons do.
        QTRY_COMPARE(spy.count(), 1);
        QVERIFY(count.hasMessages());
        // An event of zeros still notifies, since the view must learn that there is nothing left
        // to show.
        messages.counts().event(SysMessageCount{0, 0, 0, 0, 0});
        QCOMPARE(spy.count(), 2);
        QVERIFY(!count.hasMessages());
        messages.counts().event(SysMessageCount{2, 0, 0, 0, 0});
        QCOMPARE(count.current().total, 2u);

        messages.manager.startTransfers();
        QVERIFY(messages.counts().listening() && messages.transfers().listening());
        // The two streams were opened by separate calls, but this one call ends both.
        messages.manager.stopListening();
        QVERIFY(!messages.counts().listening() && !messages.transfers().listening());
        // Dropped, because nobody listens: the total stays at the 2 of the last event heard and
        // the signal count at 3.
        messages.counts().event(SysMessageCount{5, 5, 5, 0, 0});
        QCOMPARE(count.current().total, 2u);
        QCOMPARE(spy.count(), 3);
    }

    // Each row is a small script of events separated by spaces. An added transfer is written
    // add:transfer:request, a failure error:request:reason, and the others kind:request. The
    // numbers in the rows column are request ids, not transfer ids.
    void transferEvents_data() {
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("rows");       // request ids, top first
        QTest::addColumn<QString>("animations"); // "+index" in, "-index" out
        QTest::addColumn<int>("notifications");
        QTest::addColumn<QString>("heard"); // what row 1's listener heard

        QTest::newRow("new transfers go on top") << "add:10:1 add:11:2"
                                                 << "2 1"
                                                 << "+0 +0" << 2 << "";
        // Transfer 10 runs again as request 3. Its old row, request 1, has been pushed down to
        // index 1 by request 2, so it leaves as -1 before the new row enters as +0, leaving "3 2".
        // The removal and the insertion each notify, which makes four signals with the first two
        // additions.
        QTest::newRow("a new run replaces the transfer's rows") << "add:10:1 add:11:2 add:10:3"
                                                                << "3 2"
                                                                << "+0 +0 -1 +0" << 4 << "";
        // The single signal is from the addition. Progress reaches only the row's own listener, so
        // the whole list is not rebuilt for each step; update:9 matches no row and is dropped.
        QTest::newRow("progress goes to the row without notifying")
            << "add:10:1 update:1 retry:1 update:9"
            << "1"
            << "+0" << 1 << "update retry";
        // Request 1 sits under request 2, hence -1. The row goes without passing the error on, so
        // its listener hears nothing.
        QTest::newRow("an aborted run leaves at once") << "add:10:1 add:11:2 error:1:aborted"
                                                       << "2"
                                                       << "+0 +0 -1" << 3 << "";
        // The same error type as an aborted run, told apart by its reason: here the row stays and
        // its listener hears the error.
        QTest::newRow("a run cancelled by the person stays") << "add:10:1 error:1:userCanceled"
                                                             << "1"
                                                             << "+0" << 1 << "error";
        QTest::newRow("a moved file that is gone leaves at once") << "add:10:1 error:1:movedMissing"
                                                                  << ""
                                                                  << "+0 -0" << 2 << "";
        QTest::newRow("exhausted retries stay") << "add:10:1 error:1:retryExhausted"
                                                << "1"
                                                << "+0" << 1 << "error";
        // No row is made for a run that was never added, and neither the list nor the page is
        // touched.
        QTest::newRow("events of unknown runs are dropped") << "update:7 error:7:aborted done:7"
                                                            << ""
                                                            << "" << 0 << "";
    }

    // Feeds the events straight to onFileTransferEvent rather than through a stream, so each one
    // has taken effect when the call returns and nothing needs waiting for.
    void transferEvents() {
        QFETCH(QString, events);
        QFETCH(QString, rows);
        QFETCH(QString, animations);
        QFETCH(int, notifications);
        QFETCH(QString, heard);

        Messages messages;
        ProgressMessagesNotifier &progress = messages.manager.progress();
        QSignalSpy spy(&progress, &Notifier::changed);
        QStringList heardEvents;
        QObject listener;

        for (const QString &event : events.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList parts = event.split(QLatin1Char(':'));
            const QString kind = parts.at(0);
            // Only add carries a transfer id ahead of the request id: add:10:1 takes part 2 and
            // gives 1, while update:9 takes part 1 and gives 9.
            const uint64_t requestId =
                parts.value(kind == QLatin1String("add") ? 2 : 1).toULongLong();
            InflightNotification notification;
            if (kind == QLatin1String("add")) {
                notification = InflightNotification_TransferAdded{
                    parts.at(1).toULongLong(), requestId, "https://sync.example", "file.txt",
                    TransferOperation(TransferOperation_Upload{})};
            } else if (kind == QLatin1String("update")) {
                // This and the later kinds send 0 as transfer id, although the rows were added
                // with 10 or 11. A row must therefore be found by its request id alone.
                notification = InflightNotification_TransferUpdate{0, requestId, 5, 10};
            } else if (kind == QLatin1String("retry")) {
                notification = InflightNotification_TransferRetry{0, requestId, 1, 3};
            } else if (kind == QLatin1String("done")) {
                notification = InflightNotification_TransferDone{0, requestId};
            } else {
                const QString reason = parts.at(2);
                // The starting value serves the reason retryExhausted, which has no branch below.
                TransferError error = TransferError_RetryExhausted{};
                if (reason == QLatin1String("aborted"))
                    error = TransferError_Canceled{CancelReason::aborted};
                else if (reason == QLatin1String("userCanceled"))
                    error = TransferError_Canceled{CancelReason::userCanceled};
                else if (reason == QLatin1String("movedMissing"))
                    error = TransferError_MovedMissing{};
                notification = InflightNotification_TransferError{0, requestId, error};
            }
            messages.manager.onFileTransferEvent(notification);
            // The row has to exist before it can be listened to. A new row goes on top, so request
            // 1 is first() at this moment, and its own addition is already past and is not heard.
            if (kind == QLatin1String("add") && requestId == 1) {
                progress.transfers().first()->listen(
                    &listener, [&heardEvents](const InflightNotification &heardEvent) {
                        // Indexed by the variant's alternative, so the names must stay in the
                        // order in which InflightNotification declares its alternatives.
                        static const char *names[] = {"added", "update", "retry", "error", "done"};
                        heardEvents << QString::fromLatin1(names[heardEvent.index()]);
                    });
            }
        }

        QStringList remaining;
        for (const auto &row : progress.transfers())
            remaining << QString::number(row->requestId());
        QCOMPARE(remaining.join(QLatin1Char(' ')), rows);
        QCOMPARE(messages.page.steps.join(QLatin1Char(' ')), animations);
        QCOMPARE(spy.count(), notifications);
        QCOMPARE(heardEvents.join(QLatin1Char(' ')), heard);
    }

    // A finished row stays visible for a moment before it leaves. This test goes through the real
    // transfer stream and a timer, so it waits where transferEvents does not.
    void finishedTransfersLeaveAfterADelay() {
        Messages messages;
        // Set before the done event and kept short, well within the time that QTRY_COMPARE waits
        // by default.
        messages.manager.setTransferDoneDelay(std::chrono::milliseconds(20));
        messages.manager.startTransfers();
        messages.transfers().event(InflightNotification_TransferAdded{
            10, 1, "https://sync.example", "a.txt", TransferOperation(TransferOperation_Delete{})});
        messages.transfers().event(InflightNotification_TransferAdded{
            11, 2, "https://sync.example", "b.txt", TransferOperation(TransferOperation_Delete{})});
        // Events sent before the stream is listened to are buffered, so both rows appear only once
        // the event loop has run.
        QTRY_COMPARE(messages.manager.progress().transfers().size(), 2);
        messages.transfers().event(InflightNotification_TransferDone{10, 1});
        // Checked without running the event loop, so the delay cannot have ended yet: the done
        // event alone must not remove the row.
        QCOMPARE(messages.manager.progress().transfers().size(), 2); // not yet
        QTRY_COMPARE(messages.manager.progress().transfers().size(), 1);
        QCOMPARE(messages.manager.progress().transfers().first()->requestId(), 2u);
        // Request 1 was added first and pushed to index 1 by request 2, so its removal is recorded
        // as -1.
        QCOMPARE(messages.page.steps, (QStringList{"+0", "+0", "-1"}));
    }

    // The characters U+2068 and U+2069 around the server isolate its text direction, so a URL
    // keeps its order inside a right-to-left sentence. They are part of the title and must be
    // matched exactly.
    void transferTitles_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qulonglong>("bytes");
        QTest::addColumn<QString>("title");

        const QString url = QStringLiteral("https://sync.example");
        QTest::newRow("upload") << "upload"
                                << "notes.md" << 0ull
                                << "Upload notes.md to \u2068https://sync.example\u2069";
        // Sizes use decimal units: 1500000 bytes read as 1.5 MB, and 1000 bytes further down as 1
        // kB. A size of 0 leaves out the brackets altogether, as in the row above.
        QTest::newRow("upload with its size")
            << "upload"
            << "notes.md" << 1500000ull
            << "Upload notes.md to \u2068https://sync.example\u2069 (1.5 MB)";
        // The file name report.pdf keeps its first eight characters, report.p, without an
        // ellipsis.
        QTest::newRow("download of 9 characters is cut to 8")
            << "download"
            << "report.pdf" << 0ull << "Download report.p from \u2068https://sync.example\u2069";
        QTest::newRow("download with its size")
            << "download"
            << "a.txt" << 1000ull << "Download a.txt from \u2068https://sync.example\u2069 (1 kB)";
        // The destination is cut to eight characters as well, so 0123456789abcdef becomes
        // 01234567; the shorter abc in the next row is left whole.
        QTest::newRow("move to a long destination")
            << "move:0123456789abcdef"
            << "a.txt" << 0ull << "Move a.txt to 01234567 on \u2068https://sync.example\u2069";
        QTest::newRow("move to a short destination")
            << "move:abc"
            << "a.txt" << 0ull << "Move a.txt to abc on \u2068https://sync.example\u2069";
        QTest::newRow("delete ignores the size")
            << "delete"
            << "a.txt" << 99ull << "Delete a.txt on \u2068https://sync.example\u2069";
    }

    void transferTitles() {
        QFETCH(QString, operation);
        QFETCH(QString, name);
        QFETCH(qulonglong, bytes);
        QFETCH(QString, title);

        // Delete is the starting value and has no branch of its own. For a move, the text after
        // the five characters of "move:" is the destination.
        TransferOperation kind = TransferOperation_Delete{};
        if (operation == QLatin1String("upload"))
            kind = TransferOperation_Upload{};
        else if (operation == QLatin1String("download"))
            kind = TransferOperation_Download{};
        else if (operation.startsWith(QLatin1String("move:")))
            kind = TransferOperation_Move{operation.mid(5)};
        const ProgressMessageState row(10, 1, kind, name, QStringLiteral("https://sync.example"));
        const auto english = lookupAppLocalizations(QStringLiteral("en"));
        QCOMPARE(row.title(*english, bytes), title);
    }

    // Covers four cases at once: a failed, b synced, c is a server without a result, and d failed
    // but is not among the servers. Failures are written for a and d, and the servers without a
    // failure, b and c, have their messages deleted.
    void syncFailuresBecomeMessages() {
        Messages messages;
        FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 250), Qt::UTC));
        const auto english = lookupAppLocalizations(QStringLiteral("en"));
        // The builder gets a function that returns the texts. Its return type is spelled out
        // because a deduced one would drop the reference and return a copy.
        const MessageBuilder builder(clock, [&]() -> const AppLocalizations & { return *english; });
        const std::vector<Origin> servers{server("https://a.example"), server("https://b.example"),
                                          server("https://c.example")};
        SyncResult result;
        // The error is trimmed and put in sentence case, so this text has to end up as "Connection
        // refused".
        result.remotes = {failed("https://a.example", "  connection REFUSED \n"),
                          synced("https://b.example"), failed("https://d.example", "")};

        builder.onMaybeSyncError(messages.manager, result, servers);
        // onMaybeSyncError is not awaited here, so its work may go on after it returns. Six calls
        // are expected: an insert and a load for each of two failures, then two deletes.
        QTRY_COMPARE(messages.account.messageCalls.size(), 6);
        QCOMPARE(messages.account.messageCalls,
                 (QStringList{"insert urn:tvm:sync:https://a.example", "load",
                              "insert urn:tvm:sync:https://d.example", "load",
                              "delete urn:tvm:sync:https://b.example",
                              "delete urn:tvm:sync:https://c.example"}));
        // Refers into the account's storage, so these checks come before the second sync, whose
        // deletes remove entries from it.
        const SysMessage &written = messages.account.stored.at(0).second;
        QVERIFY(!written.id);
        QCOMPARE(written.created, QStringLiteral("2024-03-05T14:07:09.250Z"));
        QCOMPARE(written.title, QStringLiteral("Sync failed"));
        QCOMPARE(written.subTitle, QStringLiteral("https://a.example"));
        QCOMPARE(written.content, QStringLiteral("Connection refused"));
        QCOMPARE(written.priority, 80u);
        QVERIFY(!written.isRead);
        QVERIFY(written.level == SysMessageLevel::error);
        // The second entry is d's, whose error text was empty: the message is still written, with
        // empty content.
        QCOMPARE(messages.account.stored.at(1).second.content, QString());
        QCOMPARE(messages.manager.systemMessages().messages().size(), 2);

        // A later sync that succeeds everywhere clears every server's message.
        messages.account.messageCalls.clear();
        // No results means no failures, so each of the three servers gets a delete. Only a has a
        // message to lose, which takes the list from two to one.
        builder.onMaybeSyncError(messages.manager, SyncResult{}, servers);
        QTRY_COMPARE(messages.account.messageCalls.size(), 3);
        QCOMPARE(messages.manager.systemMessages().messages().size(), 1); // d is no server now
    }

    // Another device revoked this one: told as that state, in the person's
    // language and its own case, not as a failed sync.
    void aRevokedDeviceIsToldSoInItsLanguage() {
        Messages messages;
        FakeClock clock;
        const auto german = lookupAppLocalizations(QStringLiteral("de"));
        const MessageBuilder builder(clock, [&]() -> const AppLocalizations & { return *german; });
        SyncResult result;
        // The error is a code of the core library, not a text to show. The builder has to
        // recognise it and choose the wording itself.
        result.remotes = {failed("https://a.example", QStringLiteral(CORELIB_DEVICE_REVOKED))};
        builder.onMaybeSyncError(messages.manager, result, {server("https://a.example")});
        QTRY_COMPARE(messages.account.stored.size(), size_t(1));
        const SysMessage &written = messages.account.stored.at(0).second;
        QCOMPARE(written.title, german->deviceRevokedHere());
        QCOMPARE(written.content, german->deviceRevokedByOther());
        // Comparing with the catalogue alone would also pass if the lookup fell back to English;
        // the German word rules that out.
        QVERIFY(written.content.value_or(QString()).contains(QStringLiteral("Gerät")));
        // A warning, where an ordinary failed sync is written as an error.
        QVERIFY(written.level == SysMessageLevel::warn);
    }

    // A failed sync is told in the person's language, as the server page
    // words the same failure.
    void aFailedSyncIsToldInItsLanguage() {
        Messages messages;
        FakeClock clock;
        const auto japanese = lookupAppLocalizations(QStringLiteral("ja"));
        const MessageBuilder builder(clock,
                                     [&]() -> const AppLocalizations & { return *japanese; });
        SyncResult result;
        // Another code that is replaced by a translated text, here under the usual title for a
        // failed sync and at error level.
        result.remotes = {failed("https://a.example", QStringLiteral(CORELIB_SERVER_UNREACHABLE))};
        builder.onMaybeSyncError(messages.manager, result, {server("https://a.example")});
        QTRY_COMPARE(messages.account.stored.size(), size_t(1));
        const SysMessage &written = messages.account.stored.at(0).second;
        QCOMPARE(written.title, japanese->msgSyncFailedTitle());
        QCOMPARE(written.content, japanese->serverUnreachable());
        QVERIFY(written.level == SysMessageLevel::error);
    }

    // The message has one fixed key. An available update writes it, and a status without an update
    // deletes it, so an old notice does not remain after the update is installed.
    void softwareUpdateMessage() {
        Messages messages;
        FakeClock clock;
        const auto english = lookupAppLocalizations(QStringLiteral("en"));
        const MessageBuilder builder(clock, [&]() -> const AppLocalizations & { return *english; });
        UpdateStatus status;
        status.updateAvailable = true;
        status.version = QStringLiteral("1.4.0");

        finish(builder.softwareUpdate(messages.manager, status));
        QCOMPARE(messages.account.stored.size(), size_t(1));
        QCOMPARE(messages.account.stored.at(0).first, QStringLiteral("urn:tvm:software:update"));
        const SysMessage &written = messages.account.stored.at(0).second;
        // The time comes from the fake clock's starting value, as no other time was given to it.
        QCOMPARE(written.created, QStringLiteral("2024-01-01T12:00:00.000Z"));
        QCOMPARE(written.title, QStringLiteral("New app release"));
        QCOMPARE(written.subTitle, QStringLiteral("1.4.0"));
        QCOMPARE(written.content,
                 QStringLiteral("A new version of the app is ready to download and install."));
        QCOMPARE(written.priority, 100u);
        QVERIFY(written.level == SysMessageLevel::info);

        status.updateAvailable = false;
        // The same status object with only the flag changed: the version is still set, so the flag
        // alone decides that the message goes.
        finish(builder.softwareUpdate(messages.manager, status));
        QVERIFY(messages.account.stored.empty());
        QVERIFY(messages.manager.systemMessages().messages().isEmpty());

        // This task is awaited, so a failing account reaches the caller as an error, even when the
        // message is only being deleted.
        messages.account.fail = true;
        QCOMPARE(failureOf(builder.softwareUpdate(messages.manager, status)),
                 QStringLiteral("account is locked"));
    }
};

TVM_TEST_MAIN(UserMessagesTest)

} // namespace tst_user_messages
#include "tst_user_messages.moc"
