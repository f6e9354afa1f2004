// The index, the counts, avatars and time travel through their calls, on a
// real signed-up account whose secrets change through their own calls.
#include "SecretCallsTest.h"
#include "ffi/api/types/FolderFlags.h"

#include "account/AccountSession.h"
#include "account/FolderTable.h"
#include "corelib_abi.h"
#include "ffi/api/types/ArchiveFilter.h"
#include "ffi/api/types/Document.h"
#include "ffi/api/types/DocumentCount.h"
#include "ffi/api/types/DocumentView.h"
#include "ffi/api/types/EventLogs.h"
#include "ffi/api/types/QueryFilter.h"
#include "ffi/api/types/SyncResult.h"
#include "ffi/api/vcard/Vcard.h"
#include "search/AccountSearch.h"
#include "search/DetachedView.h"
#include "search/SearchIndex.h"

#include <QFile>
#include <QStringList>

#include <array>

#include <sqlite3.h>

namespace secrettest::test_search_calls {
namespace {

using tvmcore::FolderTable;

QStringList labels(const std::vector<Document> &documents) {
    QStringList out;
    for (const Document &document : documents)
        out << document.meta.label;
    return out;
}

class SearchCalls : public SecretCallsTest {
protected:
    std::vector<Document> documents(const std::vector<DocumentView> &views,
                                    const std::optional<ArchiveFilter> &archive = std::nullopt) {
        return result<std::vector<Document>>(call(91, [&](WireWriter &w) {
            tvm::wire::write(w, views);
            tvm::wire::write(w, archive);
        }));
    }
    std::vector<Document> query(const QString &text, const QueryFilter &filter = {}) {
        return result<std::vector<Document>>(call(101, [&](WireWriter &w) {
            w.writeText(text);
            tvm::wire::write(w, filter);
        }));
    }
    DocumentCount counts() { return result<DocumentCount>(call(90)); }
    uint64_t countOf(const Summary &folder) {
        for (const VaultCount &vault : counts().vaults)
            if (vault.folderId == folder.id)
                return vault.count;
        return UINT64_MAX; // the folder is not counted at all
    }

    Message openAt(const Summary &folder, const QString &commit) {
        return call(100, [&](WireWriter &w) {
            tvm::wire::write(w, folder);
            w.writeText(commit);
        });
    }
    Message readDetached(const QUuid &id) {
        return call(103, [&](WireWriter &w) { tvm::wire::write(w, id); });
    }

    // The folder's history, oldest first.
    std::vector<EventLogData> events(const Summary &folder) {
        return result<EventLogs>(call(93,
                                      [&](WireWriter &w) {
                                          tvm::wire::write(w, folder);
                                          tvm::wire::write(w, std::optional<bool>());
                                      }))
            .events;
    }

    const Summary &defaultFolder() const { return folderFlagged(FolderFlags::Default); }
    const Summary &archiveFolder() const { return folderFlagged(FolderFlags::Archive); }
    const Summary &otherFolder() const { return folderFlagged(FolderFlags::Authenticator); }
};

TEST_F(SearchCalls, CountsFollowCreateMoveArchiveAndDelete) {
    const SecretMeta mail = metaFor(SecretType::account, "Mail");
    SecretMeta plan = metaFor(SecretType::note, "Plan");
    plan.tags = {"home"};
    plan.favorite = true;
    const QUuid mailId = created(defaultFolder(), mail, Secret_Account{.account = "ann"});
    const QUuid planId = created(defaultFolder(), plan, Secret_Note{.text = "x"});

    DocumentCount expected{
        .vaults = {},
        .kinds = {{1, 1}, {2, 1}},
        .tags = {{"home", 2}, {"work", 1}},
        .favorites = 1,
    };
    for (const Summary &folder : signedIn.folders)
        expected.vaults.push_back({folder.id, folder.id == defaultFolder().id ? 2u : 0u});
    EXPECT_EQ(counts(), expected);

    move(defaultFolder(), otherFolder(), planId).done();
    EXPECT_EQ(countOf(defaultFolder()), 1u);
    EXPECT_EQ(countOf(otherFolder()), 1u);

    archive(defaultFolder(), mailId).done();
    EXPECT_EQ(countOf(defaultFolder()), 0u);
    EXPECT_EQ(countOf(archiveFolder()), 1u);
    const DocumentView all = DocumentView_All{};
    EXPECT_EQ(labels(documents({all}, ArchiveFilter{archiveFolder().id, false})),
              QStringList{"Plan"});
    EXPECT_EQ(labels(documents({all}, ArchiveFilter{archiveFolder().id, true})),
              (QStringList{"Mail", "Plan"}));
    // A type's list leaves archived secrets out, and so does its count; the
    // tags and the favourites, whose lists show them, keep counting them.
    EXPECT_EQ(counts().kinds, (std::vector<KindCount>{{2, 1}}));
    EXPECT_EQ(counts().tags, expected.tags);

    remove(otherFolder(), planId).done();
    expected.kinds = {};
    expected.tags = {{"home", 1}, {"work", 1}};
    expected.favorites = 0;
    for (VaultCount &vault : expected.vaults)
        vault.count = vault.folderId == archiveFolder().id ? 1 : 0;
    EXPECT_EQ(counts(), expected);
    EXPECT_EQ(signInAgain().documentCount, expected);
}

TEST_F(SearchCalls, ADeletedFolderLeavesTheIndexAndTheCounts) {
    const auto [folder, sync] = result<std::pair<Summary, SyncResult>>(
        call(56, [](WireWriter &w) { w.writeText(QStringLiteral("Travel")); }));
    created(folder, metaFor(SecretType::note, "Tickets"), Secret_Note{.text = "x"});
    EXPECT_EQ(labels(query("tick")), QStringList{"Tickets"});

    EXPECT_EQ(call(59, [&](WireWriter &w) { tvm::wire::write(w, folder); }).action,
              CORELIB_ACTION_SUCCESS);
    EXPECT_TRUE(query("tick").empty());
    EXPECT_EQ(countOf(folder), UINT64_MAX);
    EXPECT_TRUE(counts().tags.empty());
}

TEST_F(SearchCalls, ChangesAreFoundAsTheIndexBuiltAtSignInFindsThem) {
    const QUuid id = created(defaultFolder(), metaFor(SecretType::account, "Old bank"),
                             Secret_Account{.account = "ann"});
    created(defaultFolder(), metaFor(SecretType::account, "Bankside"),
            Secret_Account{.account = "bob"});
    update(defaultFolder(), id, metaFor(SecretType::account, "New Bank"), std::nullopt).done();

    const QueryFilter accounts{.types = {SecretType::account}};
    EXPECT_EQ(labels(query("bank", accounts)), (QStringList{"Bankside", "New Bank"}));
    EXPECT_TRUE(query("old").empty());
    const std::vector<DocumentView> views{DocumentView_Vault{defaultFolder().id}};
    const std::vector<Document> before = documents(views);

    signInAgain();
    EXPECT_EQ(documents(views), before);
    EXPECT_EQ(labels(query("bank", accounts)), (QStringList{"Bankside", "New Bank"}));
}

// A secret whose sealed entry no longer opens is left out of the index
// built at sign-in, and still counted in its folder; the others are found.
TEST_F(SearchCalls, TheIndexBuiltAtSignInLeavesOutASecretThatDoesNotOpen) {
    const QUuid damaged =
        created(defaultFolder(), metaFor(SecretType::note, "Damaged"), Secret_Note{.text = "x"});
    created(defaultFolder(), metaFor(SecretType::note, "Kept"), Secret_Note{.text = "x"});
    created(otherFolder(), metaFor(SecretType::note, "Elsewhere"), Secret_Note{.text = "x"});

    const SignInResponse again = signInAgain([&] {
        sqlite3 *db = nullptr;
        ASSERT_EQ(
            sqlite3_open(QFile::encodeName(accountDirectory() + "/account.db").constData(), &db),
            SQLITE_OK);
        const QByteArray id = damaged.toString(QUuid::WithoutBraces).toLatin1();
        QByteArray meta;
        sqlite3_stmt *read = nullptr;
        sqlite3_prepare_v2(db, "SELECT meta FROM secrets WHERE id = ?1", -1, &read, nullptr);
        sqlite3_bind_text(read, 1, id.constData(), int(id.size()), SQLITE_STATIC);
        if (sqlite3_step(read) == SQLITE_ROW)
            meta = QByteArray(static_cast<const char *>(sqlite3_column_blob(read, 0)),
                              sqlite3_column_bytes(read, 0));
        sqlite3_finalize(read);
        ASSERT_GT(meta.size(), 30);
        // One byte of the sealed name flipped: the entry fails to open.
        meta[30] = char(meta[30] ^ 0x01);
        sqlite3_stmt *write = nullptr;
        sqlite3_prepare_v2(db, "UPDATE secrets SET meta = ?1 WHERE id = ?2", -1, &write, nullptr);
        sqlite3_bind_blob(write, 1, meta.constData(), int(meta.size()), SQLITE_STATIC);
        sqlite3_bind_text(write, 2, id.constData(), int(id.size()), SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(write), SQLITE_DONE);
        sqlite3_finalize(write);
        EXPECT_EQ(sqlite3_changes(db), 1);
        sqlite3_close(db);
    });
    EXPECT_EQ(labels(documents({DocumentView_All{}})), (QStringList{"Elsewhere", "Kept"}));
    EXPECT_TRUE(query("damaged").empty());
    EXPECT_EQ(countOf(defaultFolder()), 2u);
    EXPECT_EQ(countOf(otherFolder()), 1u);
    EXPECT_EQ(again.documentCount, counts());
}

TEST_F(SearchCalls, AvatarIsTheContactsInlinePhoto) {
    const Summary &contacts = folderFlagged(FolderFlags::Contacts);
    Vcard card = Vcard::blank(Kind::group);
    card.photo = {TextOrUriProperty_Uri{{.value = "data:image/png;base64,iVBORw0K"}}};
    const QUuid withPhoto =
        created(contacts, metaFor(SecretType::contact, "Club"), Secret_Contact{.vcard = card});
    const QUuid without = created(contacts, metaFor(SecretType::contact, "Ann"),
                                  Secret_Contact{.vcard = Vcard::blank(Kind::individual)});
    const auto avatar = [&](const QUuid &id) {
        return call(89, [&](WireWriter &w) {
            tvm::wire::write(w, contacts);
            tvm::wire::write(w, id);
        });
    };
    EXPECT_EQ(result<std::optional<QByteArray>>(avatar(withPhoto)), QByteArray("\x89PNG\r\n"));
    EXPECT_EQ(result<std::optional<QByteArray>>(avatar(without)), std::nullopt);
    EXPECT_EQ(avatar(QUuid::createUuid()).action, CORELIB_ACTION_ERROR);

    // The card's kind travels with the document.
    const std::vector<Document> groups =
        documents({DocumentView_Contact{.includeTypes = std::vector{Kind::group}}});
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups.front().secretId, withPhoto);
    EXPECT_EQ(groups.front().extra.contactType, Kind::group);
}

TEST_F(SearchCalls, DetachedViewShowsAFolderAsItWasAtACommit) {
    const Summary &folder = defaultFolder();
    const QUuid id =
        created(folder, metaFor(SecretType::note, "Old label"), Secret_Note{.text = "first"});
    update(folder, id, metaFor(SecretType::note, "New label"), Secret_Note{.text = "second"})
        .done();
    QString older;
    QString newer;
    for (const EventLogData &event : events(folder)) {
        if (event.eventType == EventLogType(EventLogType_CreateSecret{id}))
            older = event.commit;
        if (event.eventType == EventLogType(EventLogType_UpdateSecret{id}))
            newer = event.commit;
    }
    ASSERT_FALSE(older.isEmpty());
    ASSERT_FALSE(newer.isEmpty());

    EXPECT_EQ(labels(result<std::vector<Document>>(openAt(folder, older))),
              QStringList{"Old label"});
    const SecretData then = result<SecretData>(readDetached(id));
    EXPECT_EQ(then.meta.label, "Old label");
    EXPECT_EQ(then.secret, Secret(Secret_Note{.text = "first"}));
    // The index goes on answering the present.
    EXPECT_EQ(labels(query("label")), QStringList{"New label"});

    EXPECT_EQ(labels(result<std::vector<Document>>(openAt(folder, newer))),
              QStringList{"New label"});
    EXPECT_EQ(result<SecretData>(readDetached(id)).secret, Secret(Secret_Note{.text = "second"}));
    EXPECT_EQ(readDetached(QUuid::createUuid()).action, CORELIB_ACTION_ERROR);

    EXPECT_EQ(call(54).action, CORELIB_ACTION_SUCCESS);
    EXPECT_EQ(readDetached(id).action, CORELIB_ACTION_ERROR);
    EXPECT_EQ(call(54).action, CORELIB_ACTION_SUCCESS) << "closing twice is no failure";

    EXPECT_EQ(openAt(folder, QString(64, u'0')).action, CORELIB_ACTION_ERROR);
    EXPECT_EQ(openAt(Summary{.id = QUuid::createUuid()}, older).action, CORELIB_ACTION_ERROR);
}

// A small account whose secrets hold, besides what the search should find,
// a password, a card number and a note's text that it must never find.
class QueryFixture : public SearchCalls {
protected:
    void SetUp() override {
        SearchCalls::SetUp();
        const Summary &folder = defaultFolder();
        SecretMeta mail = metaFor(SecretType::account, "Mail");
        mail.tags = {"personal"};
        created(folder, mail,
                Secret_Account{.account = "alice",
                               .password = "hunter2-zebra",
                               .url = "https://mail.example.org:8443/inbox/private-folder"});
        created(folder, metaFor(SecretType::account, "Old mail"),
                Secret_Account{.account = "ann", .url = "http://old.example.net"});
        created(folder, metaFor(SecretType::note, "Hotmail archive"),
                Secret_Note{.text = "meeting about the zeppelin"});
        created(folder, metaFor(SecretType::account, "Ünïcode Consortium"),
                Secret_Account{.account = "editor", .url = "unicode.org/login"});
        created(folder, metaFor(SecretType::account, "Cafe Royal"),
                Secret_Account{.account = "guest"});
        created(folder, metaFor(SecretType::card, "Müller Bank"),
                Secret_Card{.number = "4111111111111111", .cvv = "737", .name = "Hans Gruber"});
        created(folder, metaFor(SecretType::card, "Savings bank"),
                Secret_Card{.number = "5500005555555559", .cvv = "123"});
        Vcard card = Vcard::blank(Kind::individual);
        card.email = {TextProperty{.value = "bob@mail.stone.example"}};
        card.org = {TextListProperty{.value = {"Quarry Works", "Cutting"}}};
        created(folderFlagged(FolderFlags::Contacts), metaFor(SecretType::contact, "Bob Stone"),
                Secret_Contact{.vcard = card});
    }
};

struct QueryRow {
    const char *name;
    QString query;
    QStringList expected; // in the order answered
};

const std::vector<QueryRow> &queryRows() {
    static const std::vector<QueryRow> rows{
        // The start of the name, a word of it, inside it, then other fields
        // (here a contact's e-mail address).
        {"NameStartWordStartInsideOther",
         "mail",
         {"Mail", "Old mail", "Hotmail archive", "Bob Stone"}},
        {"NamePrefix", "ünï", {"Ünïcode Consortium"}},
        {"WordStart", "royal", {"Cafe Royal"}},
        {"Inside", "otmai", {"Hotmail archive"}},
        {"UserName", "alice", {"Mail"}},
        // Inside two names, then one user name.
        {"NameBeforeOtherFields", "an", {"Müller Bank", "Savings bank", "Old mail"}},
        {"WebsiteHost", "mail.example.org", {"Mail"}},
        {"WebsiteHostWithoutScheme", "unicode.org", {"Ünïcode Consortium"}},
        {"WebsitePath", "inbox", {}},
        {"WebsitePort", "8443", {}},
        {"ContactEmail", "bob@mail.stone", {"Bob Stone"}},
        {"ContactOrganisation", "quarry cutting", {"Bob Stone"}},
        {"CardHolder", "gruber", {"Müller Bank"}},
        {"AccentsInTheText", "unic", {"Ünïcode Consortium"}},
        {"AccentsAndCase", "MULLER", {"Müller Bank"}},
        {"AccentsInTheQuery", "Café", {"Cafe Royal"}},
        {"Case", "MAIL.Example.ORG ALICE", {"Mail"}},
        // Ties by name: both are banks at a word start.
        {"TiesByName", "bank", {"Müller Bank", "Savings bank"}},
        {"EveryWordMatches", "mail zeppelin", {}},
        {"CardNumber", "4111", {}},
        {"CardCode", "737", {}},
        {"Password", "hunter2", {}},
        {"NoteText", "zeppelin", {}},
        {"Tag", "personal", {"Mail"}},
        {"ControlCharacters", QStringLiteral("\x01\x02\x1f"), {}},
        {"LoneSurrogates", QString(std::array{QChar(0xdfff), QChar(0xd800)}.data(), 2), {}},
        {"LongQuery", QString(10000, u'm'), {}},
        {"LongQueryOfOneWord",
         QStringLiteral("mail ").repeated(2000),
         {"Mail", "Old mail", "Hotmail archive", "Bob Stone"}},
    };
    return rows;
}

class AccountQueries : public QueryFixture, public ::testing::WithParamInterface<QueryRow> {};

TEST_P(AccountQueries, FindWhatAPersonRemembersInRankOrder) {
    EXPECT_EQ(labels(query(GetParam().query)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Account, AccountQueries, ::testing::ValuesIn(queryRows()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(QueryFixture, TheIndexBuiltAtSignInFindsTheSame) {
    signInAgain();
    for (const QueryRow &row : queryRows())
        EXPECT_EQ(labels(query(row.query)), row.expected) << row.name;
}

TEST_F(QueryFixture, AnEditedLoginIsFoundByItsNewFieldsOnly) {
    const QUuid id = created(defaultFolder(), metaFor(SecretType::account, "Forum"),
                             Secret_Account{.account = "carol", .url = "https://forum.test"});
    ASSERT_FALSE(update(defaultFolder(), id, metaFor(SecretType::account, "Forum"),
                        Secret_Account{.account = "dave", .url = "https://board.test"})
                     .failed());
    EXPECT_EQ(labels(query("carol")), QStringList());
    EXPECT_EQ(labels(query("forum.test")), QStringList());
    EXPECT_EQ(labels(query("dave board.test")), QStringList{"Forum"});
}

TEST_F(SearchCalls, SigningOutDropsTheIndexAndTheDetachedView) {
    created(defaultFolder(), metaFor(SecretType::note, "Plan"), Secret_Note{.text = "x"});
    const auto current = session();
    const std::weak_ptr<tvmcore::SearchIndex> index = tvmcore::AccountSearch::index(*current);
    ASSERT_EQ(index.lock()->size(), 1u);
    const auto events = result<EventLogs>(call(93, [&](WireWriter &w) {
        tvm::wire::write(w, defaultFolder());
        tvm::wire::write(w, std::optional<bool>());
    }));
    ASSERT_FALSE(events.events.empty());
    EXPECT_EQ(openAt(defaultFolder(), events.events.front().commit).action, CORELIB_ACTION_SUCCESS);
    const std::weak_ptr<tvmcore::DetachedView> view = tvmcore::AccountSearch::detached(*current);
    ASSERT_FALSE(view.expired());

    EXPECT_EQ(call(117).action, CORELIB_ACTION_SUCCESS);
    EXPECT_TRUE(index.expired());
    EXPECT_TRUE(view.expired());
}

} // namespace
} // namespace secrettest::test_search_calls
