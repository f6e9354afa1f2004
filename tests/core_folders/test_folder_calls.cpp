// Folders of a signed-in account through their calls: lifecycle, the
// authenticator folder, the folder's history, and the refusals.
#include "CoreCallTest.h"
#include "ffi/api/types/FolderFlags.h"

#include "account/FolderTable.h"
#include "eventlog/FolderEventLog.h"
#include "eventlog/FolderHistory.h"
#include "ffi/api/types/EventLogMeta.h"
#include "ffi/api/types/EventLogs.h"
#include "folders/AccountFolders.h"
#include "folders/FolderFiles.h"

namespace accounttest::test_folder_calls {
namespace {

// Reduces a log to the kinds of its events in the order they came, so a test can compare both
// without having to predict the commits.
std::vector<EventLogType> typesOf(const EventLogs &logs) {
    std::vector<EventLogType> types;
    for (const EventLogData &event : logs.events)
        types.push_back(event.eventType);
    return types;
}

class FolderCalls : public CoreCallTest {
protected:
    // Asks folders() anew each time, so the flags reflect any call made just before. The first
    // folder with a matching bit wins. Without one it records a failure and returns an empty
    // Summary, and the test goes on.
    Summary withFlag(uint64_t flag) {
        for (const Summary &folder : folders())
            if (folder.flags & flag)
                return folder;
        ADD_FAILURE() << "no folder with flag " << flag;
        return {};
    }

    // The order is a three-way choice: true asks for newest first, false for oldest first, and no
    // value behaves like false. The folder must be written before it.
    EventLogs events(const Summary &folder, std::optional<bool> reverse) {
        return answer<EventLogs>(93, [&](WireWriter &w) {
            tvm::wire::write(w, folder);
            tvm::wire::write(w, reverse);
        });
    }
};

TEST_F(FolderCalls, CreateRenameAndDeleteAFolder) {
    const std::vector<Summary> before = folders();
    EXPECT_EQ(before, signedUp.folders);
    EXPECT_EQ(answer<std::vector<Summary>>(84), before);

    const auto [created, sync] =
        answer<std::pair<Summary, SyncResult>>(56, with(QStringLiteral("Travel")));
    EXPECT_TRUE(sync.remotes.empty());
    EXPECT_EQ(created.name, QStringLiteral("Travel"));
    // A folder made by name carries no flag, so withFlag() cannot pick it up by mistake.
    EXPECT_EQ(created.flags, 0u);
    EXPECT_EQ(created.cipher, before.front().cipher);
    EXPECT_EQ(created.kdf, before.front().kdf);
    for (const Summary &folder : before)
        EXPECT_NE(folder.id, created.id);
    // Vectors compare in order, so this also demands that a new folder is added at the end of the
    // list.
    std::vector<Summary> expected = before;
    expected.push_back(created);
    EXPECT_EQ(folders(), expected);

    // A new name and nothing else.
    EXPECT_TRUE(answer<SyncResult>(109, [&](WireWriter &w) {
                    // The folder is handed over as it was before the renaming, and the new name
                    // follows as plain text.
                    tvm::wire::write(w, created);
                    w.writeText(QStringLiteral("Journeys"));
                }).remotes.empty());
    // The whole Summary is compared, so the id, flags, cipher, key derivation and place in the
    // list must all survive the renaming.
    Summary renamed = created;
    renamed.name = QStringLiteral("Journeys");
    expected.back() = renamed;
    EXPECT_EQ(folders(), expected);

    const QString root = answer<EventLogMeta>(92, with(renamed)).rootCommit;
    const EventLogs newestFirst = events(renamed, true);
    EXPECT_EQ(typesOf(newestFirst),
              (std::vector<EventLogType>{EventLogType_SetVaultName{}, EventLogType_CreateVault{}}));
    // The root commit belongs to the log's first event, which is the last one when the newest
    // comes first.
    EXPECT_EQ(newestFirst.events.back().commit, root);
    EXPECT_EQ(typesOf(events(renamed, std::nullopt)),
              (std::vector<EventLogType>{EventLogType_CreateVault{}, EventLogType_SetVaultName{}}));

    EXPECT_TRUE(answer<SyncResult>(59, with(renamed)).remotes.empty());
    EXPECT_EQ(folders(), before);
    // A folder that is gone answers with an error whose text is the sentence, not with an empty
    // log.
    EXPECT_EQ(call(92, with(renamed)).text(),
              QStringLiteral("The folder is not part of the account."));
}

// One row of the table below: a call, the arguments that make it fail and the answer expected.
struct Refusal {
    const char *what;
    int32_t id;
    // Writes the arguments; `folders` are those of the new account.
    std::function<void(WireWriter &, const std::vector<Summary> &folders)> args;
    const char *message; // the whole sentence, or how it begins
};

// The table's lambdas stand outside the fixture and cannot use withFlag(), so this searches the
// list they are given. No match gives an empty Summary without recording a failure.
Summary flagged(const std::vector<Summary> &folders, uint64_t flag) {
    for (const Summary &folder : folders)
        if (folder.flags & flag)
            return folder;
    return {};
}

// The rows are built before any account exists, which is why the arguments are written by
// functions that receive the folders later. Each name becomes part of a test's name, so it must be
// unique and hold only letters, digits or underscores.
const Refusal kRefusals[] = {
    {"DeleteTheDefaultFolder", 59,
     [](WireWriter &w, const auto &f) { tvm::wire::write(w, flagged(f, FolderFlags::Default)); },
     "The default folder cannot be deleted."},
    {"DeleteTheArchiveFolder", 59,
     [](WireWriter &w, const auto &f) { tvm::wire::write(w, flagged(f, FolderFlags::Archive)); },
     "The archive folder cannot be deleted."},
    {"DeleteAnUnknownFolder", 59,
     [](WireWriter &w, const auto &f) {
         // A copy of a real folder with only its id changed, so nothing but the id can cause the
         // refusal.
         Summary unknown = f.front();
         unknown.id = QUuid::createUuid();
         tvm::wire::write(w, unknown);
     },
     "The folder is not part of the account."},
    {"CreateWithoutAName", 56, [](WireWriter &w, const auto &) { w.writeText("  "); },
     "The folder name must not be empty."},
    {"RenameToNothing", 109,
     [](WireWriter &w, const auto &f) {
         // The folder is a valid one, which leaves the empty name as the only reason to refuse.
         tvm::wire::write(w, f.front());
         w.writeText("");
     },
     "The folder name must not be empty."},
    {"ArgumentsCutShort", 109, [](WireWriter &w, const auto &) { w.writeU8(7); },
     "The arguments of call 109 ("},
};

class RefusedFolderCall : public FolderCalls, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedFolderCall, AnswersWhyAndChangesNothing) {
    const std::vector<Summary> before = folders();
    // The list taken beforehand serves twice: the row picks its folder from it, and the final
    // comparison uses it to show that the refused call left no trace.
    const Message reply = call(GetParam().id, [&](WireWriter &w) { GetParam().args(w, before); });
    EXPECT_EQ(reply.action, CORELIB_ACTION_ERROR);
    // Comparing only the beginning lets the row for the cut arguments leave out the details that
    // follow the bracket.
    EXPECT_TRUE(reply.text().startsWith(QString::fromLatin1(GetParam().message)))
        << reply.text().toStdString();
    EXPECT_EQ(folders(), before);
}

INSTANTIATE_TEST_SUITE_P(Folders, RefusedFolderCall, ::testing::ValuesIn(kRefusals),
                         [](const auto &info) { return std::string(info.param.what); });

TEST_F(FolderCalls, TheAuthenticatorFolderAndItsSync) {
    const Summary made = withFlag(FolderFlags::Authenticator);
    // Compared as a whole, not bit by bit, so an extra flag would fail here too.
    EXPECT_EQ(made.flags, FolderFlags::Authenticator | FolderFlags::NoSync);
    // Sign-up made it: asking again answers that one, whatever the name.
    EXPECT_EQ(answer<Summary>(65, with(QStringLiteral("Codes"))), made);
    EXPECT_EQ(folders(), signedUp.folders);

    EXPECT_EQ(call(115, with(true)).action, CORELIB_ACTION_SUCCESS);
    EXPECT_EQ(withFlag(FolderFlags::Authenticator).flags, FolderFlags::Authenticator);
    // Switching on what is on succeeds but must not write an event. The log below proves it: three
    // switching calls leave only two SetVaultFlags events after CreateVault.
    EXPECT_EQ(call(115, with(true)).action, CORELIB_ACTION_SUCCESS) << "already on";
    EXPECT_EQ(call(115, with(false)).action, CORELIB_ACTION_SUCCESS);
    const Summary off = withFlag(FolderFlags::Authenticator);
    EXPECT_EQ(off.flags, FolderFlags::Authenticator | FolderFlags::NoSync);
    EXPECT_EQ(typesOf(events(off, false)),
              (std::vector<EventLogType>{EventLogType_CreateVault{}, EventLogType_SetVaultFlags{},
                                         EventLogType_SetVaultFlags{}}));

    // Without one, sync has nothing to switch and a new one is made.
    EXPECT_EQ(call(59, with(off)).action, CORELIB_ACTION_SUCCESS);
    EXPECT_EQ(call(115, with(true)).text(),
              QStringLiteral("The account has no authenticator folder."));
    // With the old folder deleted, the same call now creates one: it has a new id, takes the given
    // name this time, starts with sync off again and stands last in the list.
    const Summary remade = answer<Summary>(65, with(QStringLiteral("Codes")));
    EXPECT_NE(remade.id, made.id);
    EXPECT_EQ(remade.name, QStringLiteral("Codes"));
    EXPECT_EQ(remade.flags, FolderFlags::Authenticator | FolderFlags::NoSync);
    EXPECT_EQ(folders().back(), remade);
}

// Works on the session and its folder classes directly instead of through calls, so it can look
// into the tables, the keyring and the directories.
class FolderRemoval : public AccountTest {};

TEST_F(FolderRemoval, TakesTheSecretsHistoryAndFilesButNothingElse) {
    auto session = signUp();
    AccountFolders folders(*session);
    const Summary doomed = folders.create(QStringLiteral("Old"));
    const Summary kept = folders.create(QStringLiteral("Kept"));
    const QUuid gone = addSecret(*session, doomed.id, QStringLiteral("a"), "body");
    const QUuid stays = addSecret(*session, kept.id, QStringLiteral("b"), "body");
    // Both folders get the same things, a logged event and an attachment next to their secret, so
    // any difference afterwards comes from the removal. Each event is committed in a transaction
    // of its own.
    for (const Summary &folder : {doomed, kept}) {
        AccountDatabase::Transaction transaction(*session->database());
        FolderEventLog(*session->database(), *session->keyring())
            .secretCreated(folder.id, folder == doomed ? gone : stays, "m", "body");
        transaction.commit();
        const QString files = FolderFiles::directoryOf(session->directory(), folder.id);
        ASSERT_TRUE(QDir().mkpath(files));
        writeAll(files + "/attachment", "ciphertext");
    }

    folders.remove(doomed.id);

    // Two folders were added and one removed, so five means the four from sign-up and the kept
    // one.
    EXPECT_EQ(folders.list().size(), 5u);
    EXPECT_EQ(readBody(*session, doomed.id, gone), QByteArray());
    EXPECT_EQ(readBody(*session, kept.id, stays), QByteArray("body"));
    EXPECT_FALSE(QFileInfo::exists(FolderFiles::directoryOf(session->directory(), doomed.id)));
    EXPECT_TRUE(QFileInfo::exists(FolderFiles::directoryOf(session->directory(), kept.id)));
    // Both counts use the same bound id, and neither can be negative, so a sum of 0 means that
    // both tables are free of the folder.
    SqlStatement rows(session->database()->handle(),
                      "SELECT (SELECT COUNT(*) FROM event_log WHERE folder_id = ?1) + "
                      "(SELECT COUNT(*) FROM event_heads WHERE folder_id = ?1)");
    rows.bind(1, AccountKeyring::idText(doomed.id));
    ASSERT_TRUE(rows.step());
    EXPECT_EQ(rows.integer(0), 0);
    EXPECT_FALSE(session->keyring()->hasFolder(doomed.id));
    EXPECT_TRUE(FolderHistory(*session->database(), *session->keyring()).verify(kept.id).intact);

    // Still there after signing in again.
    const QString address = session->account().address;
    // The address is copied first because the account it comes from goes away with the session.
    // Signing in anew then reads the folders from the store.
    session.reset();
    session = AccountSession::signIn(store(), address, kPassword);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->folders().size(), 5u);
}

} // namespace
} // namespace accounttest::test_folder_calls
