// Every kind of change made on one device reaches the other.

#include "SyncTest.h"
#include "ffi/api/types/FolderFlags.h"

#include "account/AccountSession.h"
#include "account/AccountStore.h"
#include "account/DeviceRecords.h"
#include "account/FolderTable.h"
#include "corelib_abi.h"
#include "crypto/SigningKey.h"
#include "ffi/api/types/AccountData.h"
#include "ffi/api/types/Document.h"
#include "ffi/api/types/EventLogs.h"
#include "ffi/api/types/ImportResult.h"
#include "ffi/api/types/ImportTarget.h"
#include "ffi/api/types/TrustedDevice.h"
#include "sync/RemoteLayout.h"
#include "sync/SyncCalls.h"
#include "sync/SyncEngine.h"
#include "sync/SyncRecord.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

namespace synctest::test_sync_changes {
namespace {

using tvmcore::FolderTable;

// A secret the device cannot read gives a null string, so a comparison with an expected label
// fails as a plain mismatch and does not crash. A secret with an empty label would look the same,
// which is why the tests that expect absence call read() themselves.
QString labelOf(Device &device, const Summary &folder, const QUuid &id) {
    const std::optional<SecretData> data = device.read(folder, id);
    return data ? data->meta.label : QString();
}

// Empty text comes back in three cases: the secret is missing, it is not a note, or the note is
// empty. The note pointer points into data, so data has to live until the text has been copied
// out.
QString textOf(Device &device, const Summary &folder, const QUuid &id) {
    const std::optional<SecretData> data = device.read(folder, id);
    const Secret_Note *note = data ? data->secret.as<Secret_Note>() : nullptr;
    return note ? note->text : QString();
}

// A folder the outcome does not mention has no list, and the answer is then false. The change must
// match in full, its kind and its id, but may stand anywhere in the folder's list among others.
bool tracks(const MergeOutcome &outcome, const QUuid &folderId, const TrackedFolderChange &change) {
    const auto *changes = outcome.tracked.folders.value(folderId);
    return changes && std::find(changes->begin(), changes->end(), change) != changes->end();
}

TEST_P(SyncOver, ASecretCreatedOnAReachesBWithCountsAndSearch) {
    makeB();
    const Summary folder = a->folderFlagged(FolderFlags::Default);
    // No sync on A follows: the test relies on create() having put the record on the server
    // already, so a single sync on B is enough to fetch it.
    const QUuid id = a->create(folder, QStringLiteral("Alpine hut"), QStringLiteral("door code"));

    const MergeOutcome merged = outcomeOf(b->syncAll());
    // The count is exact: one secret made on A is one change on B, and a record applied twice
    // would show here as 2.
    EXPECT_EQ(merged.changes, 1u);
    EXPECT_TRUE(tracks(merged, folder.id, TrackedFolderChange_Created{.field0 = id}));
    // The summary taken from A is used to read on B, which works only because both devices know
    // the default folder by the same id.
    EXPECT_EQ(labelOf(*b, folder, id), QStringLiteral("Alpine hut"));
    EXPECT_EQ(textOf(*b, folder, id), QStringLiteral("door code"));
    EXPECT_EQ(b->countIn(folder.id), 1u);
    // The query is in lower case while the label begins with a capital, so this checks both that
    // the merge fed B's search and that the search ignores case.
    EXPECT_EQ(b->search(QStringLiteral("alpine")), std::vector<QUuid>{id});

    // Nothing new: a second sync changes nothing.
    EXPECT_EQ(outcomeOf(b->syncAll()).changes, 0u);
}

TEST_P(SyncOver, AnImportedFolderReachesBWithItsSecrets) {
    makeB();
    const Summary imported =
        a->answer<ImportResult>(76, [](WireWriter &w) {
             // The sample is found through the TVM_TEST_DATA environment variable. If that is
             // unset, the path becomes "/import/chrome.csv" and the import has no sample to read.
             tvm::wire::write(w, ImportTarget{.format = ImportFormat::chromeCsv,
                                              .path = qEnvironmentVariable("TVM_TEST_DATA") +
                                                      QStringLiteral("/import/chrome.csv"),
                                              .folderName = QStringLiteral("From the browser")});
         }).folder;
    // The expected number comes from A's own count, so the sample can change without touching this
    // test. It must be above zero, or the comparison with B at the end could hold with no secret
    // carried over.
    const uint64_t count = a->countIn(imported.id);
    ASSERT_GT(count, 0u);

    // An import answers no sync result: the next sync pushes it.
    outcomeOf(a->syncAll());
    outcomeOf(b->syncAll());
    const std::vector<Summary> onB = b->folders();
    const auto found =
        std::find_if(onB.begin(), onB.end(), [&](const Summary &f) { return f.id == imported.id; });
    // This has to be an ASSERT, since the next line dereferences the iterator.
    ASSERT_NE(found, onB.end());
    EXPECT_EQ(found->name, imported.name);
    EXPECT_EQ(b->countIn(imported.id), count);
}

TEST_P(SyncOver, TheLaterEditWinsOnBothAndTheOtherStaysInHistory) {
    makeB();
    const Summary folder = a->folderFlagged(FolderFlags::Default);
    const QUuid id = a->create(folder, QStringLiteral("Shared"), QStringLiteral("first"));
    // B must hold the first version before either side edits, or its update below would have
    // nothing to change.
    b->syncAll();

    // The order of these two edits decides the outcome: B's is the later one and is expected to
    // win everywhere. With the two lines swapped, the expected label would be "Edited on A".
    a->update(folder, id, QStringLiteral("Edited on A"), QStringLiteral("from A"));
    b->update(folder, id, QStringLiteral("Edited on B"), QStringLiteral("from B"));
    // A syncs before B does, so it can only see B's edit if update() had already sent it. B's own
    // sync then brings in the older edit from A, which must not replace the newer one.
    a->syncAll();
    b->syncAll();

    for (Device *device : {a.get(), b.get()}) {
        EXPECT_EQ(labelOf(*device, folder, id), QStringLiteral("Edited on B"));
        EXPECT_EQ(textOf(*device, folder, id), QStringLiteral("from B"));
    }
    // B applied A's edit after its own: it lost, and still shows in history.
    const EventLogs log = b->answer<EventLogs>(93, [&](WireWriter &w) {
        tvm::wire::write(w, folder);
        tvm::wire::write(w, std::optional<bool>(false));
    });
    // Where the losing edit stands in the log is not fixed, so each event is opened by its commit
    // and finding the label once is enough.
    bool sawLoser = false;
    for (const EventLogData &event : log.events) {
        const auto documents = b->answer<std::vector<Document>>(100, [&](WireWriter &w) {
            tvm::wire::write(w, folder);
            w.writeText(event.commit);
        });
        for (const Document &document : documents)
            sawLoser = sawLoser || document.meta.label == QStringLiteral("Edited on A");
    }
    EXPECT_TRUE(sawLoser);
    b->call(54);
}

TEST_P(SyncOver, ADeletionOnARemovesTheSecretOnB) {
    makeB();
    const Summary folder = a->folderFlagged(FolderFlags::Default);
    const QUuid id = a->create(folder, QStringLiteral("Gone soon"), QStringLiteral("x"));
    b->syncAll();
    // B must be seen to hold the secret first; otherwise the checks for its absence below would
    // pass without any deletion having arrived.
    ASSERT_EQ(b->countIn(folder.id), 1u);

    const FileProgressEvent_Done done = a->remove(folder, id);
    EXPECT_EQ(errorOf(done.syncResult), QString()) << "the deletion was pushed at once";
    const MergeOutcome merged = outcomeOf(b->syncAll());
    // The merge has to name the deletion as well as carry it out, and the secret must be gone from
    // reading, counting and searching alike.
    EXPECT_TRUE(tracks(merged, folder.id, TrackedFolderChange_Deleted{.field0 = id}));
    EXPECT_FALSE(b->read(folder, id));
    EXPECT_EQ(b->countIn(folder.id), 0u);
    EXPECT_TRUE(b->search(QStringLiteral("gone")).empty());
}

TEST_P(SyncOver, FoldersCreatedRenamedAndDeletedOnAFollowOnB) {
    makeB();
    const auto [made, pushed] = a->answer<std::pair<Summary, SyncResult>>(
        56, [](WireWriter &w) { w.writeText(QStringLiteral("Travel")); });
    // The changes in a sync result are those that came in from elsewhere. A only sends its own new
    // folder here, so the number is 0.
    EXPECT_EQ(outcomeOf(pushed).changes, 0u);
    const QUuid inside = a->create(made, QStringLiteral("Passport"), QStringLiteral("P1"));

    MergeOutcome merged = outcomeOf(b->syncAll());
    // The two changes are the new folder and the secret inside it. Only the folder belongs to the
    // account's own list, so that list has one entry while the total is 2.
    EXPECT_EQ(merged.changes, 2u);
    ASSERT_EQ(merged.tracked.account.size(), 1u);
    EXPECT_EQ(merged.tracked.account.front(),
              TrackedAccountChange(TrackedAccountChange_FolderCreated{.field0 = made.id}));
    // The summary is looked up in B's own list and kept, so that its name and the secret inside
    // are checked against what B holds and not against A's copy.
    std::optional<Summary> onB;
    for (const Summary &folder : b->folders())
        if (folder.id == made.id)
            onB = folder;
    ASSERT_TRUE(onB);
    EXPECT_EQ(onB->name, QStringLiteral("Travel"));
    EXPECT_EQ(labelOf(*b, *onB, inside), QStringLiteral("Passport"));

    a->answer<SyncResult>(109, [&](WireWriter &w) {
        tvm::wire::write(w, made);
        w.writeText(QStringLiteral("Journeys"));
    });
    b->syncAll();
    bool renamed = false;
    for (const Summary &folder : b->folders())
        renamed = renamed || (folder.id == made.id && folder.name == QStringLiteral("Journeys"));
    EXPECT_TRUE(renamed);

    // The summary still says "Travel" although the folder is now called "Journeys", so this
    // deletion relies on the folder being found without its current name.
    a->answer<SyncResult>(59, [&](WireWriter &w) { tvm::wire::write(w, made); });
    merged = outcomeOf(b->syncAll());
    // Deleting a folder that holds a secret counts as one change, not one for the folder and one
    // for its content. The search below confirms that the secret went with it.
    EXPECT_EQ(merged.changes, 1u);
    for (const Summary &folder : b->folders())
        EXPECT_NE(folder.id, made.id);
    EXPECT_TRUE(b->search(QStringLiteral("passport")).empty());
}

TEST_P(SyncOver, TheAccountNameAndTrustedDevicesFollow) {
    makeB();
    EXPECT_EQ(errorOf(b->syncAll()), QString()); // B introduces itself
    // A learns of B only by reading what B has just written, so B's sync must come before this
    // one.
    a->syncAll();
    const auto devices = a->answer<std::vector<TrustedDevice>>(86);
    ASSERT_EQ(devices.size(), 2u);
    // The list is taken to start with A, the device that made the account, with B after it. The
    // size check above must stop the test first if there is no second entry.
    EXPECT_EQ(devices[1].deviceInfo, QStringLiteral(R"({"computerName":"laptop B"})"));

    EXPECT_EQ(errorOf(a->answer<SyncResult>(
                  108, [](WireWriter &w) { w.writeText(QStringLiteral("Ada L.")); })),
              QString());
    b->syncAll();
    EXPECT_EQ(b->answer<AccountData>(88).account.name, QStringLiteral("Ada L."));
}

TEST_P(SyncOver, FilesGoUpAndComeDownIntact) {
    makeB();
    QTemporaryDir scratch;
    const QString source = scratch.filePath(QStringLiteral("scan.pdf"));
    QByteArray content(200000, '\0');
    // The bytes follow a pattern, so lost or misplaced data shows: byte 1 is 7, and byte 37 is
    // 259, which is stored as 3. As 7 is odd, all 256 values occur before the pattern repeats,
    // zero included.
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char(i * 7);
    {
        // The inner block closes the file, which writes out what is still buffered, before the
        // device is asked to read it by its path.
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const Summary folder = a->folderFlagged(FolderFlags::Default);
    // Listening starts before the secret is made, so that no early notice of its transfer can be
    // missed.
    const int64_t transfersA = a->startStream(122);
    const QUuid id =
        a->changeStream(57, [&](WireWriter &w) {
             tvm::wire::write(w, folder);
             tvm::wire::write(w, SecretMeta{.kind = SecretType::file,
                                            .flags = 0,
                                            .label = QStringLiteral("Scan"),
                                            .lastUpdated = {},
                                            .tags = {},
                                            .favorite = false});
             tvm::wire::write(w, Secret(Secret_File{.name = QStringLiteral("scan.pdf"),
                                                    .mime = QStringLiteral("application/pdf"),
                                                    .checksum = QByteArray(32, '\0'),
                                                    .size = 0,
                                                    .path = source,
                                                    .userData = {}}));
         }).secretId.value_or(QUuid());
    // The secret is read back because the checksum A stored, and not the one sent in the call,
    // gives the file its name. Its hex form is used both for the path on the server and for asking
    // B.
    const std::optional<SecretData> stored = a->read(folder, id);
    ASSERT_TRUE(stored);
    const QString name = QString::fromLatin1(stored->secret.as<Secret_File>()->checksum.toHex());

    // Up: announced, then done.
    a->syncAll(true);
    // Collects notifications up to and including the one isLast accepts. If the box has no more to
    // give, it returns what came so far, so callers must check that the list is not empty and that
    // its last entry is the one they wanted.
    auto waitFor = [&](Device &device, int64_t port, auto isLast) {
        std::vector<InflightNotification> events;
        for (;;) {
            const std::optional<Message> message = device.box.next(port);
            if (!message)
                return events;
            WireReader reader(message->payload);
            events.push_back(tvm::wire::read<InflightNotification>(reader));
            if (isLast(events.back()))
                return events;
        }
    };
    // An error ends the wait as well, so a failed transfer shows at once as a wrong last event and
    // does not leave the test waiting for a success that will not come.
    const auto finished = [](const InflightNotification &event) {
        return event.is<InflightNotification_TransferDone>() ||
               event.is<InflightNotification_TransferError>();
    };
    auto events = waitFor(*a, transfersA, finished);
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(events.front().is<InflightNotification_TransferAdded>());
    EXPECT_TRUE(events.back().is<InflightNotification_TransferDone>());
    // The file lies under the account address, "files", the folder id, the secret id and the
    // checksum name, with both ids written without braces. The check looks at the disk directly
    // and does not go through a device.
    const QString remote = server.path() + QLatin1Char('/') + a->address +
                           QStringLiteral("/files/") + folder.id.toString(QUuid::WithoutBraces) +
                           QLatin1Char('/') + id.toString(QUuid::WithoutBraces) + QLatin1Char('/') +
                           name;
    ASSERT_TRUE(QFileInfo(remote).isFile());

    // Down on B, equal to what A stored.
    const int64_t transfersB = b->startStream(122);
    b->syncAll(true);
    events = waitFor(*b, transfersB, finished);
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(events.back().is<InflightNotification_TransferDone>());
    const Message download = b->call(64, [&](WireWriter &w) {
        tvm::wire::write(w, folder.id);
        tvm::wire::write(w, id);
        w.writeText(name);
    });
    ASSERT_EQ(download.action, CORELIB_ACTION_SUCCESS) << download.text().toStdString();
    WireReader reader(download.payload);
    // B's answer is compared with the bytes first generated, not with the server's copy, so the
    // whole way up and down is covered.
    EXPECT_EQ(reader.readBytes(), content);
}

TEST_P(SyncOver, ATamperedServerFileIsNeverPlaced) {
    makeB();
    QTemporaryDir scratch;
    const QString source = scratch.filePath(QStringLiteral("a.bin"));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(5000, 'k'));
    }
    const Summary folder = a->folderFlagged(FolderFlags::Default);
    const QUuid id = a->changeStream(57, [&](WireWriter &w) {
                          tvm::wire::write(w, folder);
                          tvm::wire::write(w, SecretMeta{.kind = SecretType::file,
                                                         .flags = 0,
                                                         .label = QStringLiteral("Blob"),
                                                         .lastUpdated = {},
                                                         .tags = {},
                                                         .favorite = false});
                          tvm::wire::write(w, Secret(Secret_File{.name = QStringLiteral("a.bin"),
                                                                 .mime = {},
                                                                 .checksum = QByteArray(32, '\0'),
                                                                 .size = 0,
                                                                 .path = source,
                                                                 .userData = {}}));
                      }).secretId.value_or(QUuid());
    const int64_t transfersA = a->startStream(122);
    a->syncAll(true);
    // The file can only be altered once it is wholly on the server, so the test waits for the
    // upload to end. If the notifications stop before that, the search for the file below fails
    // instead.
    while (const std::optional<Message> message = a->box.next(transfersA)) {
        WireReader reader(message->payload);
        if (tvm::wire::read<InflightNotification>(reader).is<InflightNotification_TransferDone>())
            break;
    }
    // The test uploads a single file, so the first one found below "files" is the one to alter,
    // and its name need not be worked out.
    QDirIterator it(server.path() + QLatin1Char('/') + a->address + QStringLiteral("/files"),
                    QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(it.hasNext());
    const QString remote = it.next();
    {
        QFile file(remote);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // ReadWrite opens the file without emptying it, so only the eight bytes from offset 100 to
        // 107 are replaced and the rest stays as uploaded.
        file.seek(100);
        file.write("tampered");
    }

    const int64_t transfersB = b->startStream(122);
    b->syncAll(true);
    std::optional<InflightNotification> last;
    while (const std::optional<Message> message = b->box.next(transfersB)) {
        WireReader reader(message->payload);
        last = tvm::wire::read<InflightNotification>(reader);
        if (last->is<InflightNotification_TransferDone>() ||
            last->is<InflightNotification_TransferError>())
            break;
    }
    // The loop also ends when no more notifications come, so both the presence of a last event and
    // its kind have to be asserted before its reason is read.
    ASSERT_TRUE(last);
    ASSERT_TRUE(last->is<InflightNotification_TransferError>());
    EXPECT_TRUE(
        last->as<InflightNotification_TransferError>()->reason.is<TransferError_RetryExhausted>());
    // The secret's record still arrives, since only its file was altered. B therefore knows the
    // checksum to ask for, and the request must fail rather than hand over the altered bytes.
    const std::optional<SecretData> onB = b->read(folder, id);
    ASSERT_TRUE(onB);
    const QString download = b->failure(64, [&](WireWriter &w) {
        tvm::wire::write(w, folder.id);
        tvm::wire::write(w, id);
        w.writeText(QString::fromLatin1(onB->secret.as<Secret_File>()->checksum.toHex()));
    });
    EXPECT_FALSE(download.isEmpty());
}

TEST_P(SyncOver, ListeningDeliversAChangeWithoutASyncCall) {
    // The interval is shared by the whole process and is set before listening starts. A short one
    // keeps the wait below brief.
    tvmcore::setListenInterval(std::chrono::milliseconds(100));
    makeB();
    const int64_t changes =
        b->startStream(87, [](WireWriter &w) { tvm::wire::write(w, std::optional<Origin>()); });
    const Summary folder = a->folderFlagged(FolderFlags::Default);
    const QUuid id = a->create(folder, QStringLiteral("Heard"), QStringLiteral("x"));

    std::optional<ChangeNotification> heard;
    while (const std::optional<Message> message = b->box.next(changes)) {
        ASSERT_EQ(message->action, CORELIB_ACTION_SUCCESS) << message->text().toStdString();
        WireReader reader(message->payload);
        const ChangeNotification notification = tvm::wire::read<ChangeNotification>(reader);
        // Other changes may be told first, so the loop passes over each notification that does not
        // hold this very creation.
        if (tracks(notification.outcome, folder.id, TrackedFolderChange_Created{.field0 = id})) {
            heard = notification;
            break;
        }
    }
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->result.origin.url, serverUrl());
    EXPECT_EQ(labelOf(*b, folder, id), QStringLiteral("Heard"));
    // Puts the longer interval back for the tests that run after this one in the same process.
    tvmcore::setListenInterval(std::chrono::seconds(2));
}

// Whether a device's status shows every folder and log in step with the server.
bool inStep(Device &device) {
    // The request names no servers, and the helper expects exactly one in the answer, so it only
    // suits a device with a single server.
    const StatusReport report = device.answer<StatusReport>(
        124, [](WireWriter &w) { tvm::wire::write(w, std::optional<std::vector<Origin>>()); });
    EXPECT_EQ(report.remotes.size(), 1u);
    // A failed EXPECT does not stop the function, so this return keeps front() from being called
    // on an empty list.
    if (report.remotes.empty())
        return false;
    const SyncStatus &remote = report.remotes.front().second.first;
    // All five parts must agree. One record not yet read in a single folder is enough to make the
    // answer false.
    return report.local.identity == remote.identity && report.local.account == remote.account &&
           report.local.device == remote.device && report.local.files == remote.files &&
           report.local.folders == remote.folders;
}

// What listening writes to a server is told too, though nothing here
// changed: a server just added gets the account from the change feed, and
// its status, read again then, is in step.
TEST_P(SyncOver, ListeningTellsOfTheChangesItSends) {
    // The second server is a plain directory reached by a file URL, whatever transport the first
    // one uses in this run.
    QTemporaryDir second;
    ASSERT_TRUE(second.isValid());
    const QString added = QUrl::fromLocalFile(second.path()).toString();
    a->addServer(added);
    tvmcore::setListenInterval(std::chrono::milliseconds(100));
    const int64_t changes =
        a->startStream(87, [](WireWriter &w) { tvm::wire::write(w, std::optional<Origin>()); });
    std::optional<ChangeNotification> heard;
    while (const std::optional<Message> message = a->box.next(changes)) {
        ASSERT_EQ(message->action, CORELIB_ACTION_SUCCESS) << message->text().toStdString();
        WireReader reader(message->payload);
        heard = tvm::wire::read<ChangeNotification>(reader);
        // The first server may be heard from as well, so only a notification that names the added
        // one ends the loop.
        if (heard->result.origin.url == added)
            break;
    }
    tvmcore::setListenInterval(std::chrono::seconds(2));
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->result.origin.url, added);
    // A only sent what it had and took nothing in, so the notification comes although it counts no
    // changes.
    EXPECT_EQ(heard->outcome.changes, 0u);
    // A has two servers now, so inStep(), which expects one, cannot be used. The report is asked
    // for the added server alone.
    const StatusReport report = a->answer<StatusReport>(124, [&](WireWriter &w) {
        tvm::wire::write(w, std::optional<std::vector<Origin>>({Origin{added, added}}));
    });
    ASSERT_EQ(report.remotes.size(), 1u);
    const SyncStatus &remote = report.remotes.front().second.first;
    EXPECT_EQ(report.local.account, remote.account);
    EXPECT_EQ(report.local.folders, remote.folders);
}

// A revoked device learns of the revocation at its next sync, before it
// writes anything, says so, and writes nothing (its records past the
// revocation would be ignored anyway); the revoking device's status is in
// step again, since it compares only what it accepts.
TEST_P(SyncOver, ARevokedDeviceIsStoppedAndToldAtItsNextSync) {
    makeB();
    // B's sync puts its introduction on the server and A's then reads it. In the other order A
    // would not list B yet and would have no second device to revoke.
    b->syncAll();
    a->syncAll();
    const auto devices = a->answer<std::vector<TrustedDevice>>(86);
    ASSERT_EQ(devices.size(), 2u);
    const TrustedDevice deviceB = devices[1];
    EXPECT_FALSE(a->failure(112, [&](WireWriter &w) { tvm::wire::write(w, devices[0]); }).isEmpty())
        << "a device cannot revoke itself";
    EXPECT_EQ(a->call(112, [&](WireWriter &w) { tvm::wire::write(w, deviceB); }).action,
              CORELIB_ACTION_SUCCESS);
    EXPECT_EQ(a->answer<std::vector<TrustedDevice>>(86).size(), 1u);
    EXPECT_EQ(errorOf(a->syncAll()), QString());

    // B writes before it knows: its record reaches no one.
    const Summary folder = b->folderFlagged(FolderFlags::Default);
    const QUuid id = b->create(folder, QStringLiteral("After revocation"), QStringLiteral("x"));
    EXPECT_EQ(errorOf(b->syncAll()), tvmcore::SyncEngine::revokedMessage());
    // B's record must neither count as a change on A nor be readable there, and it must not leave
    // A's status out of step.
    EXPECT_EQ(outcomeOf(a->syncAll()).changes, 0u);
    EXPECT_FALSE(a->read(folder, id));
    EXPECT_TRUE(inStep(*a));

    // Told, B writes nothing more and its status says why.
    const QStringList before = serverFiles();
    b->create(folder, QStringLiteral("Later still"), QStringLiteral("y"));
    EXPECT_EQ(errorOf(b->syncAll()), tvmcore::SyncEngine::revokedMessage());
    EXPECT_EQ(serverFiles(), before);
    // For a revoked device the status request itself fails with the same message, so inStep() is
    // asked of A only.
    EXPECT_EQ(
        b->failure(
            124, [](WireWriter &w) { tvm::wire::write(w, std::optional<std::vector<Origin>>()); }),
        tvmcore::SyncEngine::revokedMessage());
    EXPECT_TRUE(inStep(*a));
}

// A device with a log of its own, introduced with a trusted device's key:
// what it writes reaches the other device.
TEST_P(SyncOver, AnIntroducedDeviceIsTrustedAndItsNoteReachesTheOther) {
    a->syncAll();
    makeB();
    const Summary folder = b->folderFlagged(FolderFlags::Default);
    const QUuid id = b->create(folder, QStringLiteral("From the restored device"),
                               QStringLiteral("restored text"));
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(labelOf(*a, folder, id), QStringLiteral("From the restored device"));
    EXPECT_EQ(a->answer<std::vector<TrustedDevice>>(86).size(), 2u);
    EXPECT_TRUE(inStep(*a));
}

// A device whose log begins with an introduction no trusted device signed
// (its own key, or an unknown one) is never trusted: its records are left
// where they are, without an error, and the status leaves them out.
TEST_P(SyncOver, ASelfIntroducedDeviceIsNotTrusted) {
    makeB();
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    using namespace tvmcore;
    // A device of someone who holds the account key, but no trusted device.
    const SigningKey stranger = SigningKey::generate();
    // The description is built from the stranger's own public key, so the id and the key agree.
    // What the device lacks is a trusted device's signature.
    const TrustedDevice device =
        DeviceRecords::describe(stranger.publicKey(), QStringLiteral(R"({"computerName":"X"})"));
    const AccountStore store(a->application->root());
    // A signs out so that the test can open the account's session itself and borrow its keyring
    // for sealing. The session is closed by the end of the inner block, before A signs in again.
    a->signOut();
    std::vector<QByteArray> sealed;
    {
        std::unique_ptr<AccountSession> session =
            AccountSession::signIn(store, a->address, kPassword);
        ASSERT_TRUE(session);
        // Both records are sealed for the same place, the first in the stranger's log, because
        // each of them is tried in turn as the beginning of that log.
        const SyncRecord::Place place{
            .address = a->address, .deviceId = device.publicId, .sequence = 1};
        // The first attempt merely declares the device trusted and carries no endorsement at all.
        SyncRecord self;
        self.kind = SyncRecord::Kind::DeviceTrusted;
        self.device = device;
        sealed.push_back(self.seal(*session->keyring(), stranger, place));
        // The second attempt has the form of a proper introduction, but the endorsement is signed
        // with the very key it introduces.
        SyncRecord endorsedBySelf;
        endorsedBySelf.kind = SyncRecord::Kind::DeviceIntroduced;
        endorsedBySelf.device = device;
        endorsedBySelf.publicId = device.publicId;
        endorsedBySelf.endorsement = SyncRecord::endorse(stranger, a->address, device);
        sealed.push_back(endorsedBySelf.seal(*session->keyring(), stranger, place));
    }
    a->signIn(a->address);
    const QString log = server.filePath(RemoteLayout::log(a->address, device.publicId));
    QDir().mkpath(log);
    // Each record takes the place of the one before under the same name, so the log never holds
    // more than one. A syncs after each, and a failure can be tied to that record.
    for (const QByteArray &bytes : sealed) {
        QFile file(log + QLatin1Char('/') + SyncRecord::sequenceName(1));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closing writes the buffered bytes to disk. Without it the sync on the next line could
        // read an empty or partial record.
        file.close();
        EXPECT_EQ(errorOf(a->syncAll()), QString());
        // The two are A and B, so the stranger was not added, and B was not lost either.
        EXPECT_EQ(a->answer<std::vector<TrustedDevice>>(86).size(), 2u);
        EXPECT_TRUE(inStep(*a));
    }
}

TEST_P(SyncOver, AFolderMissingHereIsRecoveredFromTheServer) {
    makeB();
    const auto made = a->answer<std::pair<Summary, SyncResult>>(56, [](WireWriter &w) {
                           w.writeText(QStringLiteral("Keepsakes"));
                       }).first;
    const QUuid id = a->create(made, QStringLiteral("Locket"), QStringLiteral("gold"));
    b->syncAll();
    // Deleted on B (and so, after a sync, on A too).
    b->answer<SyncResult>(59, [&](WireWriter &w) { tvm::wire::write(w, made); });

    // B has deleted the folder, so what comes back must be rebuilt from what the server still
    // holds: the same id, the last name and the secret inside.
    const Summary recovered = b->answer<Summary>(106, [&](WireWriter &w) {
        tvm::wire::write(w, Origin{serverUrl(), serverUrl()});
        tvm::wire::write(w, made.id);
    });
    EXPECT_EQ(recovered.id, made.id);
    EXPECT_EQ(recovered.name, QStringLiteral("Keepsakes"));
    EXPECT_EQ(labelOf(*b, recovered, id), QStringLiteral("Locket"));
    EXPECT_EQ(b->countIn(made.id), 1u);
    // Recovery is only for a folder the device lacks. Asking again for the one just recovered has
    // to be refused.
    EXPECT_FALSE(b->failure(106,
                            [&](WireWriter &w) {
                                tvm::wire::write(w, Origin{serverUrl(), serverUrl()});
                                tvm::wire::write(w, made.id);
                            })
                     .isEmpty())
        << "the folder is here already";
}

TEST_P(SyncOver, TheStatusReportIsEqualExactlyWhenInStep) {
    makeB();
    b->syncAll();
    const Summary folder = a->folderFlagged(FolderFlags::Default);
    a->create(folder, QStringLiteral("Status"), QStringLiteral("x"));
    // A is in step without a sync of its own because create() sent the record at once, while B has
    // yet to read it.
    EXPECT_TRUE(inStep(*a));
    EXPECT_FALSE(inStep(*b));
    b->syncAll();
    EXPECT_TRUE(inStep(*b));
    // B's change is on the server; A has not read it yet.
    b->create(folder, QStringLiteral("From B"), QStringLiteral("y"));
    // The report must look at the server as it is now. One that compared A with what it saw at its
    // last sync would still call it in step.
    EXPECT_FALSE(inStep(*a));
    a->syncAll();
    EXPECT_TRUE(inStep(*a));
}

TEST_P(SyncOver, AnAuthenticatorFolderOutOfSyncIsNeverPushed) {
    makeB();
    const Summary authenticator = a->folderFlagged(FolderFlags::Authenticator);
    // The rest of the test rests on this folder being kept from the servers at the start, so the
    // flag is asserted first.
    ASSERT_TRUE(authenticator.flags & FolderFlags::NoSync);
    const QUuid id = a->create(authenticator, QStringLiteral("Otp"), QStringLiteral("seed"));
    EXPECT_EQ(outcomeOf(b->syncAll()).changes, 0u);
    EXPECT_EQ(b->countIn(authenticator.id), 0u);

    // Moved out of sight of the servers: gone elsewhere.
    const Summary folder = a->folderFlagged(FolderFlags::Default);
    const QUuid moved = a->create(folder, QStringLiteral("Private now"), QStringLiteral("x"));
    b->syncAll();
    ASSERT_TRUE(b->read(folder, moved));
    // The secret goes from a folder that is synced to one that is not. To B this must look like a
    // deletion, and the copy it already had has to disappear.
    a->changeStream(98, [&](WireWriter &w) {
        tvm::wire::write(w, folder);
        tvm::wire::write(w, authenticator);
        tvm::wire::write(w, moved);
    });
    b->syncAll();
    EXPECT_FALSE(b->read(folder, moved));
    EXPECT_EQ(b->countIn(folder.id), 0u);

    // Switched on: the folder and what it holds go up.
    EXPECT_EQ(a->call(115, [](WireWriter &w) { w.writeBool(true); }).action,
              CORELIB_ACTION_SUCCESS);
    a->syncAll();
    b->syncAll();
    // This secret was made while the folder was still kept back, so switching sync on must also
    // send what was there before, not just what is written later.
    EXPECT_EQ(labelOf(*b, authenticator, id), QStringLiteral("Otp"));
}

TEST_P(SyncOver, TheServerHoldsOnlyCiphertextInTheDocumentedLayout) {
    makeB();
    const Summary folder = a->folderFlagged(FolderFlags::Default);
    // The words are unusual on purpose, so that finding one in a server file cannot be put down to
    // chance.
    a->create(folder, QStringLiteral("Zanzibar-Label-4711"), QStringLiteral("Qwerty-Secret-0815"));
    a->answer<std::pair<Summary, SyncResult>>(
        56, [](WireWriter &w) { w.writeText(QStringLiteral("Folder-Name-Xylophone")); });
    b->syncAll();

    // The pattern is anchored at both ends, so a stray or temporary file, or a folder too many in
    // the path, fails the test. A record's path has 32 hex digits for the log and 16 decimal
    // digits for its number.
    const QRegularExpression layout(
        QStringLiteral("^0x[0-9a-f]{40}/(header\\.json|log/[0-9a-f]{32}/[0-9]{16}|"
                       "files/[0-9a-f-]{36}/[0-9a-f-]{36}/[0-9a-f]{64})$"));
    const QStringList files = serverFiles();
    // With no files the loop below would check nothing and the test would pass, so an empty server
    // is a failure.
    ASSERT_FALSE(files.isEmpty());
    for (const QString &path : files) {
        EXPECT_TRUE(layout.match(path).hasMatch()) << path.toStdString();
        QFile file(server.path() + QLatin1Char('/') + path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // These words stand for labels, note text, folder names and the device description. The
        // search respects case and covers each file's whole content, header included.
        for (const char *clear : {"Zanzibar", "Qwerty-Secret", "Xylophone", "Documents", "Ada L",
                                  "computerName", "laptop B", "shared"})
            EXPECT_FALSE(bytes.contains(clear)) << clear << " in " << path.toStdString();
    }
}

// Each test above runs once for each transport. Several of them read or alter files below
// server.path() directly, so a new transport must serve that same directory in the same layout.
INSTANTIATE_TEST_SUITE_P(Transports, SyncOver, everyTransport, TransportName());

} // namespace
} // namespace synctest::test_sync_changes
