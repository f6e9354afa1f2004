// Account backup archives on a real account: the round trip through export,
// deletion and import; restoring one folder; damaged archives refused with a
// sentence while every tree stays as it was; crash points of import and
// restore; import refused while the account is signed in.

#include "SecretCallsTest.h"
#include "ffi/api/types/FolderFlags.h"

#include "RuntimeCalls.h"
#include "account/AccountDatabase.h"
#include "account/AccountHeader.h"
#include "account/AccountSession.h"
#include "account/AccountStore.h"
#include "account/CoreAccount.h"
#include "account/DeviceRecords.h"
#include "account/FolderTable.h"
#include "account/KeyGeneration.h"
#include "account/SqlStatement.h"
#include "app/CoreApplication.h"
#include "backup/BackupImport.h"
#include "backup/BackupManifest.h"
#include "backup/BackupRestore.h"
#include "corelib_abi.h"
#include "exchange/ExchangeError.h"
#include "exchange/ZipReader.h"
#include "exchange/ZipWriter.h"
#include "ffi/api/types/Document.h"
#include "ffi/api/types/EventLogs.h"
#include "ffi/api/types/Inventory.h"
#include "ffi/api/types/QueryFilter.h"
#include "ffi/api/types/RestoreOptions.h"
#include "ffi/api/types/SigninResult.h"
#include "handles/HandleRegistry.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <sqlite3.h>

#include <stdexcept>

namespace secrettest::test_backup_archives {
namespace {

// Takes a filled account through export, import and restore, using the runtime's numbered calls
// and in places the backup classes directly. The tests export the account, change it or the
// archive, and then compare folders, secrets, history, search and the files on disk. Archives are
// altered by unpacking them into a list of entries, editing the list and zipping it again, with
// the manifest corrected where a checksum would otherwise hide the check under test. Import needs
// the account signed out, while restore works inside the signed-in session. Crashes are exceptions
// thrown from checkpoints, which TearDown clears.
const QString kAccountPassword = QStringLiteral("correct horse battery staple");

// Thrown from a checkpoint to stop the work at a known step. A type of its own lets the crash test
// tell it from a genuine failure.
struct SimulatedCrash : std::runtime_error {
    SimulatedCrash() : std::runtime_error("crash") {}
};

using Entries = std::vector<std::pair<QString, QByteArray>>;

// Holds one filled account and shortcuts for the calls the tests make. The ids kept in the fields
// are used again after an import or restore, so they also prove that the secrets come back under
// their old ids.
class BackupTest : public SecretCallsTest {
protected:
    void SetUp() override {
        SecretCallsTest::SetUp();
        home = folderFlagged(FolderFlags::Default);
        // The reply is a pair of the new folder and a sync result, of which only the folder is
        // needed.
        travel = result<std::pair<Summary, SyncResult>>(call(56, [](WireWriter &w) {
                     w.writeText(QStringLiteral("Travel"));
                 })).first;
        contacts = folderFlagged(FolderFlags::Contacts);
        login =
            created(home, metaFor(SecretType::account, "Harbour login"),
                    Secret_Account{.account = "ada", .password = "pw", .url = "https://h.example"});
        // 11 bytes repeated 12000 times, 132000 in all.
        bytes = QByteArray("lighthouse ").repeated(12000);
        file = created(home, metaFor(SecretType::file, "Lighthouse scan"),
                       newFile(sourceFile(bytes, "scan.png"), "scan.png"));
        passport = created(travel, metaFor(SecretType::note, "Passport number"),
                           Secret_Note{.text = "X1234"});
        friendNote = created(contacts, metaFor(SecretType::note, "Friend"),
                             Secret_Note{.text = "call on Sundays"});
        // Only the path. Each test exports by itself, once the account is in the state it wants to
        // keep.
        archive = scratchPath("account.tvmbackup");
    }
    void TearDown() override {
        // Both checkpoints are static and outlive the fixture. If a test stopped half way and left
        // one set, the simulated crash would strike in a later test.
        tvmcore::BackupImport::setCheckpointForTesting({});
        tvmcore::BackupRestore::setCommittedCheckpointForTesting({});
        SecretCallsTest::TearDown();
    }

    // Passes a null account handle, for calls that work without a signed-in account. If no reply
    // comes, an empty message is returned, so the test goes on to its comparison.
    Message staticCall(int32_t id, const Args &args) {
        const int64_t port = runtimecalls::dispatch(runtime, box, id, nullptr, args);
        return box.next(port).value_or(Message{});
    }
    Message exportArchive(const QString &to) {
        return call(67, [&](WireWriter &w) { w.writeText(to); });
    }
    // Takes the content of the archive, while import and restore take its path.
    Message inventory(const QByteArray &archiveBytes) {
        return staticCall(110, [&](WireWriter &w) { tvm::wire::write(w, archiveBytes); });
    }
    // Goes out without an account handle: which account is written follows from the archive.
    Message importArchive(const QString &from, const std::vector<Summary> &chosen) {
        return staticCall(75, [&](WireWriter &w) {
            w.writeText(from);
            tvm::wire::write(w, RestoreOptions{.selectedFolders = chosen});
        });
    }
    // `password` is the account's current one. `archivePassword` is needed as well when the
    // archive dates from before a password change; without it the current password has to open the
    // archive too.
    Message restore(const QString &from, const std::vector<Summary> &chosen,
                    const QString &password = kAccountPassword,
                    const std::optional<QString> &archivePassword = std::nullopt) {
        return call(111, [&](WireWriter &w) {
            w.writeText(from);
            tvm::wire::write(w, RestoreOptions{.selectedFolders = chosen});
            w.writeText(password);
            tvm::wire::write(w, archivePassword);
        });
    }
    std::vector<Summary> folders() { return result<std::vector<Summary>>(call(84)); }
    std::vector<Document> search(const QString &text) {
        return result<std::vector<Document>>(call(101, [&](WireWriter &w) {
            w.writeText(text);
            tvm::wire::write(w, QueryFilter{});
        }));
    }
    EventLogs historyOf(const Summary &which) {
        return result<EventLogs>(call(93, [&](WireWriter &w) {
            tvm::wire::write(w, which);
            tvm::wire::write(w, std::optional<bool>());
        }));
    }
    QByteArray downloaded(const Summary &folder, const QUuid &id) {
        const auto *content = stored(folder, id).secret.as<Secret_File>();
        // The download call wants the file's checksum, which stands in the secret's record. Empty
        // bytes come back for a secret that is not a file and for a failed download alike, so
        // comparing with `bytes` catches both.
        if (!content)
            return {};
        const Message reply = download(folder, id, QString::fromLatin1(content->checksum.toHex()));
        return reply.action == CORELIB_ACTION_SUCCESS ? result<QByteArray>(reply) : QByteArray();
    }
    // A fresh handle signed in to the account with `password`.
    bool signInFresh(const QString &password = kAccountPassword) {
        // Replaces the fixture's handle, so the calls that follow use the new session. An earlier
        // handle is not released here; signOut() does that.
        account = runtime.handles().adopt(std::make_shared<tvmcore::CoreAccount>(runtime.pool()));
        const Message reply = call(116, [&](WireWriter &w) {
            w.writeText(signedIn.account.address);
            w.writeText(password);
        });
        // A sign-in can fail in two ways: the call itself fails, or it succeeds and carries a
        // result other than Success. Both give false.
        if (reply.action != CORELIB_ACTION_SUCCESS)
            return false;
        WireReader reader(reply.payload);
        return tvm::wire::read<SigninResult>(reader).is<SigninResult_Success>();
    }
    void signOut() {
        EXPECT_EQ(call(117).action, CORELIB_ACTION_SUCCESS);
        // Signing out ends the session, and the handle still has to be released. Clearing the
        // field keeps a later call from using the released handle before signInFresh() sets a new
        // one.
        runtime.handles().release(account, tvmcore::HandleType::AccountUser);
        account = nullptr;
    }
    QString accountsDirectory() const { return application->accountsDirectory(); }
    // Every file below `root` with a digest of its content; the database
    // files by name only (SQLite may fold its log in at any time).
    static QMap<QString, QByteArray> tree(const QString &root) {
        QMap<QString, QByteArray> found;
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Relative to `root`, so the trees of two directories can be compared, as is done with
            // an account and its kept copy.
            const QString name = path.mid(root.size());
            if (name.contains(QLatin1String("account.db"))) {
                // The two side files come and go with open connections and are left out, while the
                // database stays in the map with empty content. Comparing trees therefore notices
                // a lost database but not changed rows; the tests check those through calls.
                if (!name.endsWith(QLatin1String("-wal")) && !name.endsWith(QLatin1String("-shm")))
                    found.insert(name, {});
                continue;
            }
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            found.insert(name, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256));
        }
        return found;
    }
    Entries entriesOf(const QString &path) {
        // The limits are set far above what these archives hold, so that this helper does not
        // refuse one by itself.
        tvmcore::ZipReader zip = tvmcore::ZipReader::open(
            path, {.maxEntries = 100000, .maxEntryBytes = INT64_MAX, .maxTotalBytes = INT64_MAX});
        Entries entries;
        for (int64_t i = 0; i < zip.names().size(); ++i)
            entries.emplace_back(zip.names()[i], zip.read(i, INT64_MAX));
        return entries;
    }
    QString written(const Entries &entries) {
        // The counter gives each rewritten archive a new name, so the ones written before it in
        // the same test stay usable.
        const QString path = scratchPath(QStringLiteral("changed-%1.zip").arg(++_rewrites));
        tvmcore::ZipWriter writer(path);
        // Written in the order of the list and without touching the manifest. A changed entry
        // therefore no longer fits its listed digest, unless refit() was called for it.
        for (const auto &[name, content] : entries)
            writer.add(name, content);
        writer.finish();
        return path;
    }

    Summary home;
    Summary travel;
    Summary contacts;
    QUuid login;
    QUuid file;
    QUuid passport;
    QUuid friendNote;
    QByteArray bytes;
    QString archive;

private:
    int _rewrites = 0;
};

// Returns a reference into the list, so assigning to it changes the archive to be written. Adding
// an entry can move the list's storage and make the reference invalid. An unknown name throws, so
// a misspelt one cannot pass as a change.
QByteArray &entry(Entries &entries, const QString &name) {
    for (auto &[n, content] : entries)
        if (n == name)
            return content;
    throw std::runtime_error("no such entry");
}

// The manifest rewritten by `change`.
void editManifest(Entries &entries, const std::function<void(QJsonObject &)> &change) {
    QByteArray &bytes = entry(entries, QStringLiteral("manifest.json"));
    QJsonObject json = QJsonDocument::fromJson(bytes).object();
    change(json);
    // The manifest is accepted as edited, as the import of the older schema shows, so nothing has
    // to be recomputed for the manifest itself.
    bytes = QJsonDocument(json).toJson();
}

// The manifest's size and SHA-256 of `name` made to fit its content again.
void refit(Entries &entries, const QString &name) {
    const QByteArray content = entry(entries, name);
    editManifest(entries, [&](QJsonObject &json) {
        QJsonArray list = json.value("entries").toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            QJsonObject item = list[i].toObject();
            if (item.value("name").toString() != name)
                continue;
            item["size"] = qint64(content.size());
            item["sha256"] = QString::fromLatin1(
                QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
            // toObject() and toArray() return copies. The item has to go back into the list and
            // the list into the object, or the edit is lost.
            list[i] = item;
        }
        json["entries"] = list;
    });
}

TEST_F(BackupTest, ExportDeleteImportAndSignInAgainKeepsEverything) {
    const Message exported = exportArchive(archive);
    ASSERT_EQ(exported.action, CORELIB_ACTION_SUCCESS) << exported.text().toStdString();
    EXPECT_TRUE(QDir(application->scratchDirectory()).isEmpty());
    // The parent folder does not exist, so the archive cannot be written. The failed export must
    // clean up its scratch files just as a successful one does.
    const Message nowhere = exportArchive(scratchPath("missing/folder/a.tvmbackup"));
    EXPECT_EQ(nowhere.action, CORELIB_ACTION_ERROR);
    EXPECT_TRUE(QDir(application->scratchDirectory()).isEmpty()) << "nothing left on failure";
    // Everything from here to the device list is taken before the account is deleted, as the
    // reference for the comparisons after the import.
    const std::vector<Summary> before = folders();
    const SecretData loginBefore = stored(home, login);
    const SecretData passportBefore = stored(travel, passport);
    const EventLogs homeHistory = historyOf(home);
    const EventLogs travelHistory = historyOf(travel);
    const std::vector<TrustedDevice> devicesBefore =
        tvmcore::DeviceRecords::list(*session()->database(), *session()->keyring());
    ASSERT_EQ(devicesBefore.size(), 1u);

    QFile archiveFile(archive);
    ASSERT_TRUE(archiveFile.open(QIODevice::ReadOnly));
    const Message listed = inventory(archiveFile.readAll());
    ASSERT_EQ(listed.action, CORELIB_ACTION_SUCCESS) << listed.text().toStdString();
    const Inventory held = result<Inventory>(listed);
    EXPECT_EQ(held.address, signedIn.account.address);
    EXPECT_EQ(held.identity.id, session()->identityFolder().id);
    // Compares the order of the folders as well as their content.
    EXPECT_EQ(held.folders, before);
    EXPECT_TRUE(held.exists);

    // The snapshot holds nothing in the clear.
    for (const auto &[name, content] : entriesOf(archive)) {
        // Searches the raw bytes of the entry, the database included. The two texts are the body
        // of one note and the label of the login, so a hit would mean that content or label was
        // stored unencrypted.
        EXPECT_FALSE(content.contains("X1234")) << name.toStdString();
        EXPECT_FALSE(content.contains("Harbour login")) << name.toStdString();
    }

    // Deletes the account while it is signed in and then lets go of its handle. From here on the
    // archive is the only source.
    ASSERT_EQ(call(58).action, CORELIB_ACTION_SUCCESS);
    runtime.handles().release(account, tvmcore::HandleType::AccountUser);
    const Message imported = importArchive(archive, before);
    ASSERT_EQ(imported.action, CORELIB_ACTION_SUCCESS) << imported.text().toStdString();
    EXPECT_EQ(result<AccountInfo>(imported), signedIn.account);
    const auto listedAccounts = result<std::vector<AccountInfo>>(staticCall(83, {}));
    ASSERT_EQ(listedAccounts.size(), 1u);
    EXPECT_EQ(listedAccounts.front(), signedIn.account);
    // An import prepares the account under staging before it moves it into place, so a finished
    // one leaves nothing there.
    EXPECT_TRUE(QDir(application->root() + "/staging").isEmpty());

    ASSERT_TRUE(signInFresh());
    EXPECT_EQ(folders(), before);
    EXPECT_EQ(stored(home, login), loginBefore);
    EXPECT_EQ(stored(travel, passport), passportBefore);
    EXPECT_EQ(downloaded(home, file), bytes);
    EXPECT_EQ(historyOf(home), homeHistory);
    EXPECT_EQ(historyOf(travel), travelHistory);
    // Shows that the search works on the imported folders too and finds the note once, not twice.
    EXPECT_EQ(search("passport").size(), 1u);

    // This device got a key of its own; the exporting device stays listed.
    const std::vector<TrustedDevice> devices =
        tvmcore::DeviceRecords::list(*session()->database(), *session()->keyring());
    ASSERT_EQ(devices.size(), 2u);
    // The exporting device keeps its place and its record unchanged. The new entry comes after it
    // with a public id of its own.
    EXPECT_EQ(devices.front(), devicesBefore.front());
    EXPECT_NE(devices.back().publicId, devicesBefore.front().publicId);
    // The mark for a new device has to be gone after the first sign-in. If it stayed, the second
    // sign-in would add a third device, and the count below would not be 2.
    EXPECT_TRUE(session()->database()->meta(tvmcore::BackupImport::kNewDeviceMeta).isEmpty());
    // Only the first sign-in adds a device.
    signOut();
    ASSERT_TRUE(signInFresh());
    EXPECT_EQ(tvmcore::DeviceRecords::list(*session()->database(), *session()->keyring()).size(),
              2u);
}

TEST_F(BackupTest, ImportIntoAnotherDocumentsFolderLeavesOutFoldersNotChosen) {
    ASSERT_EQ(exportArchive(archive).action, CORELIB_ACTION_SUCCESS);
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    // A second application on a directory of its own, so the import finds no account to replace.
    const auto second = tvmcore::CoreApplication::open(other.path());
    // Only the travel folder is chosen: default and archive come anyway.
    const AccountInfo info = tvmcore::BackupImport(second->root())
                                 .run(archive, RestoreOptions{.selectedFolders = {travel}});
    EXPECT_EQ(info, signedIn.account);

    const tvmcore::AccountStore store(second->root());
    // Signs in through the store directly, because the fixture's runtime works on the first
    // application's directory.
    auto session = tvmcore::AccountSession::signIn(store, info.address, kAccountPassword,
                                                   QStringLiteral("{}"));
    ASSERT_TRUE(session);
    std::vector<QUuid> ids;
    for (const Summary &folder : session->folders())
        ids.push_back(folder.id);
    const QUuid archiveFolder = folderFlagged(FolderFlags::Archive).id;
    // The order counts: the default folder, the archive folder, then the chosen one. Contacts was
    // not chosen and is missing.
    EXPECT_EQ(ids, (std::vector<QUuid>{home.id, archiveFolder, travel.id}));
    // The files of the default folder came along; none of a folder left out.
    EXPECT_TRUE(QFileInfo(session->directory() + "/files/" + home.id.toString(QUuid::WithoutBraces))
                    .isDir());
    EXPECT_FALSE(QFileInfo::exists(session->directory() + "/files/" +
                                   contacts.id.toString(QUuid::WithoutBraces)));
}

TEST_F(BackupTest, ImportIsRefusedWhileTheAccountIsSignedIn) {
    ASSERT_EQ(exportArchive(archive).action, CORELIB_ACTION_SUCCESS);
    const QMap<QString, QByteArray> accounts = tree(accountsDirectory());
    const Message refused = importArchive(archive, {home});
    EXPECT_EQ(refused.action, CORELIB_ACTION_ERROR);
    EXPECT_EQ(refused.text(),
              QStringLiteral("The account Ada is signed in on this device; sign out of it first."));
    // The refusal has to come before anything is moved: the same files, nothing in staging, and an
    // open session that still reads its secrets.
    EXPECT_EQ(tree(accountsDirectory()), accounts);
    EXPECT_TRUE(QDir(application->root() + "/staging").isEmpty());
    EXPECT_EQ(stored(home, login).meta.label, QStringLiteral("Harbour login"));
}

// An archive carrying the address of an account on this device proves
// nothing (its checksum is unkeyed, its manifest plain JSON): importing it
// keeps the account it replaces whole, owner-only, named with the time,
// until the imported account is signed in to; put back, it opens with its
// own password.
TEST_F(BackupTest, AReplacedAccountIsKeptUntilTheImportedOneIsSignedIn) {
    ASSERT_EQ(exportArchive(archive).action, CORELIB_ACTION_SUCCESS);
    // Newer than the archive, so this note tells the two accounts apart: the kept one has it, the
    // imported one does not.
    const QUuid after =
        created(home, metaFor(SecretType::note, "After export"), Secret_Note{.text = "later"});
    // Has to be read before the sign-out, as listing the folders needs the session.
    const std::vector<Summary> chosen = folders();
    signOut();
    const QString address = signedIn.account.address;
    const QString accountFolder = accountsDirectory() + QLatin1Char('/') + address;
    // Taken after the sign-out, so the session can no longer change the files between this and the
    // import.
    const QMap<QString, QByteArray> before = tree(accountFolder);

    // The warning names the account as this device knows it, whatever the
    // archive calls itself.
    Entries entries = entriesOf(archive);
    editManifest(entries, [](QJsonObject &json) { json["accountName"] = "Mallory"; });
    QFile renamed(written(entries));
    ASSERT_TRUE(renamed.open(QIODevice::ReadOnly));
    const Inventory held = result<Inventory>(inventory(renamed.readAll()));
    EXPECT_TRUE(held.exists);
    EXPECT_EQ(held.existingName, QStringLiteral("Ada"));

    const Message imported = importArchive(archive, chosen);
    ASSERT_EQ(imported.action, CORELIB_ACTION_SUCCESS) << imported.text().toStdString();
    const QDir keptRoot(application->root() + QStringLiteral("/replaced"));
    const QStringList kept = keptRoot.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}-\\d{6}-") + address + "$")
                    .match(kept.front())
                    .hasMatch())
        << kept.front().toStdString();
    const QString keptFolder = keptRoot.filePath(kept.front());
    // In Qt's permission flags 0x0070 stands for the group and 0x0007 for others. A result of 0
    // means that neither may read, write or enter the folder.
    EXPECT_EQ(QFileInfo(keptFolder).permissions() & 0x0077, 0);
    EXPECT_EQ(QFileInfo(keptRoot.path()).permissions() & 0x0077, 0);
    EXPECT_EQ(tree(keptFolder), before) << "kept complete";
    // A restart's recovery keeps it too.
    tvmcore::BackupImport(application->root()).recover();
    EXPECT_TRUE(QFileInfo(keptFolder).isDir());

    // Put back by hand, as the README says: it opens with its password.
    const QString importedAside = scratchPath("imported-account");
    // The imported account is set aside first, since the kept folder needs its name. Both moves
    // are plain renames, so the kept copy is used as it is.
    ASSERT_TRUE(QDir().rename(accountFolder, importedAside));
    ASSERT_TRUE(QDir().rename(keptFolder, accountFolder));
    ASSERT_TRUE(signInFresh());
    EXPECT_EQ(stored(home, after).meta.label, QStringLiteral("After export"));
    signOut();
    // Both moves are undone. The last step needs the imported account in place and the kept folder
    // back under the name the import gave it.
    ASSERT_TRUE(QDir().rename(accountFolder, keptFolder));
    ASSERT_TRUE(QDir().rename(importedAside, accountFolder));

    // The imported account's first sign-in lets the kept folder go.
    ASSERT_TRUE(signInFresh());
    // The note made after the export is missing, which proves that this is the imported account
    // and not the one just put back for the trial.
    EXPECT_FALSE(typeOf(home, after).has_value());
    EXPECT_FALSE(QFileInfo::exists(keptFolder));
}

TEST_F(BackupTest, RestoringOneFolderPutsItBackAndLeavesTheOthers) {
    ASSERT_EQ(exportArchive(archive).action, CORELIB_ACTION_SUCCESS);
    // Nothing has changed since the export, so these are also the secret and the history that the
    // archive holds.
    const SecretData loginBefore = stored(home, login);
    const EventLogs homeHistory = historyOf(home);

    // Changes after the export: a secret edited and one deleted in the
    // default folder, a new one in another folder.
    ASSERT_FALSE(update(home, login, metaFor(SecretType::account, "Renamed login"),
                        Secret_Account{.account = "x", .password = "y", .url = "https://x.example"})
                     .failed());
    ASSERT_FALSE(remove(home, file).failed());
    const QUuid later =
        created(travel, metaFor(SecretType::note, "Visa"), Secret_Note{.text = "v"});

    // Refusals first: a wrong password, nothing chosen.
    const Message wrong = restore(archive, {home}, QStringLiteral("not it"));
    EXPECT_EQ(wrong.text(), QStringLiteral("The password is not correct."));
    const Message none = restore(archive, {});
    EXPECT_EQ(none.text(), QStringLiteral("Choose at least one folder to restore."));

    // A password change wraps the same key again: the new password opens it.
    ASSERT_EQ(call(51, [](WireWriter &w) { w.writeText(QStringLiteral("a new password")); }).action,
              CORELIB_ACTION_SUCCESS);
    const Message restored = restore(archive, {home}, QStringLiteral("a new password"));
    ASSERT_EQ(restored.action, CORELIB_ACTION_SUCCESS) << restored.text().toStdString();
    EXPECT_EQ(result<AccountInfo>(restored), signedIn.account);
    EXPECT_TRUE(QDir(application->scratchDirectory()).isEmpty());

    EXPECT_EQ(stored(home, login), loginBefore);
    EXPECT_EQ(downloaded(home, file), bytes);
    // The history goes back with the folder, so the edit and the deletion made after the export
    // leave no trace in it.
    EXPECT_EQ(historyOf(home), homeHistory);
    EXPECT_EQ(stored(travel, later).meta.label, QStringLiteral("Visa")) << "untouched";
    EXPECT_EQ(search("harbour").size(), 1u);
    // The search has to follow the restore. The archived label is found again, and the label of
    // the undone edit is gone.
    EXPECT_EQ(search("renamed").size(), 0u);
    EXPECT_EQ(search("lighthouse").size(), 1u);
    const std::vector<Summary> after = folders();
    EXPECT_EQ(after.front().id, home.id) << "a restored folder keeps its place";
    // Exactly one default folder: the restored one took the place of the old one and does not
    // stand beside it.
    EXPECT_EQ(std::count_if(after.begin(), after.end(),
                            [](const Summary &f) { return f.flags & FolderFlags::Default; }),
              1);

    // Everything holds after signing in again.
    signOut();
    // Opens the account again from disk, so the comparisons below do not rest on what the earlier
    // session held in memory.
    ASSERT_TRUE(signInFresh(QStringLiteral("a new password")));
    EXPECT_EQ(stored(home, login), loginBefore);
    EXPECT_EQ(downloaded(home, file), bytes);
}

TEST_F(BackupTest, ADeletedFolderComesBackWithItsSecretsAndHistory) {
    ASSERT_EQ(exportArchive(archive).action, CORELIB_ACTION_SUCCESS);
    const EventLogs history = historyOf(travel);
    // Deletes the whole folder. The empty search after it confirms that the note is gone before
    // the restore brings it back.
    ASSERT_EQ(call(59, [&](WireWriter &w) { tvm::wire::write(w, travel); }).action,
              CORELIB_ACTION_SUCCESS);
    ASSERT_EQ(search("passport").size(), 0u);

    const Message restored = restore(archive, {travel});
    ASSERT_EQ(restored.action, CORELIB_ACTION_SUCCESS) << restored.text().toStdString();
    // A folder that no longer exists is added at the end of the list, whereas one that is still
    // there keeps its place.
    EXPECT_EQ(folders().back(), travel);
    EXPECT_EQ(stored(travel, passport).meta.label, QStringLiteral("Passport number"));
    EXPECT_EQ(historyOf(travel), history);
    EXPECT_EQ(search("passport").size(), 1u);
    EXPECT_EQ(stored(home, login).meta.label, QStringLiteral("Harbour login"));
}

// The snapshot rewritten by `sql`, with the manifest made to fit it.
void editSnapshot(Entries &entries, const char *sql) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.db");
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(entry(entries, QStringLiteral("account/account.db")));
    // Closed before SQLite opens the path, so that the bytes are flushed to the file.
    out.close();
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    // The connection has to be closed before the file is read back. The statements passed in start
    // by switching to the DELETE journal, so the changes end up in this one file and not in a
    // separate log.
    sqlite3_close(db);
    QFile in(path);
    in.open(QIODevice::ReadOnly);
    entry(entries, QStringLiteral("account/account.db")) = in.readAll();
    // Without this the digest would no longer fit, and the archive would be refused before the
    // rewritten content came into play.
    refit(entries, QStringLiteral("account/account.db"));
}

TEST_F(BackupTest, AnArchiveOfAnOlderSchemaImportsAndRestores) {
    ASSERT_EQ(exportArchive(archive).action, CORELIB_ACTION_SUCCESS);
    Entries entries = entriesOf(archive);
    // As a version without kept folder-file passwords and sync made it.
    editSnapshot(entries, "PRAGMA journal_mode=DELETE; DROP TABLE saved_folder_passwords; "
                          "DROP TABLE servers; DROP TABLE sync_outbox; DROP TABLE sync_cursors; "
                          "DROP TABLE sync_known; DROP TABLE sync_versions; "
                          "DROP TABLE sync_revoked; DROP INDEX secrets_by_id; "
                          "DROP TABLE retired_keys; "
                          "PRAGMA user_version=2;");
    const QString older = written(entries);

    // The note has to be missing first, so that its return shows the restore at work.
    ASSERT_FALSE(remove(travel, passport).failed());
    const Message restored = restore(older, {travel});
    ASSERT_EQ(restored.action, CORELIB_ACTION_SUCCESS) << restored.text().toStdString();
    EXPECT_EQ(stored(travel, passport).meta.label, QStringLiteral("Passport number"));

    // Import refuses an account that is signed in, while the restore above needed the session.
    signOut();
    const Message imported = importArchive(older, {home});
    ASSERT_EQ(imported.action, CORELIB_ACTION_SUCCESS) << imported.text().toStdString();
    ASSERT_TRUE(signInFresh());
    EXPECT_EQ(downloaded(home, file), bytes);
    const auto db = session()->database();
    tvmcore::SqlStatement version(db->handle(), "PRAGMA user_version");
    ASSERT_TRUE(version.step());
    // The snapshot said user_version 2. By the end of the sign-in the database has been brought up
    // to the current schema.
    EXPECT_EQ(version.integer(0), tvmcore::AccountDatabase::kSchemaVersion);
}

// A later import replaces the first import's account: its first sign-in
// lets go of the folder it kept itself, never of the account an earlier
// import kept aside (the person's own, with secrets newer than any
// archive), whatever the archive's snapshot claims.
TEST_F(BackupTest, ASignInDropsOnlyTheFolderItsOwnImportKept) {
    ASSERT_EQ(exportArchive(archive).action, CORELIB_ACTION_SUCCESS);
    const QUuid after =
        created(home, metaFor(SecretType::note, "After export"), Secret_Note{.text = "later"});
    const std::vector<Summary> chosen = folders();
    signOut();
    const QString address = signedIn.account.address;
    const QString accountFolder = accountsDirectory() + QLatin1Char('/') + address;
    const QDir keptRoot(application->root() + QStringLiteral("/replaced"));
    // Lists the directory anew on each call, because the imports below change it.
    const auto keptNow = [&] { return keptRoot.entryList(QDir::Dirs | QDir::NoDotAndDotDot); };

    // The first import keeps the real account aside.
    ASSERT_EQ(importArchive(archive, chosen).action, CORELIB_ACTION_SUCCESS);
    ASSERT_EQ(keptNow().size(), 1);
    // This folder holds the person's own account with the newer note. Its name and content are
    // noted here to recognise it later.
    const QString real = keptNow().front();
    const QMap<QString, QByteArray> realTree = tree(keptRoot.filePath(real));

    // A second archive whose snapshot names the real account's kept folder.
    Entries entries = entriesOf(archive);
    // Writes the name of the first kept folder into the snapshot's `replaced_folder` row, as if
    // this archive's import had put it aside. The byte array is a temporary, but it lives until
    // the whole call has ended, so the pointer stays valid.
    editSnapshot(entries, QStringLiteral("PRAGMA journal_mode=DELETE; INSERT OR REPLACE INTO "
                                         "meta (key, value) VALUES ('replaced_folder', "
                                         "CAST('%1' AS BLOB));")
                              .arg(real)
                              .toUtf8()
                              .constData());
    const QString claiming = written(entries);
    const Message second = importArchive(claiming, chosen);
    ASSERT_EQ(second.action, CORELIB_ACTION_SUCCESS) << second.text().toStdString();
    QStringList kept = keptNow();
    ASSERT_EQ(kept.size(), 2);
    // Two folders are kept now: the real account and the account of the first import. Taking out
    // the known name leaves the other.
    kept.removeOne(real);
    const QString firstImport = kept.front();

    ASSERT_TRUE(signInFresh());
    EXPECT_FALSE(QFileInfo::exists(keptRoot.filePath(firstImport))) << "its own kept folder goes";
    ASSERT_TRUE(QFileInfo(keptRoot.filePath(real)).isDir()) << "an earlier import's stays";
    EXPECT_EQ(tree(keptRoot.filePath(real)), realTree);
    // The row is cleared along with the folder, so a later sign-in finds no name to remove.
    EXPECT_TRUE(session()->database()->meta(tvmcore::BackupImport::kReplacedMeta).isEmpty());
    signOut();

    // Put back as the README says, the real account still has its newer
    // secret.
    ASSERT_TRUE(QDir(accountFolder).removeRecursively());
    ASSERT_TRUE(QDir().rename(keptRoot.filePath(real), accountFolder));
    ASSERT_TRUE(signInFresh());
    EXPECT_EQ(stored(home, after).meta.label, QStringLiteral("After export"));
}

TEST_F(BackupTest, AnotherAccountsArchiveIsRefused) {
    ASSERT_EQ(exportArchive(archive).action, CORELIB_ACTION_SUCCESS);
    // A second account of this device.
    void *first = account;
    // call() uses the fixture's handle, so replacing it makes the new account the current one. The
    // first account stays signed in, and `first` keeps its handle.
    account = runtime.handles().adopt(std::make_shared<tvmcore::CoreAccount>(runtime.pool()));
    const SignInResponse grace = result<SignInResponse>(call(118, [](WireWriter &w) {
        runtimecalls::writeSignUp(w, QStringLiteral("Grace"), kAccountPassword);
    }));
    const Message refused = restore(archive, {home});
    // Both accounts have the same password, so the password cannot be the reason. The archive is
    // refused for the account it belongs to.
    EXPECT_EQ(refused.text(), QStringLiteral("The archive is for another account."));
    EXPECT_EQ(folders(), grace.folders);
    // The fixture's own handle goes back in before TearDown runs.
    account = first;
}

// The address an archive names is public: an archive of another account,
// relabelled with this account's address and wrapped again under a password
// the person is given, does not hold this account's signing key and is
// refused, whichever password opens it.
TEST_F(BackupTest, ARelabelledForeignArchiveIsRefused) {
    void *first = account;
    account = runtime.handles().adopt(std::make_shared<tvmcore::CoreAccount>(runtime.pool()));
    const SignInResponse grace = result<SignInResponse>(call(118, [](WireWriter &w) {
        runtimecalls::writeSignUp(w, QStringLiteral("Grace"), kAccountPassword);
    }));
    const Summary planted = grace.folders.front();
    created(planted, metaFor(SecretType::note, "Planted bank login"),
            Secret_Note{.text = "attacker"});
    const QString foreign = scratchPath("grace.tvmbackup");
    // Exported while Grace's handle is the current one, so this is an archive of her account.
    // Afterwards the fixture's account is current again.
    ASSERT_EQ(exportArchive(foreign).action, CORELIB_ACTION_SUCCESS);
    account = first;

    using tvmcore::AccountHeader;
    using tvmcore::KeyGeneration;
    using tvmcore::SecureBuffer;
    Entries entries = entriesOf(foreign);
    const QString headerName = QStringLiteral("account/header.json");
    AccountHeader header = AccountHeader::parse(entry(entries, headerName));
    const KeyGeneration generation = header.generations.front();
    // Unwrapping takes the address along with the password, so Grace's own address is used here,
    // before the header gets the new one.
    const std::optional<SecureBuffer> key =
        generation.unwrap(grace.account.address, SecureBuffer::fromText(kAccountPassword));
    ASSERT_TRUE(key);
    const QString given = QStringLiteral("the password the person was given");
    header.address = signedIn.account.address;
    // The same key, wrapped again for the new address and the given password. Key id, cipher and
    // KDF algorithm are kept, so what the key encrypted still belongs to it.
    header.generations = {KeyGeneration::wrap(header.address, *key, generation.keyId,
                                              generation.cipher, generation.kdf.algorithm,
                                              SecureBuffer::fromText(given))};
    entry(entries, headerName) = header.serialize();
    // Header, its digest in the manifest and the manifest's address now agree with each other. The
    // refusal therefore has to come from something deeper than these plain fields.
    refit(entries, headerName);
    editManifest(entries, [&](QJsonObject &json) { json["address"] = signedIn.account.address; });
    const QString relabelled = written(entries);

    const std::vector<Summary> before = folders();
    const SecretData loginBefore = stored(home, login);
    // The account's password and the archive's password are both right, so neither explains the
    // refusal.
    EXPECT_EQ(restore(relabelled, {planted}, kAccountPassword, given).text(),
              QStringLiteral("The archive is for another account."));
    EXPECT_EQ(folders(), before);
    EXPECT_EQ(stored(home, login), loginBefore);
    EXPECT_TRUE(search("planted").empty());
}

// After a password change an archive opens only with the password of its
// day, and the account's current password must come with it in the call.
TEST_F(BackupTest, ARestoreUnderAnEarlierPasswordNeedsTheCurrentOne) {
    ASSERT_EQ(exportArchive(archive).action, CORELIB_ACTION_SUCCESS);
    ASSERT_FALSE(remove(travel, passport).failed());
    ASSERT_EQ(call(51, [](WireWriter &w) { w.writeText(QStringLiteral("today")); }).action,
              CORELIB_ACTION_SUCCESS);
    // With new keys as well as a new password, the account no longer shares its current keys with
    // the archive.
    ASSERT_EQ(call(137).action, CORELIB_ACTION_SUCCESS) << "the keys renewed as well";
    const std::vector<Summary> before = folders();
    // Three wrong pairs in turn: the old password given as the account's, a wrong account password
    // beside the right archive password, and the current password alone. The last passes the
    // account check but does not open the archive, hence its different sentence.
    EXPECT_EQ(restore(archive, {travel}, kAccountPassword).text(),
              QStringLiteral("The password is not correct."));
    EXPECT_EQ(restore(archive, {travel}, QStringLiteral("not today"), kAccountPassword).text(),
              QStringLiteral("The password is not correct."));
    EXPECT_EQ(restore(archive, {travel}, QStringLiteral("today")).text(),
              QStringLiteral("The password does not open this archive."));
    EXPECT_EQ(folders(), before);
    EXPECT_TRUE(search("passport").empty());

    // With both passwords right the restore works, even though the account's keys were renewed
    // after the export.
    const Message restored = restore(archive, {travel}, QStringLiteral("today"), kAccountPassword);
    ASSERT_EQ(restored.action, CORELIB_ACTION_SUCCESS) << restored.text().toStdString();
    EXPECT_EQ(search("passport").size(), 1u);
}

// One way to damage a good archive and the sentence it should bring. `name` becomes part of the
// test's name, so it has to be unique and made of letters and digits.
struct Damage {
    const char *name;
    std::function<void(Entries &)> change; // null: the archive cut in half
    const char *message;
    // True if listing the archive already notices the damage. For the other rows the listing
    // succeeds, and only import and restore refuse.
    bool inventoryFails;
};

class DamagedArchiveTest : public BackupTest, public ::testing::WithParamInterface<Damage> {};

const QString kDatabase = QStringLiteral("account/account.db");
const QString kHeader = QStringLiteral("account/header.json");

// Returns the first stored file, which here is the fixture's scan, the one file secret it creates.
// An archive without stored files gives an empty string.
QString storedFileEntry(const Entries &entries) {
    for (const auto &[name, content] : entries)
        if (name.startsWith("files/"))
            return name;
    return {};
}

// One more stored file in the archive, listed in its manifest, under the
// folder of the archive's stored file and `secret` (empty: that file's
// secret).
void addStoredFile(Entries &entries, const QString &secret, const QByteArray &content) {
    // The name has the form files/folder/secret/digest, so part 1 is the folder and part 2 the
    // secret.
    const QStringList parts = storedFileEntry(entries).split(QLatin1Char('/'));
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
    const QString name = QStringLiteral("files/%1/%2/%3")
                             .arg(parts[1], secret.isEmpty() ? parts[2] : secret, digest);
    entries.emplace_back(name, content);
    editManifest(entries, [&](QJsonObject &json) {
        QJsonArray list = json.value("entries").toArray();
        // Listed with its true size and digest, so those checks pass and the refusal has to come
        // from the file having no owner.
        list.append(
            QJsonObject{{"name", name}, {"size", qint64(content.size())}, {"sha256", digest}});
        json["entries"] = list;
    });
}

TEST_P(DamagedArchiveTest, IsRefusedAndChangesNothing) {
    ASSERT_EQ(exportArchive(archive).action, CORELIB_ACTION_SUCCESS);
    QString damaged;
    if (GetParam().change) {
        Entries entries = entriesOf(archive);
        GetParam().change(entries);
        damaged = written(entries);
    } else {
        QFile in(archive);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        damaged = scratchPath("cut.zip");
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // A zip keeps its directory of entries at the end, so the first half alone does not open
        // as one.
        out.write(in.readAll().left(in.size() / 2));
    }
    const std::vector<Summary> before = folders();
    const QMap<QString, QByteArray> accounts = tree(accountsDirectory());
    const QString message = QString::fromLatin1(GetParam().message);

    QFile bytesOf(damaged);
    ASSERT_TRUE(bytesOf.open(QIODevice::ReadOnly));
    const Message listed = inventory(bytesOf.readAll());
    EXPECT_EQ(listed.action,
              GetParam().inventoryFails ? CORELIB_ACTION_ERROR : CORELIB_ACTION_SUCCESS);
    if (GetParam().inventoryFails) {
        EXPECT_EQ(listed.text(), message);
    }

    // The account is signed in here, which alone would be refused. Getting the sentence about the
    // archive shows that the archive is examined before that.
    const Message imported = importArchive(damaged, before);
    EXPECT_EQ(imported.text(), message);
    const Message restored = restore(damaged, before);
    EXPECT_EQ(restored.text(), message);

    // The tree covers the database by name only, so the calls below check its content: folders, a
    // secret, a stored file and the search.
    EXPECT_EQ(tree(accountsDirectory()), accounts);
    EXPECT_TRUE(QDir(application->root() + "/staging").isEmpty());
    EXPECT_EQ(folders(), before);
    EXPECT_EQ(stored(home, login).meta.label, QStringLiteral("Harbour login"));
    EXPECT_EQ(downloaded(home, file), bytes);
    EXPECT_EQ(search("passport").size(), 1u);
}

// Shared by the rows below: this one for archives that open but do not hold together, the next for
// files that cannot be taken for an account archive.
const char *const kDamaged = "The account archive is damaged.";
const char *const kNotArchive = "This file is not an account archive.";

// The two rows that use ^= 1 flip the lowest bit of one byte. The size stays right and the digest
// does not. Their inventory still succeeds, so the listing does not check the content of these
// entries, while import and restore do.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedArchiveTest,
    ::testing::Values(
        Damage{"truncated", nullptr, kNotArchive, true},
        Damage{"databaseByte", [](Entries &e) { entry(e, kDatabase)[5000] ^= 1; }, kDamaged, false},
        Damage{"storedFileByte", [](Entries &e) { entry(e, storedFileEntry(e))[100] ^= 1; },
               kDamaged, false},
        Damage{"headerByte",
               [](Entries &e) {
                   QByteArray &h = entry(e, kHeader);
                   // Same length, so the listed size still fits. The digest does not, and the key
                   // is no longer spelt as expected.
                   h.replace("\"name\"", "\"nAme\"");
               },
               kDamaged, true},
        Damage{"headerChecksumRefitted",
               [](Entries &e) {
                   entry(e, kHeader).replace("Ada", "Eve");
                   // Size and digest fit again, so the manifest no longer gives the changed name
                   // away. The header itself has to.
                   refit(e, kHeader);
               },
               kDamaged, true},
        Damage{"missingFolder",
               [](Entries &e) {
                   editManifest(e, [](QJsonObject &json) {
                       QJsonArray folders = json.value("folders").toArray();
                       QJsonObject extra = folders.first().toObject();
                       // A copy of a valid folder entry under a new id: the manifest now lists a
                       // folder that the snapshot does not hold.
                       extra["id"] = QUuid::createUuid().toString(QUuid::WithoutBraces);
                       folders.append(extra);
                       json["folders"] = folders;
                   });
               },
               kDamaged, false},
        Damage{"folderLeftOutOfManifest",
               [](Entries &e) {
                   editManifest(e, [](QJsonObject &json) {
                       QJsonArray folders = json.value("folders").toArray();
                       // The reverse of the row above: the snapshot holds a folder that the
                       // manifest does not name.
                       folders.removeLast();
                       json["folders"] = folders;
                   });
               },
               kDamaged, false},
        Damage{"escapingName", [](Entries &e) { e.emplace_back("../x", "x"); }, kNotArchive, true},
        Damage{"unlistedEntry", [](Entries &e) { e.emplace_back("notes.txt", "x"); }, kDamaged,
               false},
        // A file of no secret would only take room on the disk.
        Damage{"fileOfNoSecret",
               [](Entries &e) {
                   // The id is new, so no secret in the snapshot has it. The file holds 1 << 20
                   // zero bytes, which is 1 MiB.
                   addStoredFile(e, QUuid::createUuid().toString(QUuid::WithoutBraces),
                                 QByteArray(1 << 20, '\0'));
               },
               kDamaged, false},
        Damage{"lyingSize",
               [](Entries &e) {
                   editManifest(e, [](QJsonObject &json) {
                       QJsonArray list = json.value("entries").toArray();
                       QJsonObject first = list[1].toObject();
                       // One byte less than the entry really holds, while its digest stays right,
                       // so the size has to be compared as well.
                       first["size"] = first.value("size").toInteger() - 1;
                       list[1] = first;
                       json["entries"] = list;
                   });
               },
               kDamaged, false},
        Damage{"newerFormat",
               [](Entries &e) { editManifest(e, [](QJsonObject &json) { json["version"] = 2; }); },
               "This archive was made by a newer version.", true},
        Damage{"notAZip",
               [](Entries &e) {
                   e.clear();
                   // The result is still a readable zip, but its manifest is an empty object that
                   // names no format.
                   e.emplace_back("manifest.json", "{}");
               },
               kNotArchive, true},
        Damage{"snapshotWithTrigger",
               [](Entries &e) {
                   QTemporaryDir dir;
                   const QString path = dir.filePath("a.db");
                   QFile out(path);
                   out.open(QIODevice::WriteOnly);
                   out.write(entry(e, kDatabase));
                   out.close();
                   sqlite3 *db = nullptr;
                   sqlite3_open(QFile::encodeName(path).constData(), &db);
                   // The trigger would empty `secrets` at the first insert. The rows are intact
                   // and the digest is corrected below, so the refusal has to come from looking at
                   // the schema.
                   sqlite3_exec(db,
                                "PRAGMA journal_mode=DELETE; CREATE TRIGGER t AFTER INSERT ON "
                                "secrets BEGIN DELETE FROM secrets; END;",
                                nullptr, nullptr, nullptr);
                   sqlite3_close(db);
                   QFile in(path);
                   in.open(QIODevice::ReadOnly);
                   entry(e, kDatabase) = in.readAll();
                   refit(e, kDatabase);
               },
               kDamaged, false}),
    [](const ::testing::TestParamInfo<Damage> &info) { return std::string(info.param.name); });

// A file under a secret that its record does not name: the records open
// with the password a restore is given, and none of them names it.
TEST_F(BackupTest, ARestoreRefusesAFileNoRecordNames) {
    ASSERT_EQ(exportArchive(archive).action, CORELIB_ACTION_SUCCESS);
    Entries entries = entriesOf(archive);
    // With no secret given, the file goes under the scan's own secret. That secret exists, so a
    // check for unknown owners lets it pass.
    addStoredFile(entries, {}, QByteArray(1 << 20, '\0'));
    const QString padded = written(entries);
    const QMap<QString, QByteArray> accounts = tree(accountsDirectory());
    EXPECT_EQ(restore(padded, {home}).text(), QString::fromLatin1(kDamaged));
    EXPECT_EQ(tree(accountsDirectory()), accounts);
    EXPECT_EQ(downloaded(home, file), bytes);
    // The genuine archive still restores.
    EXPECT_EQ(restore(archive, {home}).action, CORELIB_ACTION_SUCCESS);
    EXPECT_EQ(downloaded(home, file), bytes);
}

// A crash at each step of an import: after a new boot's recovery and a
// sign-in the account is wholly the old one or wholly the archive's.
class ImportCrashTest : public BackupTest,
                        public ::testing::WithParamInterface<tvmcore::BackupImport::Step> {};

TEST_P(ImportCrashTest, LeavesTheOldOrTheNewAccountWhole) {
    ASSERT_EQ(exportArchive(archive).action, CORELIB_ACTION_SUCCESS);
    // Missing in the archive, so its presence after the recovery tells which of the two accounts
    // is left.
    const QUuid after =
        created(home, metaFor(SecretType::note, "After export"), Secret_Note{.text = "later"});
    const std::vector<Summary> chosen = folders();
    signOut();

    const tvmcore::BackupImport::Step step = GetParam();
    // Throws at the chosen step and lets the earlier ones complete, so each test stops at a
    // different state of the disk.
    tvmcore::BackupImport::setCheckpointForTesting([step](tvmcore::BackupImport::Step reached) {
        if (reached == step)
            throw SimulatedCrash();
    });
    // Runs the import directly and not through the runtime, so the exception arrives here
    // unchanged and not as a failed reply.
    EXPECT_THROW(tvmcore::BackupImport(application->root())
                     .run(archive, RestoreOptions{.selectedFolders = chosen}),
                 SimulatedCrash);
    // Cleared first, so that neither the recovery nor the sign-in can run into the simulated
    // crash.
    tvmcore::BackupImport::setCheckpointForTesting({});

    // A new object knows nothing of the interrupted run and has to work from the files it left, as
    // after a restart.
    tvmcore::BackupImport(application->root()).recover();
    EXPECT_TRUE(QDir(application->root() + "/staging").isEmpty());
    ASSERT_TRUE(signInFresh());
    // After Staged the old account is still in place, and after MovedAside the recovery has to
    // bring it back. Once MovedIn is reached, the archive's account stays.
    const bool isNew = step == tvmcore::BackupImport::Step::MovedIn;
    EXPECT_EQ(typeOf(home, after).has_value(), !isNew);
    EXPECT_EQ(downloaded(home, file), bytes);
    EXPECT_EQ(stored(travel, passport).meta.label, QStringLiteral("Passport number"));
    // The first sign-in to an imported account adds this device, which makes two. The old account
    // keeps the one it had.
    EXPECT_EQ(tvmcore::DeviceRecords::list(*session()->database(), *session()->keyring()).size(),
              isNew ? 2u : 1u);
    // A folder that the recovery kept aside is this import's: the sign-in
    // lets it go.
    EXPECT_TRUE(QDir(application->root() + "/replaced")
                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                    .isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Steps, ImportCrashTest,
                         ::testing::Values(tvmcore::BackupImport::Step::Staged,
                                           tvmcore::BackupImport::Step::MovedAside,
                                           tvmcore::BackupImport::Step::MovedIn));

TEST_F(BackupTest, ARestoreCutShortAfterItsCommitIsFinishedAtTheNextSignIn) {
    ASSERT_EQ(exportArchive(archive).action, CORELIB_ACTION_SUCCESS);
    // The scan is deleted, so the finished restore has to bring back its record and its stored
    // bytes.
    ASSERT_FALSE(remove(home, file).failed());
    // Strikes when the restore has committed but is not yet finished.
    tvmcore::BackupRestore::setCommittedCheckpointForTesting([] { throw SimulatedCrash(); });
    const Message cut = restore(archive, {home});
    // Reported as not successful although the commit stands. The sign-in below completes the work,
    // with no second restore call.
    EXPECT_NE(cut.action, CORELIB_ACTION_SUCCESS);
    tvmcore::BackupRestore::setCommittedCheckpointForTesting({});

    signOut();
    ASSERT_TRUE(signInFresh());
    EXPECT_EQ(stored(home, login).meta.label, QStringLiteral("Harbour login"));
    EXPECT_EQ(downloaded(home, file), bytes);
}

// The manifest reader alone, on the fuzzer's seed and edits of it.
struct ManifestCase {
    const char *name;
    // Null leaves the seed unchanged.
    std::function<void(QJsonObject &)> change;
    const char *message; // empty: it reads
};

class ManifestTest : public ::testing::TestWithParam<ManifestCase> {};

QJsonObject seedManifest() {
    // The seed is found through the source directory set at build time. If the file is missing,
    // the object is empty, which the test's first assertion reports.
    QFile seed(QStringLiteral(TVM_SOURCE_DIR "/fuzz/corpus/backup_manifest/manifest.json"));
    EXPECT_TRUE(seed.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(seed.readAll()).object();
}

TEST_P(ManifestTest, ReadsOrRefusesWithASentence) {
    QJsonObject json = seedManifest();
    ASSERT_FALSE(json.isEmpty());
    if (GetParam().change)
        GetParam().change(json);
    const QByteArray bytes = QJsonDocument(json).toJson();
    const QString expected = QString::fromLatin1(GetParam().message);
    // Both outcomes are checked. A row that should be refused but reads fails on the non-empty
    // sentence, and the seed row fails if an error is thrown, as its expected sentence is empty.
    try {
        const tvmcore::BackupManifest manifest = tvmcore::BackupManifest::read(bytes);
        EXPECT_TRUE(expected.isEmpty());
        // Reads what write() produced, so the writer has to make a manifest that the reader
        // accepts, with the same number of entries.
        EXPECT_EQ(tvmcore::BackupManifest::read(manifest.write()).entries.size(),
                  manifest.entries.size());
    } catch (const tvmcore::ExchangeError &e) {
        EXPECT_EQ(e.message(), expected);
    }
}

// `index` has to lie within the seed's list. Size and digest stay as they are, so the name is the
// one thing that changes.
void setEntryName(QJsonObject &json, int index, const QString &name) {
    QJsonArray list = json.value("entries").toArray();
    QJsonObject item = list[index].toObject();
    item["name"] = name;
    list[index] = item;
    json["entries"] = list;
}

// The last row adds 4 << 20, or 4194304, characters under an unused key. Its sentence is about the
// size and not about damage, so the length is judged separately from the content.
INSTANTIATE_TEST_SUITE_P(
    Table, ManifestTest,
    ::testing::Values(
        ManifestCase{"seed", nullptr, ""},
        ManifestCase{"otherFormat", [](QJsonObject &j) { j["format"] = "tolven-marrisca-folder"; },
                     "This file is not an account archive."},
        ManifestCase{"newer", [](QJsonObject &j) { j["version"] = 2; },
                     "This archive was made by a newer version."},
        ManifestCase{"badAddress", [](QJsonObject &j) { j["address"] = "0x../../etc"; },
                     "The account archive is damaged."},
        ManifestCase{"parentPart",
                     [](QJsonObject &j) { setEntryName(j, 2, "files/../../header.json"); },
                     "The account archive is damaged."},
        ManifestCase{"unknownEntry", [](QJsonObject &j) { setEntryName(j, 1, "account/x.db"); },
                     "The account archive is damaged."},
        ManifestCase{"duplicateEntry",
                     [](QJsonObject &j) { setEntryName(j, 1, "account/header.json"); },
                     "The account archive is damaged."},
        ManifestCase{"fileOfUnknownFolder",
                     [](QJsonObject &j) {
                         QJsonArray folders = j.value("folders").toArray();
                         // The entries are left alone, so a file listed under the removed folder
                         // now points to a folder the manifest does not name.
                         folders.removeAt(0);
                         j["folders"] = folders;
                     },
                     "The account archive is damaged."},
        ManifestCase{"negativeSize",
                     [](QJsonObject &j) {
                         QJsonArray list = j.value("entries").toArray();
                         QJsonObject item = list[0].toObject();
                         // A valid number in JSON, so the reader has to check the sign itself.
                         item["size"] = -1;
                         list[0] = item;
                         j["entries"] = list;
                     },
                     "The account archive is damaged."},
        ManifestCase{"tooLarge",
                     [](QJsonObject &j) { j["padding"] = QString(4 << 20, QLatin1Char('x')); },
                     "The account archive's manifest is too large."}),
    [](const ::testing::TestParamInfo<ManifestCase> &info) {
        return std::string(info.param.name);
    });

} // namespace
} // namespace secrettest::test_backup_archives
