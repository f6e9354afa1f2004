// The signed-in user against the recording account fake: sign-in and
// sign-out, syncs and remote changes, folders, servers, transfers and the
// account's name.
#include "UserTestSupport.h"

#include "ffi/CoreLibError.h"
#include "ffi/api/types/ChangeNotification.h"
#include "model/preferences/AuthPreferences.h"
#include "model/preferences/PreferenceKeys.h"
#include "model/user/Authenticated.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "TestEntries.h"

namespace tst_user_model {

using namespace usertest;
using tvmtest::failureOf;
using tvmtest::finish;

namespace {

// The tests look preferences up under this address and compare user.address() with it, so it has
// to stay equal to the one in UserFixture::accountInfo().
const QString address = QStringLiteral("0xa11ce");
const QString serverA = QStringLiteral("file:///servers/a");
const QString serverB = QStringLiteral("file:///servers/b");

// The answer to a sign-in as the core library would give it. The tests build it again to compare
// the user with it field by field, so two calls have to give equal values: nothing random or taken
// from the clock belongs here.
SignInResponse response() {
    SignInResponse answer;
    answer.account = UserFixture::accountInfo();
    answer.folders = {defaultFolder, workFolder};
    answer.servers = {Origin{serverA, serverA}};
    TrustedDevice phone;
    phone.publicId = QStringLiteral("phone");
    answer.devices = {phone};
    // The tags stand out of alphabetical order on purpose of the login test: tagNames() is
    // expected to be work, home, so a sort along the way would show.
    answer.documentCount.tags = {TagCount{QStringLiteral("work"), 2},
                                 TagCount{QStringLiteral("home"), 1}};
    answer.documentCount.favorites = 4;
    answer.messageCount.total = 3;
    return answer;
}

// A merge outcome with the given number of changes and folder changes.
MergeOutcome merged(uint64_t changes,
                    tvm::OrderedMap<QUuid, std::vector<TrackedFolderChange>> folders = {}) {
    // The count and the tracked folders are set apart from each other, so a test can have zero
    // changes and still hand over tracked ones, as the sync without changes does.
    MergeOutcome outcome;
    outcome.changes = changes;
    outcome.tracked.folders = std::move(folders);
    return outcome;
}

// The address stays the same and the name varies, so a reload of this data reads as the same
// account under a new name.
AccountData accountData(const QString &name) {
    AccountData data;
    data.account = AccountInfo{address, name};
    return data;
}

// Signs the fixture's user in, every call answered at once.
User &signedIn(UserFixture &f) {
    // This goes to User::login itself and not through Authenticated, so no sign-in is published
    // and no automatic lock starts. The user returned belongs to the fixture and is valid as long
    // as the fixture holds it.
    finish(f.user().login(response()));
    return f.user();
}

} // namespace

// Each test builds its own UserFixture and steers the account fake by method name: answer() sets a
// reply, fail() an error, hold() leaves a call open until the test finishes it, and feed() gives
// the stream a call opened. What the user did is then read back from the recorded calls, whose
// order counts as much as their number. Tests that count calls clear the record first, so that
// sign-in is not counted with them.
class UserModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Text that follows the default locale would otherwise differ from one machine to the next.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English)); }

    void loginRunsItsStepsInOrderBeforeTheUserIsPublished() {
        UserFixture f;
        AuthPreferences auth(f.accountPreferences);
        Authenticated authenticated(auth);
        std::unique_ptr<User> made = f.make({defaultFolder});
        // Ownership moves into login() below, so the raw pointer is taken now to look at the user
        // while it is still signing in.
        User *user = made.get();

        // What each step finds done before it.
        QStringList steps;
        // An entry joins the signal's name to the account calls made up to then. "servers after "
        // with nothing behind it therefore means that the servers were set before the first
        // account call.
        const auto step = [&](const QString &name) {
            steps << name + QStringLiteral(" after ") + f.account->methods().join(',');
        };
        bool preferencesFirst = false;
        QObject::connect(&user->servers(), &Notifier::changed, [&] {
            // A store that has been called by the time the servers change shows that the
            // preferences came first.
            preferencesFirst = !f.store.calls.isEmpty();
            step(QStringLiteral("servers"));
        });
        QObject::connect(&user->devices(), &Notifier::changed,
                         [&] { step(QStringLiteral("devices")); });
        QObject::connect(user, &User::documentCountChanged,
                         [&] { step(QStringLiteral("counts")); });
        QObject::connect(&user->messages().count(), &Notifier::changed,
                         [&] { step(QStringLiteral("message count")); });
        QSignalSpy published(&authenticated, &Notifier::changed);

        // Holding this answer stops the login halfway, so the test can look at a user that is
        // filled in but not yet published.
        const auto loaded = f.account->hold<std::vector<std::pair<QString, SysMessage>>>(
            QStringLiteral("loadMessages"));
        // The login cannot end while the messages are held, so it is watched by a probe; finish()
        // would wait here for an answer the test has yet to give.
        const auto login = tvmtest::probe(authenticated.login(std::move(made), response()));
        // These two calls and no further ones: the transfer polling and the password offer wait
        // for the messages.
        QTRY_COMPARE(f.account->methods(), (QStringList{"startSystemMessages", "loadMessages"}));
        QVERIFY(preferencesFirst);
        // Nothing follows "after " in the four entries, so the user was filled from the response
        // alone, before the account was asked for anything.
        QCOMPARE(steps, (QStringList{"servers after ", "devices after ", "counts after ",
                                     "message count after "}));
        QCOMPARE(user->servers().list(), response().servers);
        QCOMPARE(user->devices().list(), response().devices);
        QCOMPARE(user->tagNames(), (QStringList{"work", "home"}));
        QCOMPARE(user->documentCount(), response().documentCount);
        QCOMPARE(user->messages().count().current().total, uint64_t(3));
        // Still signed out to every observer, and the lock not started.
        QVERIFY(authenticated.isNotSignedIn());
        QVERIFY(!auth.autoLock().isRunning());

        loaded->addResult(
            std::vector<std::pair<QString, SysMessage>>{{QStringLiteral("urn:a"), SysMessage{}}});
        loaded->finish();
        // With the messages answered, the remaining steps run and the login ends by itself.
        QTRY_VERIFY(login->done);
        QVERIFY2(!login->failed(), qPrintable(login->error));
        // Last, whether a password changed on another device waits here.
        QCOMPARE(f.account->methods(), (QStringList{"startSystemMessages", "loadMessages",
                                                    "startPollingTransfers", "passwordOffer"}));
        QCOMPARE(user->messages().systemMessages().messages().size(), 1);
        QVERIFY(auth.autoLock().isRunning());
        QCOMPARE(authenticated.user(), user);
        // One notification for the whole login: observers see nobody signed in, then a complete
        // user, with no state between.
        QCOMPARE(published.count(), 1);
        // The login started the lock, and the test stops it here so that it does not run on while
        // the locals are taken down.
        auth.autoLock().stop();
    }

    void aFailedLoginPublishesNothing() {
        UserFixture f;
        AuthPreferences auth(f.accountPreferences);
        Authenticated authenticated(auth);
        // The failure is put on the second account call. The system message stream is open by
        // then, so there is something to be cleaned up after the failed login.
        f.account->fail("loadMessages", CoreLibError(QStringLiteral("messages unavailable")));
        QCOMPARE(failureOf(authenticated.login(f.make(), response())),
                 QStringLiteral("messages unavailable"));
        QVERIFY(authenticated.isNotSignedIn());
        QVERIFY(!auth.autoLock().isRunning());
        // The streams it had opened went with the dropped user.
        QVERIFY(!f.account->feed<SysMessageCount>("startSystemMessages").listening());
    }

    void logoutCancelsEverySubscription() {
        UserFixture f;
        AuthPreferences auth(f.accountPreferences);
        Authenticated authenticated(auth);
        std::unique_ptr<User> made = f.make();
        // Authenticated takes the user over and deletes it after sign-out; a QPointer turns null
        // then, which the test waits for below.
        const QPointer<User> user = made.get();
        finish(authenticated.login(std::move(made), response()));
        // Listening without a server opens the first change feed and adding a server opens the
        // second, so feeds 0 and 1 are both there for the sign-out to cancel.
        user->listen();
        finish(user->addServer(serverB));
        QCOMPARE(f.account->callsTo("listen").size(), size_t(2));
        QVERIFY(f.account->feed<ChangeNotification>("listen", 0).listening());
        QVERIFY(f.account->feed<ChangeNotification>("listen", 1).listening());

        QSignalSpy changed(&authenticated, &Notifier::changed);
        finish(authenticated.logout());
        QVERIFY(authenticated.isNotSignedIn());
        QCOMPARE(changed.count(), 1);
        QVERIFY(!f.account->feed<SysMessageCount>("startSystemMessages").listening());
        QVERIFY(!f.account->feed<InflightNotification>("startPollingTransfers").listening());
        QVERIFY(!f.account->feed<ChangeNotification>("listen", 0).listening());
        QVERIFY(!f.account->feed<ChangeNotification>("listen", 1).listening());
        QTRY_VERIFY(!user); // deleted once the listeners had their turn
        auth.autoLock().stop();

        // A user whose login never got as far as the streams stops cleanly,
        // and signing out with nobody signed in only notifies.
        finish(f.make()->logout());
        finish(authenticated.logout());
        // The spy stood at 1 after the first sign-out. The user signed out on its own does not
        // touch this Authenticated, so the second count comes from the sign-out with nobody signed
        // in.
        QCOMPARE(changed.count(), 2);
    }

    void aFinishedTransferLeavesAfterTheDelayUnlessSignedOut() {
        UserFixture f;
        User &user = signedIn(f);
        FakeAnimatedListState page;
        // The animated list registers under the key of the transfers list, so the removal is
        // recorded here with the row it took place at.
        f.lists.attach(ListKey::transfersProgressList, &page);
        FakeCoreStream<InflightNotification> &transfers =
            f.account->feed<InflightNotification>("startPollingTransfers");
        // Sends a transfer's start and its end back to back under one id. The transfer can still
        // be seen in the list afterwards because a finished one stays for the delay.
        const auto run = [&](uint64_t requestId) {
            transfers.event(InflightNotification_TransferAdded{.transferId = requestId,
                                                               .requestId = requestId,
                                                               .url = serverA,
                                                               .name = QStringLiteral("f")});
            transfers.event(InflightNotification_TransferDone{requestId, requestId});
        };
        run(1);
        QTRY_COMPARE(user.messages().progress().transfers().size(), 1);
        QTRY_COMPARE(user.messages().progress().transfers().size(), 0);
        QCOMPARE(page.removed, QList<int>{0});

        run(2);
        QTRY_COMPARE(user.messages().progress().transfers().size(), 1);
        // Signing out comes while the second transfer is still waiting for its removal.
        finish(user.logout());
        QSignalSpy removed(&user.messages().progress(), &Notifier::changed);
        // wait() answers false when its time runs out, so this asserts that nothing changed for
        // 100 ms. It proves something only as long as the removal delay used here is shorter than
        // that.
        QVERIFY(!removed.wait(100));
        QCOMPARE(user.messages().progress().transfers().size(), 1);
    }

    // A sync without changes reloads neither folders nor counts, yet still
    // takes the account's name again and applies the tracked changes.
    void aSyncWithoutChangesStillAppliesTrackedChanges() {
        UserFixture f;
        User &user = signedIn(f);
        // The route ties the location to the all-secrets list; with the navigator placed there,
        // the sync finds that list to be the one on show.
        f.route(QStringLiteral("/all-secrets"), list_routes::allSecrets);
        f.navigator.currentLocation = QStringLiteral("/all-secrets");
        f.account->answer("loadDocuments", std::vector<Document>{doc("Alpha"), doc("Gone")});
        finish(user.documents().allSecrets().queryView(user));
        FakeAnimatedListState animated;
        // Attached after the first load, so that what it records comes from the sync alone.
        f.lists.attach(ListKey::allSecretsList, &animated);
        QSignalSpy renamed(&user.userName(), &UserName::renamed);

        // From here on the core library answers with Beta, the document the tracked creation below
        // refers to.
        f.account->answer("loadDocuments", std::vector<Document>{doc("Beta")});
        f.account->answer("loadAccountData", accountData(QStringLiteral("Alice on the road")));
        // The ids are made anew from the labels, so doc() has to give the same id for the same
        // label; otherwise the creation and the deletion would point at documents the list does
        // not have.
        const MergeOutcome outcome =
            merged(0, {{defaultFolder.id,
                        {TrackedFolderChange_Created{doc("Beta").secretId},
                         TrackedFolderChange_Deleted{doc("Gone").secretId}}}});
        f.account->calls.clear();
        finish(user.handleSyncResult(SyncResult{{okResult(serverA, outcome)}}));

        QTRY_COMPARE(labelsOf(user.documents().allSecrets().list()),
                     (QStringList{"Alpha", "Beta"}));
        QCOMPARE(f.account->callsTo("loadFolders").size(), size_t(0));
        QCOMPARE(f.account->callsTo("loadDocumentCount").size(), size_t(0));
        QCOMPARE(user.label(), QStringLiteral("Alice on the road"));
        QCOMPARE(renamed.count(), 1);
        // In the order of the changes: Beta joins before Gone leaves.
        QCOMPARE(animated.added, QList<int>{1});
        // The list goes from Alpha, Gone to Alpha, Beta, Gone, with Beta at 1, which moves Gone
        // from 1 to 2. Had the deletion been applied first, it would have been recorded at 1.
        QCOMPARE(animated.removed, QList<int>{2});

        // The same name again renames nothing.
        f.account->answer("loadAccountData", accountData(QStringLiteral("Alice on the road")));
        finish(user.handleSyncResult(SyncResult{{okResult(serverA, merged(0))}}));
        QCOMPARE(renamed.count(), 1);
    }

    // "before" says whether the authenticator folder is there at sign-in, "after" whether the
    // reload still brings it. Only a difference between the two writes the preference.
    void changesReloadFoldersAndCountsAndFollowTheAuthenticator_data() {
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("after");
        QTest::addColumn<QString>("preference");

        QTest::newRow("created elsewhere") << false << true << "on";
        QTest::newRow("deleted elsewhere") << true << false << "off";
        QTest::newRow("still there") << true << true << "untouched";
        QTest::newRow("still absent") << false << false << "untouched";
    }
    void changesReloadFoldersAndCountsAndFollowTheAuthenticator() {
        QFETCH(bool, before);
        QFETCH(bool, after);
        QFETCH(QString, preference);

        UserFixture f;
        QList<Summary> folders = {defaultFolder};
        if (before)
            folders.append(authenticatorFolder);
        // Replaces the fixture's own user with one made of these folders, and has to come before
        // signedIn(), which logs in whichever user the fixture holds.
        f.owned = f.make(folders);
        User &user = signedIn(f);
        std::vector<Summary> reloaded = {defaultFolder, workFolder};
        if (after)
            reloaded.push_back(authenticatorFolder);
        f.account->answer("loadFolders", reloaded);
        f.account->answer("loadAccountData", accountData(QStringLiteral("Alice")));
        DocumentCount counts;
        // Nine differs from the four favorites of the sign-in response, so the count seen later
        // can only be the reloaded one.
        counts.favorites = 9;
        f.account->answer("loadDocumentCount", counts);
        f.store.calls.clear();

        // Any number of changes above zero makes the sync read the folders and counts again; with
        // zero, as in the test before, neither is read.
        finish(user.handleSyncResult(SyncResult{{okResult(serverA, merged(2))}}));
        QCOMPARE(user.folders().list(), QList<Summary>(reloaded.begin(), reloaded.end()));
        // The counts may arrive after the sync's own future has ended, hence the retry, while the
        // folders are compared at once.
        QTRY_COMPARE(user.documentCount().favorites, uint64_t(9));
        const std::optional<Preference> stored =
            f.store.stored(address, PreferenceKeys::authenticatorEnabled());
        // Untouched means that nothing was stored at all, not that the old value was written once
        // more.
        if (preference == "untouched") {
            QVERIFY(!stored);
        } else {
            QCOMPARE(stored, std::optional<Preference>(Preference_Bool{preference == "on"}));
            QCOMPARE(user.preferences().security().authenticator().enabled(), preference == "on");
        }
    }

    void aSelectedFolderChangedElsewhereLeavesItsList() {
        UserFixture f;
        User &user = signedIn(f);
        user.folders().setSelected(workFolder);
        // The first reload brings the selected folder back as it was, and so the page has to stay
        // where it is.
        const QList<Summary> same = UserFixture::standardFolders();
        f.account->answer("loadFolders", std::vector<Summary>(same.begin(), same.end()));
        finish(user.handleSyncResult(SyncResult{{okResult(serverA, merged(1))}}));
        QVERIFY(f.navigator.visited.isEmpty());

        // A copy under the same id with another name: the folder still exists, yet the change is
        // enough to send the page to all secrets.
        Summary renamed = workFolder;
        renamed.name = QStringLiteral("Job");
        f.account->answer("loadFolders", std::vector<Summary>{defaultFolder, renamed});
        finish(user.handleSyncResult(SyncResult{{okResult(serverA, merged(1))}}));
        QCOMPARE(f.navigator.visited, QStringList{"/all-secrets"});
    }

    void failedServersBecomeMessagesAndTheOthersLoseTheirs() {
        UserFixture f;
        User &user = signedIn(f);
        // Three servers for the three cases: A fails, B syncs, and the third does not appear in
        // the result.
        user.servers().setList({Origin{serverA, serverA}, Origin{serverB, serverB},
                                Origin{QStringLiteral("file:///c"), QStringLiteral("file:///c")}});
        f.account->calls.clear();
        finish(user.handleSyncResult(
            SyncResult{{errResult(serverA, QStringLiteral(" SERVER OFFLINE ")),
                        okResult(serverB, merged(0))}}));
        // Two deletions, one for B, which synced, and one for the third server, which the sync did
        // not mention. The failed server A gets the one insertion.
        QTRY_COMPARE(f.account->callsTo("deleteMessage").size(), size_t(2));
        QTRY_COMPARE(f.account->callsTo("insertMessage").size(), size_t(1));
        const auto inserted = f.account->callsTo("insertMessage")[0];
        QCOMPARE(inserted.argument<QString>(0), QStringLiteral("urn:tvm:sync:") + serverA);
        // The failure's text comes trimmed and in sentence case: " SERVER OFFLINE " turns into
        // "Server offline".
        QCOMPARE(inserted.argument<SysMessage>(1).content, QStringLiteral("Server offline"));
        QCOMPARE(f.account->callsTo("deleteMessage")[0].argument<QString>(0),
                 QStringLiteral("urn:tvm:sync:") + serverB);
        // Only the merge of the server that synced is applied.
        QCOMPARE(f.account->callsTo("loadAccountData").size(), size_t(1));
    }

    void syncFailuresOfTheStepsAfterTheFolders() {
        UserFixture f;
        User &user = signedIn(f);
        // The account data and counts only warn...
        f.account->fail("loadAccountData", CoreLibError(QStringLiteral("account file busy")));
        // Without changes the counts are not read, so the account data is the one step that can
        // fail here.
        finish(user.handleSyncResult(SyncResult{{okResult(serverA, merged(0))}}));
        QCOMPARE(f.warnings, QStringList{"could not reload the account data: account file busy"});
        f.account->fail("loadDocumentCount", CoreLibError(QStringLiteral("index busy")));
        // One change is enough to bring the count reload in, which fails now. The sync itself
        // still ends well, since finish() would pass an error on.
        finish(user.handleSyncResult(SyncResult{{okResult(serverA, merged(1))}}));
        QTRY_COMPARE(f.warnings.size(), 2);
        QCOMPARE(f.warnings[1], QStringLiteral("could not reload the document counts: index busy"));
        // ...while the folders' failure reaches whoever awaited the sync.
        f.account->fail("loadFolders", CoreLibError(QStringLiteral("folders busy")));
        // The answer pairs the sync's result with an optional second one, left empty here. Its one
        // change leads to the folder reload that fails.
        f.account->answer("syncAll", std::pair<SyncResult, std::optional<SyncResult>>(
                                         SyncResult{{okResult(serverA, merged(1))}}, {}));
        QCOMPARE(failureOf(user.syncAll(true)), QStringLiteral("folders busy"));
        QCOMPARE(f.account->callsTo("syncAll")[0].argument<bool>(0), true);
    }

    void changeNotificationsAreHandledAsSyncs() {
        UserFixture f;
        User &user = signedIn(f);
        user.listen(Origin{serverA, serverA});
        QCOMPARE(f.account->callsTo("listen")[0].argument<std::optional<Origin>>(0),
                 std::optional(Origin{serverA, serverA}));
        f.account->answer("loadAccountData", accountData(QStringLiteral("Renamed elsewhere")));
        ChangeNotification notification;
        // A notification carries the result of a single server, where a sync carries a list of
        // them.
        notification.result = okResult(serverA, merged(0));
        FakeCoreStream<ChangeNotification> &changes = f.account->feed<ChangeNotification>("listen");
        changes.event(notification);
        QTRY_COMPARE(user.label(), QStringLiteral("Renamed elsewhere"));

        // A notification speaks of its own server only: another server's
        // failure message stays until that server's own news.
        user.servers().setList({Origin{serverA, serverA}, Origin{serverB, serverB}});
        f.account->calls.clear();
        notification.result = errResult(serverB, "not sent");
        changes.event(notification);
        QTRY_COMPARE(f.account->callsTo("insertMessage").size(), size_t(1));
        QCOMPARE(f.account->callsTo("insertMessage")[0].argument<QString>(0),
                 QStringLiteral("urn:tvm:sync:") + serverB);
        // Waits until the failure is on record for B before the next notification is sent, so that
        // the two are not mixed up in the calls counted below.
        QTRY_VERIFY(user.servers().lastSync(serverB) &&
                    user.servers().lastSync(serverB)->is<RemoteResultValue_Err>());
        notification.result = okResult(serverA, merged(0));
        changes.event(notification);
        // One deletion, for A, though B was not in this notification either. A full sync would
        // have cleared the messages of the servers it did not name.
        QTRY_COMPARE(f.account->callsTo("deleteMessage").size(), size_t(1));
        QCOMPARE(f.account->callsTo("deleteMessage")[0].argument<QString>(0),
                 QStringLiteral("urn:tvm:sync:") + serverA);

        // A feed that fails is logged; the account carries on.
        changes.error(QStringLiteral("server unreachable"));
        QTRY_COMPARE(f.warnings, QStringList{"change notifications ended: server unreachable"});
    }

    void foldersAreEditedInPlace() {
        UserFixture f;
        User &user = signedIn(f);
        user.servers().setList({Origin{serverA, serverA}});
        const Summary created = folder(QStringLiteral("Travel"));
        // The folder is made although the server is down: the call answers with both the new
        // folder and the failed sync, and the folder has to be listed while the failure turns into
        // a message.
        f.account->answer("createFolder", std::pair<Summary, SyncResult>(
                                              created, SyncResult{{errResult(serverA, "down")}}));
        QCOMPARE(finish(user.createFolder(QStringLiteral("Travel"))), created);
        QCOMPARE(user.folders().list().back(), created);
        QVERIFY(user.documents().folderList(created.id));
        QTRY_COMPARE(f.account->callsTo("insertMessage").size(), size_t(1));

        // The account fake's answer gives no new folder to show; the renamed one keeps the id and
        // flags of the old and differs in its name.
        const Summary renamed = finish(user.renameFolder(created, QStringLiteral("Trips")));
        QCOMPARE(renamed.name, QStringLiteral("Trips"));
        QCOMPARE(renamed.id, created.id);
        QCOMPARE(renamed.flags, created.flags);
        QCOMPARE(f.account->callsTo("renameFolder")[0].argument<QString>(1),
                 QStringLiteral("Trips"));
        QCOMPARE(user.folders().list().back(), renamed);

        f.account->calls.clear();
        finish(user.deleteFolder(renamed));
        QVERIFY(!user.folders().list().contains(renamed));
        // The deleted folder's document list is dropped with it, so asking for it by id finds
        // nothing.
        QVERIFY(!user.documents().folderList(created.id));
        QTRY_COMPARE(f.account->callsTo("loadDocumentCount").size(), size_t(1));
        // A folder whose list was never opened: nothing to drop, counts still reload.
        finish(user.deleteFolder(workFolder));
        QTRY_COMPARE(f.account->callsTo("loadDocumentCount").size(), size_t(2));
    }

    void serversComeAndGoWithTheirChangeFeeds() {
        UserFixture f;
        User &user = signedIn(f);
        f.account->calls.clear();
        // The user reads the servers from the core library again after the addition, so the list
        // it ends up with is this answer and not the old list with one appended.
        f.account->answer("listServers",
                          std::vector<Origin>{Origin{serverA, serverA}, Origin{serverB, serverB}});
        finish(user.addServer(serverB));
        // The order counts: the server is added, the list is read again, and then its change feed
        // is opened.
        QCOMPARE(f.account->methods(), (QStringList{"addServer", "listServers", "listen"}));
        QCOMPARE(f.account->callsTo("addServer")[0].argument<Origin>(0),
                 (Origin{serverB, serverB}));
        QCOMPARE(user.servers().list().size(), size_t(2));

        f.account->calls.clear();
        f.account->answer("listServers", std::vector<Origin>{Origin{serverA, serverA}});
        finish(user.removeServer(serverB, true));
        // Removal runs in the same order and ends by stopping the feed of the server that went,
        // whose origin is still known from the call.
        QCOMPARE(f.account->methods(),
                 (QStringList{"removeServer", "listServers", "stopListening"}));
        QCOMPARE(f.account->callsTo("removeServer")[0].argument<bool>(1), true);
        QCOMPARE(f.account->callsTo("stopListening")[0].argument<Origin>(0),
                 (Origin{serverB, serverB}));
        QCOMPARE(user.servers().list().size(), size_t(1));
        // The feed itself stays until sign-out.
        QVERIFY(f.account->feed<ChangeNotification>("listen").listening());
    }

    void aRenameReachesTheNameAndItsFollowers() {
        UserFixture f;
        User &user = signedIn(f);
        // A rename is told in two ways: renamed carries the new account information, while changed
        // is the plain notification for those who read the name themselves. One rename gives one
        // of each.
        QSignalSpy renamed(&user.userName(), &UserName::renamed);
        QSignalSpy changed(&user.userName(), &Notifier::changed);
        finish(user.renameAccount(QStringLiteral("Alice B.")));
        QCOMPARE(user.label(), QStringLiteral("Alice B."));
        QCOMPARE(user.address(), address);
        QCOMPARE(renamed.count(), 1);
        QCOMPARE(renamed[0][0].value<AccountInfo>().name, QStringLiteral("Alice B."));
        QCOMPARE(changed.count(), 1);
        // A failed rename changes nothing.
        f.account->fail("renameAccount", CoreLibError(QStringLiteral("read-only")));
        QCOMPARE(failureOf(user.renameAccount(QStringLiteral("X"))), QStringLiteral("read-only"));
        QCOMPARE(user.label(), QStringLiteral("Alice B."));
    }
};

// No widget is created in these tests, so they run without a display.
TVM_TEST_GUILESS_MAIN(UserModelTest)

} // namespace tst_user_model
#include "tst_user_model.moc"
