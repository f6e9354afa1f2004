// A folder's event log: its history rebuilds the folder at any commit, and
// its hash chain and sealed head show any edit or removal.
#include "AccountTestSupport.h"

#include "eventlog/FolderEventLog.h"
#include "eventlog/FolderHistory.h"

namespace accounttest::test_event_log {
namespace {

// Events are appended through FolderEventLog inside database transactions and read back through
// FolderHistory, which lists them, rebuilds a folder at a commit and verifies the chain. Both work
// on the session's database and keyring, so tests can change rows directly with SQL in between and
// see what verification reports. The parameterised tests run one such edit each against a log of
// five events. Others cover batches, undone savepoints, a cipher change and accounts whose
// database has no log yet.
const QString kDamaged = QStringLiteral("The folder's history is damaged.");

// Plaintext the way the secrets would hand it over.
QByteArray metaOf(const QString &label) {
    // The prefix is five bytes long, and labelsOf cuts off the same five. Change both together.
    return "meta:" + label.toUtf8();
}

// Turns a rebuilt folder into short texts in the order of its secrets: "meta:a" with the body
// "one" becomes "a=one".
std::vector<QString> labelsOf(const FolderAtCommit &state) {
    std::vector<QString> labels;
    for (const SecretAtCommit &secret : state.secrets)
        labels.push_back(QString::fromUtf8(secret.meta.view().toByteArray().mid(5)) + "=" +
                         QString::fromUtf8(secret.body.view().toByteArray()));
    return labels;
}

class EventLog : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        session = signUp();
        // The first folder is the one under test, and the tests take the second as the other
        // folder.
        folders = session->folders();
        folder = folders.front().id;
    }

    // Makes a new object for each use, so nothing held in one carries over to the next, and the
    // current session is used after a test has replaced it.
    FolderEventLog log() { return FolderEventLog(*session->database(), *session->keyring()); }
    FolderHistory history() { return FolderHistory(*session->database(), *session->keyring()); }

    // Runs `change` in a transaction, as the callers do.
    template <typename F> auto inTransaction(F change) {
        // If `change` throws, commit is not reached and its writes are not kept. The result is
        // stored before the commit, so `change` must return a value, which is why some callers
        // return 0.
        AccountDatabase::Transaction transaction(*session->database());
        auto result = change();
        transaction.commit();
        return result;
    }

    void exec(const QByteArray &sql) { session->database()->exec(sql.constData()); }

    std::unique_ptr<AccountSession> session;
    std::vector<Summary> folders;
    QUuid folder;
};

TEST_F(EventLog, RebuildsTheFolderAtEveryCommit) {
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    const QUuid other = folders.at(1).id;
    // Signing up has already started the log, so a root commit exists before the test adds an
    // event.
    const QString root = history().rootCommit(folder);
    ASSERT_EQ(root.size(), 64);

    const QString created =
        inTransaction([&] { return log().secretCreated(folder, a, metaOf("a"), "one"); });
    inTransaction([&] { return log().secretCreated(folder, b, metaOf("b"), "two"); });
    const QString updated =
        inTransaction([&] { return log().secretUpdated(folder, a, metaOf("a2"), "three"); });
    // One move writes to two logs: it shows as a deletion in this folder and brings the secret
    // into the other one.
    inTransaction([&] {
        log().secretMoved(folder, other, b, metaOf("b"), "two");
        return 0;
    });
    // Only the copy gets the new name, so `folders` keeps the old one.
    Summary renamed = folders.front();
    renamed.name = QStringLiteral("Papers");
    const QString rename = inTransaction([&] { return log().folderRenamed(renamed); });
    const QString deleted = inTransaction([&] { return log().secretDeleted(folder, a); });

    const std::vector<EventLogData> events = history().events(folder, false);
    std::vector<EventLogType> types;
    for (const EventLogData &event : events)
        types.push_back(event.eventType);
    // Seven events in all: the root from sign-up, two creations, the update, the deletion caused
    // by the move, the rename and the last deletion.
    EXPECT_EQ(types,
              (std::vector<EventLogType>{EventLogType_CreateVault{}, EventLogType_CreateSecret{a},
                                         EventLogType_CreateSecret{b}, EventLogType_UpdateSecret{a},
                                         EventLogType_DeleteSecret{b}, EventLogType_SetVaultName{},
                                         EventLogType_DeleteSecret{a}}));
    EXPECT_EQ(events.front().commit, root);
    EXPECT_EQ(events.at(1).commit, created);
    EXPECT_EQ(events.at(1).thirdText, root) << "each event names its parent";
    // Positions count from 0, so the seventh event is number 6.
    EXPECT_EQ(events.back().fourthNumber, 6u);
    EXPECT_TRUE(QDateTime::fromString(events.back().time, Qt::ISODateWithMs).isValid());
    std::vector<EventLogData> newestFirst = history().events(folder, true);
    // Reversing the newest-first list must give the other list exactly, so the two orders cannot
    // differ in any event.
    std::reverse(newestFirst.begin(), newestFirst.end());
    EXPECT_EQ(newestFirst, events);

    EXPECT_TRUE(history().stateAt(folder, root).secrets.empty());
    const FolderAtCommit atCreate = history().stateAt(folder, created);
    EXPECT_EQ(labelsOf(atCreate), std::vector<QString>{"a=one"});
    EXPECT_EQ(atCreate.changed, a);
    EXPECT_EQ(atCreate.folder.name, QStringLiteral("Documents"));
    const FolderAtCommit atUpdate = history().stateAt(folder, updated);
    // An update replaces the secret where it stands, so "a2" still comes before "b".
    EXPECT_EQ(labelsOf(atUpdate), (std::vector<QString>{"a2=three", "b=two"}));
    EXPECT_EQ(atUpdate.changed, a);
    const FolderAtCommit atRename = history().stateAt(folder, rename);
    EXPECT_EQ(labelsOf(atRename), std::vector<QString>{"a2=three"});
    EXPECT_EQ(atRename.folder.name, QStringLiteral("Papers"));
    // A rename concerns the folder and not a secret, so no changed secret is named.
    EXPECT_FALSE(atRename.changed);
    EXPECT_TRUE(history().stateAt(folder, deleted).secrets.empty());
    // The moved secret arrives with its meta and body, so the other folder can be rebuilt from its
    // own log.
    EXPECT_EQ(labelsOf(history().stateAt(other, history().events(other, true).front().commit)),
              std::vector<QString>{"b=two"});

    // This commit has the right length but does not exist, so it is reported as unknown and not as
    // damage.
    EXPECT_EQ(errorOf([&] { history().stateAt(folder, QString(64, 'a')); }),
              QStringLiteral("The folder's history has no such commit."));
    EXPECT_EQ(errorOf([&] { history().stateAt(other, created); }),
              QStringLiteral("The folder's history has no such commit."))
        << "a commit belongs to one folder";
    EXPECT_TRUE(history().verify(folder).intact);
    EXPECT_TRUE(history().verify(other).intact);
}

TEST_F(EventLog, NoSnapshotOrNameIsStoredInTheClear) {
    inTransaction([&] {
        return log().secretCreated(folder, QUuid::createUuid(), metaOf("bank login"),
                                   "hunter2-password");
    });
    // The path is taken while the session still exists. Resetting it then lets go of the database
    // before the files are read.
    const QString path = AccountStore::databasePath(session->directory());
    session.reset();
    QByteArray files;
    // Everything below the account's directory is searched, not just the main database file, since
    // SQLite can keep data in files beside it.
    for (const QString &file : filesBelow(QFileInfo(path).path()))
        files += readAll(file);
    for (const QByteArray &plain :
         {QByteArray("bank login"), QByteArray("hunter2-password"), QByteArray("Documents")})
        EXPECT_FALSE(files.contains(plain)) << plain.data();
}

TEST_F(EventLog, ACipherChangeKeepsTheCommits) {
    const QUuid a = QUuid::createUuid();
    const QString created =
        inTransaction([&] { return log().secretCreated(folder, a, metaOf("a"), "one"); });
    const std::vector<EventLogData> before = history().events(folder, false);

    // Both the cipher and the key derivation change. The events must compare equal afterwards,
    // commits included, so a commit must not depend on how a snapshot is sealed.
    session->changeCipher(kPassword, Cipher::xChaCha20Poly1305, KeyDerivation::balloonHash);

    EXPECT_EQ(history().events(folder, false), before);
    EXPECT_TRUE(history().verify(folder).intact);
    EXPECT_EQ(labelsOf(history().stateAt(folder, created)), std::vector<QString>{"a=one"});
    // An event added after the change has to continue the chain begun under the old cipher.
    inTransaction([&] { return log().secretDeleted(folder, a); });
    EXPECT_TRUE(history().verify(folder).intact);
}

// Runs `sql` with ?1 bound to the folder's id.
void run(AccountDatabase &db, const char *sql, const QString &folderId) {
    SqlStatement statement(db.handle(), sql);
    statement.bind(1, folderId).run();
}

void flipSnapshotByte(AccountDatabase &db, const QString &folderId, int64_t position) {
    QByteArray sealed;
    {
        // The inner block ends the query before the same row is updated, so no read is left open
        // on the table.
        SqlStatement query(db.handle(), "SELECT snapshot FROM event_log "
                                        "WHERE folder_id = ?1 AND position = ?2");
        query.bind(1, folderId).bind(2, position);
        ASSERT_TRUE(query.step());
        sealed = query.blob(0);
    }
    // Flips the lowest bit of the middle byte, 0x41 becoming 0x40 for example. The length stays
    // the same, so only the content can give the change away.
    sealed[sealed.size() / 2] = char(sealed[sealed.size() / 2] ^ 0x01);
    SqlStatement update(db.handle(), "UPDATE event_log SET snapshot = ?3 "
                                     "WHERE folder_id = ?1 AND position = ?2");
    update.bind(1, folderId).bind(2, position).bind(3, sealed).run();
}

struct Tamper {
    // Also the last part of the test's name, so it may hold only letters, digits and underscores,
    // and must be unique in the table.
    const char *what;
    // Changes the log of a folder that holds five events, at positions 0 to 4.
    std::function<void(AccountDatabase &db, const QString &folderId)> apply;
    uint64_t position; // the first event found wrong
    const char *problem;
};

// Plain literals, so the table below can hold pointers to them. The test turns them into QString
// for the comparison.
const char *const kChanged = "An event of the folder's history was changed.";
const char *const kMissing = "An event of the folder's history is missing.";

// Wraps one statement as an edit. The pointer is captured and not the text, so pass a string
// literal or something else that outlives the table.
std::function<void(AccountDatabase &, const QString &)> sql(const char *text) {
    return [text](AccountDatabase &db, const QString &folderId) { run(db, text, folderId); };
}

// The position is where verification must stop. With events 0 to 4, removing event 4 gives 4,
// because the head still accounts for it. Another folder's head gives 5, one past the last event,
// since the events themselves all agree.
const Tamper kTampers[] = {
    {"TimeEdited",
     sql("UPDATE event_log SET time = '2001-01-01T00:00:00.000Z' "
         "WHERE folder_id = ?1 AND position = 2"),
     2, kChanged},
    {"KindEdited", sql("UPDATE event_log SET kind = 5 WHERE folder_id = ?1 AND position = 1"), 1,
     kChanged},
    {"SecretIdEdited",
     sql("UPDATE event_log SET secret_id = '00000000-0000-0000-0000-000000000001' "
         "WHERE folder_id = ?1 AND position = 3"),
     3, kChanged},
    {"SnapshotByteFlipped",
     [](AccountDatabase &db, const QString &folderId) { flipSnapshotByte(db, folderId, 1); }, 1,
     kChanged},
    {"SnapshotTakenFromTheNextEvent",
     sql("UPDATE event_log SET snapshot = (SELECT snapshot FROM event_log e "
         "WHERE e.folder_id = ?1 AND e.position = 2) WHERE folder_id = ?1 AND position = 1"),
     1, kChanged},
    {"MiddleEventRemoved", sql("DELETE FROM event_log WHERE folder_id = ?1 AND position = 2"), 2,
     kMissing},
    {"LastEventRemoved", sql("DELETE FROM event_log WHERE folder_id = ?1 AND position = 4"), 4,
     kMissing},
    {"LaterEventsRenumbered",
     [](AccountDatabase &db, const QString &folderId) {
         // Removing event 2 and moving 3 and 4 down to 2 and 3 closes the gap in the numbers. The
         // event now at 2 still names the removed one as its parent, so it is reported as changed,
         // not missing.
         run(db, "DELETE FROM event_log WHERE folder_id = ?1 AND position = 2", folderId);
         run(db,
             "UPDATE event_log SET position = position - 1 WHERE folder_id = ?1 AND position > 2",
             folderId);
     },
     2, kChanged},
    {"WholeLogRemoved",
     [](AccountDatabase &db, const QString &folderId) {
         // The head goes along with the events, so no row about the folder is left in either
         // table. This must still count as missing from position 0 on.
         run(db, "DELETE FROM event_log WHERE folder_id = ?1", folderId);
         run(db, "DELETE FROM event_heads WHERE folder_id = ?1", folderId);
     },
     0, kMissing},
    {"HeadOfAnotherFolder",
     sql("UPDATE event_heads SET head = (SELECT head FROM event_heads h "
         "WHERE h.folder_id <> ?1 LIMIT 1) WHERE folder_id = ?1"),
     5, kChanged},
};

class TamperedLog : public EventLog, public ::testing::WithParamInterface<Tamper> {};

TEST_P(TamperedLog, VerificationFindsTheEvent) {
    // Four creations after the root event make the five events, at positions 0 to 4, that the
    // edits rely on.
    for (int i = 0; i < 4; ++i)
        inTransaction(
            [&] { return log().secretCreated(folder, QUuid::createUuid(), metaOf("s"), "body"); });
    ASSERT_TRUE(history().verify(folder).intact);
    // Read before the edit, because the commit may no longer be in the log afterwards.
    const QString last = history().events(folder, true).front().commit;

    GetParam().apply(*session->database(), AccountKeyring::idText(folder));

    const LogCheck check = history().verify(folder);
    EXPECT_FALSE(check.intact);
    EXPECT_EQ(check.position, GetParam().position);
    EXPECT_EQ(check.problem, QString::fromLatin1(GetParam().problem));
    EXPECT_TRUE(history().verify(folders.at(1).id).intact) << "other folders are untouched";
    // Even when the event of this commit was itself removed, the answer must be damage and not an
    // unknown commit.
    EXPECT_EQ(errorOf([&] { history().stateAt(folder, last); }), kDamaged);
}

INSTANTIATE_TEST_SUITE_P(Edits, TamperedLog, ::testing::ValuesIn(kTampers),
                         [](const auto &info) { return std::string(info.param.what); });

// Heads held for a batch are sealed once at its end; a head written in a
// savepoint that was undone is not the one the next event follows.
TEST_F(EventLog, HeldHeadsAndUndoneEventsKeepTheChain) {
    const QUuid other = folders.at(1).id;
    const size_t before = history().events(folder, true).size();
    inTransaction([&] {
        // One object is kept for the whole batch, since the held heads belong to it. Calling log()
        // each time would start without them.
        FolderEventLog batch = log();
        batch.holdHeads();
        for (int i = 0; i < 3; ++i) {
            batch.secretCreated(folder, QUuid::createUuid(), metaOf("s"), "body");
            // The two folders take turns, so the batch has to keep a separate head for each.
            batch.secretCreated(other, QUuid::createUuid(), metaOf("t"), "body");
        }
        // Has to run before the transaction commits, or the stored heads would still be those from
        // before the batch.
        batch.writeHeads();
        return 0;
    });
    EXPECT_EQ(history().events(folder, true).size(), before + 3);
    EXPECT_TRUE(history().verify(folder).intact);
    EXPECT_TRUE(history().verify(other).intact);

    inTransaction([&] {
        {
            // A transaction inside the outer one, left without a commit, so its event is undone
            // when the block ends.
            AccountDatabase::Transaction undone(*session->database());
            log().secretCreated(folder, QUuid::createUuid(), metaOf("gone"), "body");
        }
        // Must follow the last event of the batch. Following the undone one would leave it with a
        // parent that is not in the log.
        return log().secretCreated(folder, QUuid::createUuid(), metaOf("kept"), "body");
    });
    // Three events from the batch and "kept" make four. The undone event does not count.
    EXPECT_EQ(history().events(folder, true).size(), before + 4);
    EXPECT_TRUE(history().verify(folder).intact);
    const std::vector<QString> labels =
        labelsOf(history().stateAt(folder, history().events(folder, true).front().commit));
    EXPECT_EQ(std::count(labels.begin(), labels.end(), QStringLiteral("kept=body")), 1);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), QStringLiteral("gone=body")), 0);
}

TEST_F(EventLog, ADamagedHeadTakesNoFurtherEvents) {
    // Without a WHERE clause this overwrites the head of every folder, with a single byte that
    // cannot be opened as a sealed head.
    exec("UPDATE event_heads SET head = X'00'");
    EXPECT_EQ(errorOf([&] {
                  inTransaction(
                      [&] { return log().secretCreated(folder, QUuid::createUuid(), "m", "b"); });
              }),
              kDamaged);
    // A random id stands for no folder of the account, so starting a log for it is refused with a
    // different message than damage.
    EXPECT_EQ(errorOf([&] { log().ensureStarted(QUuid::createUuid()); }),
              QStringLiteral("The folder is not part of the account."));
}

TEST_F(EventLog, FoldersOlderThanTheLogGetOneOnFirstUse) {
    // The account as the first schema left it: no logs.
    const QString address = session->account().address;
    // With user_version set back to 1, the next sign-in takes the database for an old one and has
    // to bring its tables up to date.
    exec("DROP TABLE event_log; DROP TABLE event_heads; DROP TABLE audit_log; "
         "DROP TABLE servers; DROP TABLE sync_outbox; DROP TABLE sync_cursors; "
         "DROP TABLE sync_known; DROP TABLE sync_versions; DROP TABLE sync_revoked; "
         "DROP INDEX secrets_by_id; DROP TABLE retired_keys; "
         "PRAGMA user_version = 1");
    // The session is let go before signing in again, so the upgrade runs on a newly opened
    // database.
    session.reset();

    session = AccountSession::signIn(store(), address, kPassword);
    ASSERT_TRUE(session);
    EXPECT_EQ(history().rootCommit(folder), QString()) << "not started yet";
    // A folder whose log has not been started counts as intact, unlike one whose log was removed.
    EXPECT_TRUE(history().verify(folder).intact);
    inTransaction([&] { return log().secretCreated(folder, QUuid::createUuid(), "m", "b"); });
    const std::vector<EventLogData> events = history().events(folder, false);
    // The first write adds two events: the one that starts the log, then the creation itself.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events.front().eventType, EventLogType(EventLogType_CreateVault{}));
    // The starting event holds the folder as it is now, so its state equals the summary read at
    // sign-up.
    EXPECT_EQ(history().stateAt(folder, events.front().commit).folder, folders.front());
    EXPECT_TRUE(history().verify(folder).intact);
}

} // namespace
} // namespace accounttest::test_event_log
