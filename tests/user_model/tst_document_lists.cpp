// The signed-in account's document lists: what each asks the core library
// for, how local edits keep the shown list in order and in step, and the
// open secret's session.
#include "UserTestSupport.h"

#include "ffi/CoreLibError.h"
#include "model/user/DocumentEditor.h"
#include "model/user/UserDocuments.h"

#include <QSignalSpy>
#include <QTest>

#include "TestEntries.h"

// Lets a test data column hold a Summary. The macro has to stand outside any namespace, which is
// why the test namespace is closed and opened again around the one for Asked.
Q_DECLARE_METATYPE(Summary)

namespace tst_document_lists {

using namespace usertest;
using tvmtest::failureOf;
using tvmtest::finish;

// What a list sends with its load.
struct Asked {
    DocumentView view;
    // Empty means that no filter is sent, which is not the same as a filter that leaves the
    // archived documents out.
    std::optional<ArchiveFilter> archive;
};
} // namespace tst_document_lists

Q_DECLARE_METATYPE(tst_document_lists::Asked)

namespace tst_document_lists {

namespace {

// With true the archive folder's documents come along, with false they are left out.
ArchiveFilter archived(bool includeDocuments) {
    return ArchiveFilter{.archiveId = archiveFolder.id, .includeDocuments = includeDocuments};
}

// The locations of the lists as the router names them.
const QString allSecrets = QStringLiteral("/all-secrets");
const QString favorites = QStringLiteral("/favorites");
const QString search = QStringLiteral("/search");
// Built at start-up from workFolder, which the header defines further up in the same translation
// unit and which is therefore initialised first. The id is written without braces, as in the route
// parameter below.
const QString work = QStringLiteral("/folders/") + workFolder.id.toString(QUuid::WithoutBraces);
const QString notes = QStringLiteral("/filter/note");
const QString tagged = QStringLiteral("/tag/h/work");

// "/transfers" is a route the router knows but that shows no list, so tests can tell that case
// from a location with no route at all.
void teachRoutes(UserFixture &f) {
    f.route(allSecrets, list_routes::allSecrets);
    f.route(favorites, list_routes::favorites);
    f.route(search, list_routes::search);
    f.route(work, list_routes::folder, list_routes::folderIdParameter,
            workFolder.id.toString(QUuid::WithoutBraces));
    f.route(notes, list_routes::filter, list_routes::typeNameParameter, QStringLiteral("note"));
    f.route(tagged, list_routes::tag, list_routes::tagNameParameter, QStringLiteral("work"));
    f.route(QStringLiteral("/transfers"), QStringLiteral("TransfersRoute"));
}

// Loads the list shown at the location with the given rows and answers its set.
ResultSet &load(UserFixture &f, const QString &location, std::vector<Document> rows = {}) {
    // The routes come first because the lookups below depend on them. Those lookups are
    // dereferenced without a check, so the location has to be one that shows a list.
    teachRoutes(f);
    User &user = f.user();
    UserDocuments &documents = user.documents();
    f.account->answer("loadDocuments", rows);
    // A folder, type or tag list is loaded through a query method that is told what to show. The
    // other three can be looked up before any load and asked directly.
    if (location == work)
        finish(documents.queryFolder(user, workFolder));
    else if (location == notes)
        finish(documents.queryFilter(user, QStringLiteral("note"), 2));
    else if (location == tagged)
        finish(documents.queryTags(user, QStringLiteral("work")));
    else
        finish(documents.findFocusedList(location)->set->queryView(user));
    return *documents.findFocusedList(location)->set;
}

} // namespace

// Each test function builds its own fixture, so recorded calls and queued answers don't carry
// over. A function ending in _data supplies the rows for the test of the same name. Loads are
// asynchronous: finish waits for one and hands back its value, failureOf waits for its error text,
// and probe lets it run on while the test goes further.
class DocumentListsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The archive column decides whether the user has an archive folder. The filter carries that
    // folder's id, so without the folder there is nothing to send.
    void listsAskForTheirViewAndArchiveRule_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("hasArchive");
        QTest::addColumn<Asked>("asked");

        // Contacts are kept out by their type, not by the folder they lie in.
        const DocumentView everyButContacts =
            DocumentView_All{std::vector<SecretType>{SecretType::contact}};
        const DocumentView oneSecret =
            DocumentView_Documents{workFolder.id, {idOf(QStringLiteral("secret:Wifi"))}};
        QTest::newRow("all secrets leave out the archive")
            << "all" << true << Asked{everyButContacts, archived(false)};
        QTest::newRow("no archive folder, no archive filter")
            << "all" << false << Asked{everyButContacts, std::nullopt};
        QTest::newRow("favourites take in the archive")
            << "favorites" << true << Asked{DocumentView_Favorites{}, archived(true)};
        // An empty optional in place of a list of ignored types: contacts are found here, unlike
        // in the all secrets list.
        QTest::newRow("search ignores no type")
            << "search" << true << Asked{DocumentView_All{std::nullopt}, archived(true)};
        QTest::newRow("a folder leaves out the archive")
            << "folder" << true << Asked{DocumentView_Vault{workFolder.id}, archived(false)};
        // The view names the very folder the filter is about, so the filter has to let its
        // documents in, unlike for the Work folder above.
        QTest::newRow("the archive folder's own list")
            << "archive folder" << true
            << Asked{DocumentView_Vault{archiveFolder.id}, archived(true)};
        QTest::newRow("type id 15 is the type age")
            << "type" << true << Asked{DocumentView_TypeId{SecretType::age}, archived(false)};
        // The user has an archive folder here, so the missing filter comes from the tag list
        // itself and not from a missing folder.
        QTest::newRow("a tag never sends an archive filter")
            << "tag" << true << Asked{DocumentView_Tags{{QStringLiteral("work")}}, std::nullopt};
        // Archived secrets must be found too: a secret just moved to the archive has to be fetched
        // before a list can tell that it no longer belongs.
        QTest::newRow("one secret after a change, archived or not")
            << "one" << true << Asked{oneSecret, archived(true)};
        QTest::newRow("one secret, no archive folder")
            << "one" << false << Asked{oneSecret, std::nullopt};
    }
    // The last branch takes whatever name is left, so a misspelt list name in a row would run
    // fetchOne instead of failing by itself.
    void listsAskForTheirViewAndArchiveRule() {
        QFETCH(QString, list);
        QFETCH(bool, hasArchive);
        QFETCH(Asked, asked);

        UserFixture f;
        QList<Summary> folders = {defaultFolder, workFolder};
        if (hasArchive)
            folders.append(archiveFolder);
        // Set before user() is first called, which would otherwise make a user with the standard
        // folders.
        f.owned = f.make(folders);
        User &user = f.user();
        UserDocuments &documents = user.documents();
        if (list == "all")
            finish(documents.allSecrets().queryView(user));
        else if (list == "favorites")
            finish(documents.favorites().queryView(user));
        else if (list == "search")
            finish(documents.search().queryView(user));
        else if (list == "folder")
            finish(documents.queryFolder(user, workFolder));
        else if (list == "archive folder")
            finish(documents.queryFolder(user, archiveFolder));
        else if (list == "type")
            finish(documents.queryFilter(user, QStringLiteral("age"), 15));
        else if (list == "tag")
            finish(documents.queryTags(user, QStringLiteral("work")));
        else
            finish(documents.fetchOne(user, workFolder.id, idOf(QStringLiteral("secret:Wifi"))));

        // The fixture is fresh, so call 0 is the load just made. Comparing with a vector of one
        // also shows that a single view was sent.
        QVERIFY(f.viewsOf(0) == std::vector<DocumentView>{asked.view});
        QVERIFY(f.archiveOf(0) == asked.archive);
    }

    void aLoadKeepsTheCoreOrderAndTheSelection() {
        UserFixture f;
        User &user = f.user();
        AllSecretsList &all = user.documents().allSecrets();
        // "Zulu" before "alpha" is not label order, so a load that sorted its rows would fail the
        // comparisons below.
        f.account->answer("loadDocuments", std::vector<Document>{doc("Zulu"), doc("alpha")});
        QSignalSpy changed(&all, &Notifier::changed);
        const ResultSet::Rows rows = finish(all.queryView(user));
        QCOMPARE(labelsOf(rows), (QStringList{"Zulu", "alpha"}));
        QCOMPARE(labelsOf(all.list()), (QStringList{"Zulu", "alpha"}));
        // A load hands its rows to the caller and leaves the list silent. Whoever wants listeners
        // told has to see to it.
        QCOMPARE(changed.count(), 0);

        // A document built anew has the same id, which is all the selection needs.
        all.setSelectedId(doc("alpha").secretId);
        f.account->answer("loadDocuments", std::vector<Document>{doc("alpha")});
        finish(all.queryView(user));
        // The reload drops Zulu and makes a new row for alpha. The selection outlives the old row
        // and finds the new one, though that row isn't marked as selected itself.
        QVERIFY(all.selected());
        QCOMPARE(all.selected()->document().meta.label, QStringLiteral("alpha"));
        QVERIFY(!all.list().front()->selected()); // a new row: highlighted only when asked again
    }

    // Two loads of one list overlap: whichever answers last, the rows are
    // those of the load started last.
    void overlappingLoadsKeepTheNewest() {
        for (const bool newestAnswersFirst : {true, false}) {
            UserFixture f;
            User &user = f.user();
            AllSecretsList &all = user.documents().allSecrets();
            // A held reply stays open until the test finishes it. The first one held goes to the
            // first load, so both have to be in place before the queries start.
            auto older = f.account->hold<std::vector<Document>>("loadDocuments");
            auto newer = f.account->hold<std::vector<Document>>("loadDocuments");
            // Started without waiting, or the second load could not overlap the first.
            const auto first = tvmtest::probe(all.queryView(user));
            const auto second = tvmtest::probe(all.queryView(user));
            if (newestAnswersFirst) {
                newer->addResult(std::vector<Document>{doc("New")});
                newer->finish();
                // Waits until the newer rows are in place. Without this both answers could be
                // pending together, and the late arrival of the older one would not be tested.
                QTRY_VERIFY(second->done);
                older->addResult(std::vector<Document>{doc("Old")});
                older->finish();
            } else {
                older->addResult(std::vector<Document>{doc("Old")});
                older->finish();
                QTRY_VERIFY(first->done);
                newer->addResult(std::vector<Document>{doc("New")});
                newer->finish();
            }
            QTRY_VERIFY(first->done && second->done);
            // The older load answers New when the newer one came before it, and no rows when it
            // came first, because its own Old is never put into the list.
            QCOMPARE(labelsOf(all.list()), QStringList{"New"});
            // The superseded load answers the rows as they stood when it came.
            QCOMPARE(labelsOf(*first->value),
                     newestAnswersFirst ? QStringList{"New"} : QStringList{});
            QCOMPARE(labelsOf(*second->value), QStringList{"New"});
        }
    }

    // A secret added, renamed or deleted while the list loads stays so,
    // whether the core library answered from before the edit or after it.
    void editsWhileALoadRunsAreKept_data() {
        // "answered" is what the core library sends for the load that was running during the edit,
        // "shown" what the list must hold afterwards.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("answered");
        QTest::addColumn<QStringList>("shown");
        // The answer knows only A, so the new B has to be put back: A, B.
        QTest::newRow("added, answered before")
            << "add" << QStringList{"A"} << QStringList{"A", "B"};
        // Here the answer holds B already, and making the edit again must not give a second row
        // for it.
        QTest::newRow("added, answered after")
            << "add" << QStringList{"A", "B"} << QStringList{"A", "B"};
        // The answer still says B, and the newer label Bee has to win over it.
        QTest::newRow("renamed, answered before")
            << "rename" << QStringList{"A", "B"} << QStringList{"A", "Bee"};
        // B comes back with the answer and has to be taken out again.
        QTest::newRow("deleted, answered before")
            << "delete" << QStringList{"A", "B"} << QStringList{"A"};
        // The answer lacks B already, so removing it once more must do no harm.
        QTest::newRow("deleted, answered after")
            << "delete" << QStringList{"A"} << QStringList{"A"};
    }
    void editsWhileALoadRunsAreKept() {
        QFETCH(QString, edit);
        QFETCH(QStringList, answered);
        QFETCH(QStringList, shown);
        UserFixture f;
        User &user = f.user();
        AllSecretsList &all = user.documents().allSecrets();
        // When B is to be added the list starts without it, since a secret that has a row can't be
        // created again. The other edits need B to be there.
        f.account->answer("loadDocuments", edit == "add"
                                               ? std::vector<Document>{doc("A")}
                                               : std::vector<Document>{doc("A"), doc("B")});
        finish(all.queryView(user));

        // Holding the reply puts the edit between the start of the load and its answer.
        auto reply = f.account->hold<std::vector<Document>>("loadDocuments");
        const auto load = tvmtest::probe(all.queryView(user));
        const QUuid b = doc("B").secretId;
        if (edit == "add") {
            all.createDocument(b, doc("B"));
        } else if (edit == "rename") {
            // The label is changed after the document is built, so the id stays that of B. A
            // document built as "Bee" would be another secret.
            Document renamed = doc("B");
            renamed.meta.label = QStringLiteral("Bee");
            all.updateDocument(b, renamed);
        } else {
            all.deleteDocument(b);
        }
        std::vector<Document> documents;
        for (const QString &label : answered)
            documents.push_back(doc(label));
        reply->addResult(documents);
        reply->finish();
        QTRY_VERIFY(load->done);
        QCOMPARE(labelsOf(*load->value), shown);
        QCOMPARE(labelsOf(all.list()), shown);

        // The next load answers as the core library does: the edits are
        // not made again on it.
        f.account->answer("loadDocuments", std::vector<Document>{doc("A")});
        // It is the added secret that would give a repeated edit away: B would show up next to A
        // again.
        finish(all.queryView(user));
        QCOMPARE(labelsOf(all.list()), QStringList{"A"});
    }

    // The error reaches the caller through the load's own result, while the rows of the last good
    // load stay on show.
    void aFailedLoadChangesNothing() {
        UserFixture f;
        User &user = f.user();
        ResultSet &all = user.documents().allSecrets();
        f.account->answer("loadDocuments", std::vector<Document>{doc("Kept")});
        finish(all.queryView(user));
        f.account->fail("loadDocuments", CoreLibError(QStringLiteral("index unavailable")));
        QCOMPARE(failureOf(all.queryView(user)), QStringLiteral("index unavailable"));
        QCOMPARE(labelsOf(all.list()), QStringList{"Kept"});
    }

    // The place of a new row is found by comparing lower-cased labels, one UTF-16 unit at a time.
    // The rows already there keep their order.
    void insertionSortsByLowerCasedCodeUnits_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QStringList>("after");

        // Compared as written, "beta" would come last, since b (0x62) is greater than G (0x47).
        // Lower-cased, b falls between a and g.
        QTest::newRow("between two others")
            << QStringList{"Alpha", "Gamma"} << "beta" << QStringList{"Alpha", "beta", "Gamma"};
        // As written, Z (0x5A) is less than a (0x61) and Zed would come first. Lower-cased, z
        // (0x7A) comes after a.
        QTest::newRow("lower-cased first")
            << QStringList{"apple"} << "Zed" << QStringList{"apple", "Zed"};
        // "z" and "za" agree in their first unit, and then the shorter label goes first.
        QTest::newRow("a prefix sorts first") << QStringList{"Za"} << "Z" << QStringList{"Z", "Za"};
        // é is U+00E9 and so greater than f, U+0066, while a dictionary order would file it under
        // e, before f.
        QTest::newRow("code units, not the locale's order")
            << QStringList{"fig"} << QString::fromUtf8("éclair")
            << QStringList{"fig", QString::fromUtf8("éclair")};
        // The emoji U+1F600 is stored as the pair D83D DE00, and D83D is less than the wide z,
        // U+FF5A. By code point the order would be the other way round.
        QTest::newRow("UTF-16 units, not code points")
            << QStringList{QString::fromUtf8("ｚ")} << QString::fromUtf8("😀")
            << QStringList{QString::fromUtf8("😀"), QString::fromUtf8("ｚ")};
        // İ lower-cases to i and a combining dot (U+0307), which sorts after b.
        QTest::newRow("full case mapping") << QStringList{QString::fromUtf8("İa")} << "ib"
                                           << QStringList{"ib", QString::fromUtf8("İa")};
        // After the rows of an equal label, as a stable sort would put it.
        QTest::newRow("after equal labels")
            << QStringList{"alpha", "Alpha", "beta"} << "ALPHA"
            << QStringList{"alpha", "Alpha", "ALPHA", "beta"};
        // No row to compare with: the new one gets index 0.
        QTest::newRow("into an empty list") << QStringList{} << "Solo" << QStringList{"Solo"};
        // Greater than all five rows, so it goes behind the last one, at index 5.
        QTest::newRow("last") << QStringList{"a", "b", "c", "d", "e"} << "z"
                              << QStringList{"a", "b", "c", "d", "e", "z"};
    }
    void insertionSortsByLowerCasedCodeUnits() {
        QFETCH(QStringList, before);
        QFETCH(QString, added);
        QFETCH(QStringList, after);

        UserFixture f;
        std::vector<Document> loaded;
        for (const QString &label : before)
            loaded.push_back(doc(label));
        ResultSet &all = load(f, allSecrets, loaded);
        const int index = all.createDocument(doc(added).secretId, doc(added));
        QCOMPARE(labelsOf(all.list()), after);
        // indexOf respects case, so for "ALPHA" it passes over "alpha" and "Alpha" and gives 2,
        // the index createDocument must answer.
        QCOMPARE(index, int(after.indexOf(added)));
    }

    // Creating and deleting notify only when their last argument asks for it, and both report the
    // index that changed. An update notifies without being asked.
    void rowEditsNotifyAsAsked() {
        UserFixture f;
        ResultSet &all = load(f, allSecrets, {doc("Alpha"), doc("Gamma")});
        // Attached after the load, so it counts nothing but the edits below.
        QSignalSpy changed(&all, &Notifier::changed);

        QCOMPARE(all.createDocument(doc("Beta").secretId, doc("Beta")), 1);
        QCOMPARE(changed.count(), 0);
        // The rows are Alpha, Beta, Gamma by now, so Delta goes to index 2.
        QCOMPARE(all.createDocument(doc("Delta").secretId, doc("Delta"), true), 2);
        QCOMPARE(changed.count(), 1);
        // A secret that already has a row is refused and nothing changes.
        Document renamed = doc("Alpha");
        renamed.meta.label = QStringLiteral("Omega");
        // The id is still Alpha's, so the new label doesn't help: -1 comes back, and nobody is
        // notified although the call asks for it.
        QCOMPARE(all.createDocument(renamed.secretId, renamed, true), -1);
        QCOMPARE(labelsOf(all.list()), (QStringList{"Alpha", "Beta", "Delta", "Gamma"}));
        QCOMPARE(changed.count(), 1);

        // An update replaces the row's document in place and tells both.
        const MemoryDocumentPtr row = all.list().front();
        // One shared object announces the changes of rows in all lists. The signal names the row,
        // which tells listeners whether it concerns them.
        QSignalSpy rowChanged(&MemoryDocumentChanges::instance(),
                              &MemoryDocumentChanges::rowChanged);
        QVERIFY(all.updateDocument(renamed.secretId, renamed));
        QCOMPARE(all.list().front(), row);
        // Omega stays in first place, though by its label it belongs last: an update never moves a
        // row. Whoever needs the order kept has to delete the row and create it again.
        QCOMPARE(row->document().meta.label, QStringLiteral("Omega"));
        QCOMPARE(rowChanged.count(), 1);
        QCOMPARE(rowChanged.at(0).at(0).value<const MemoryDocument *>(), row.get());
        QCOMPARE(changed.count(), 2);
        // Without a row for the secret the update answers false and adds none.
        QVERIFY(!all.updateDocument(doc("Absent").secretId, doc("Absent")));

        // The rows are Omega, Beta, Delta, Gamma, so Gamma leaves from index 3. The answer pairs
        // that index with the removed row, which can then still be shown while it is animated
        // away.
        const auto removed = all.deleteDocument(doc("Gamma").secretId);
        QVERIFY(removed);
        QCOMPARE(removed->first, 3);
        QCOMPARE(removed->second->document().meta.label, QStringLiteral("Gamma"));
        QCOMPARE(changed.count(), 2);
        QVERIFY(all.deleteDocument(doc("Beta").secretId, true));
        QCOMPARE(changed.count(), 3);
        // Beta is gone already: the answer is empty, and there is no notification even though one
        // is asked for.
        QVERIFY(!all.deleteDocument(doc("Beta").secretId, true));
        QCOMPARE(changed.count(), 3);
    }

    // Selecting by id and selecting by row work on the same single selection, so the second call
    // has to unmark the row the first one marked.
    void selectionMovesFromRowToRow() {
        UserFixture f;
        ResultSet &all = load(f, allSecrets, {doc("Alpha"), doc("Beta")});
        const MemoryDocumentPtr alpha = all.list().at(0);
        const MemoryDocumentPtr beta = all.list().at(1);
        QSignalSpy changed(&MemoryDocumentChanges::instance(), &MemoryDocumentChanges::rowChanged);
        // The signal comes from an object shared by all rows, so the counts have to be told apart
        // by the row each signal carries.
        const auto changesOf = [&changed](const MemoryDocumentPtr &row) {
            return std::count_if(changed.cbegin(), changed.cend(),
                                 [&row](const QList<QVariant> &args) {
                                     return args.at(0).value<const MemoryDocument *>() == row.get();
                                 });
        };

        all.setSelectedId(alpha->document().secretId);
        all.setSelectedItem(beta);
        QVERIFY(!alpha->selected());
        QVERIFY(beta->selected());
        QCOMPARE(all.selected(), beta);
        QCOMPARE(changesOf(alpha), 2); // selected, then unselected
        QCOMPARE(changesOf(beta), 1);

        // An id without a row in this list leaves the selection where it was instead of clearing
        // it.
        all.setSelectedId(doc("Absent").secretId);
        QCOMPARE(all.selected(), beta);
        // Both sides have to be reset: the mark on the row and the list's own idea of what is
        // selected.
        all.clearSelection();
        QVERIFY(!beta->selected());
        QVERIFY(!all.selected());
    }

    void theSearchListShowsResultsOnceThereAreAny() {
        UserFixture f;
        // load answers a plain ResultSet. The cast holds only because the location is that of the
        // search, whose set is a SearchList.
        SearchList &list = static_cast<SearchList &>(load(f, search, {doc("Loaded")}));
        QCOMPARE(labelsOf(list.list()), QStringList{"Loaded"});

        SearchResults &results = list.search().results();
        QSignalSpy changed(&results, &Notifier::changed);
        // The results take the place of the loaded rows on show but don't discard them: Loaded is
        // back at the end of the test.
        results.setResults(ResultSet::Rows{std::make_shared<MemoryDocument>(doc("Found"))});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(labelsOf(list.list()), QStringList{"Found"});
        // Row edits reach what the list shows.
        QCOMPARE(list.createDocument(doc("Also").secretId, doc("Also")), 0);
        QCOMPARE(labelsOf(*results.results()), (QStringList{"Also", "Found"}));
        list.setSelectedId(doc("Found").secretId);
        // Found moved to index 1 when Also was put before it.
        QVERIFY(results.results()->at(1)->selected());

        // A search superseded by a newer one, or by results set directly,
        // keeps nothing when it answers.
        const uint64_t older = results.startSearch();
        // Each start hands out a number, and only the one handed out last is accepted. The older
        // search has to be refused even though the newer one hasn't answered yet.
        const uint64_t newer = results.startSearch();
        QVERIFY(!results.applySearch(older, {}));
        QVERIFY(results.applySearch(newer, {}));
        const uint64_t overtaken = results.startSearch();
        // Clearing the results counts as setting them, so the search started just before is
        // refused when it answers. With no results left, the loaded rows show again.
        results.setResults(std::nullopt);
        QVERIFY(!results.applySearch(overtaken, {}));
        QCOMPARE(labelsOf(list.list()), QStringList{"Loaded"});
    }

    // The keys travel as int so that -1 can mean that no list is focused.
    void theLocationNamesTheFocusedList_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("key");

        QTest::newRow("all secrets") << allSecrets << int(ListKey::allSecretsList);
        QTest::newRow("favourites") << favorites << int(ListKey::favoritesList);
        QTest::newRow("search") << search << int(ListKey::searchList);
        QTest::newRow("a folder") << work << int(ListKey::folderList);
        QTest::newRow("a type") << notes << int(ListKey::filterList);
        QTest::newRow("a tag") << tagged << int(ListKey::tagList);
        QTest::newRow("another screen") << "/transfers" << -1;
        // This location is never taught, so the lookup has no route to go by. The row above has
        // one, but it leads to no list.
        QTest::newRow("no route at all") << "/nowhere" << -1;
    }
    void theLocationNamesTheFocusedList() {
        QFETCH(QString, location);
        QFETCH(int, key);

        UserFixture f;
        teachRoutes(f);
        UserDocuments &documents = f.user().documents();
        // Looked up before anything was loaded: the location alone gives the key, also for a
        // folder, type or tag.
        const std::optional<FocusedList> focused = documents.findFocusedList(location);
        if (key < 0) {
            QVERIFY(!focused);
            QVERIFY(!documents.getSelectedItem(location));
            return;
        }
        QVERIFY(focused);
        QCOMPARE(int(focused->key), key);
        // Folder, type and tag sets exist once their list was loaded.
        ResultSet &set = load(f, location, {doc("Row")});
        // Compares addresses: a lookup has to lead to the set that was loaded, not to another one
        // with the same rows, or the selection below would be lost.
        QCOMPARE(documents.findFocusedList(location)->set, &set);
        documents.findAndSelectDocument(location, doc("Row").secretId);
        QCOMPARE(documents.getSelectedItem(location), set.list().front());
        // Takes no location, yet the selection made through one has to go.
        documents.clearSelection();
        QVERIFY(!set.selected());
    }

    // A created secret joins the shown list only when it belongs there.
    void aCreatedSecretJoinsOnlyItsOwnList_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<Summary>("in");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("favorite");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("joins");

        // The kinds travel as int and are turned back into a SecretType when the document is
        // built.
        const int note = int(SecretType::note);
        const int contact = int(SecretType::contact);
        const int login = int(SecretType::account);
        QTest::newRow("all: a note") << allSecrets << defaultFolder << note << false << "" << true;
        // Agrees with what the list asks for: its view ignores contacts, so a load wouldn't bring
        // this secret either.
        QTest::newRow("all: a contact")
            << allSecrets << contactsFolder << contact << false << "" << false;
        // The type would fit, but this list leaves archived secrets out.
        QTest::newRow("all: archived")
            << allSecrets << archiveFolder << note << false << "" << false;
        QTest::newRow("favourites: a favourite")
            << favorites << defaultFolder << note << true << "" << true;
        QTest::newRow("favourites: not a favourite")
            << favorites << defaultFolder << note << false << "" << false;
        // Favourites take in the archive, so the folder doesn't matter here, only the mark.
        QTest::newRow("favourites: archived")
            << favorites << archiveFolder << note << true << "" << true;
        QTest::newRow("folder: its own") << work << workFolder << note << false << "" << true;
        QTest::newRow("folder: another") << work << defaultFolder << note << false << "" << false;
        QTest::newRow("type: that type") << notes << defaultFolder << note << false << "" << true;
        QTest::newRow("type: another") << notes << defaultFolder << login << false << "" << false;
        // The right type isn't enough: a type list leaves the archive out.
        QTest::newRow("type: archived") << notes << archiveFolder << note << false << "" << false;
        QTest::newRow("tag: tagged") << tagged << defaultFolder << note << false << "work" << true;
        QTest::newRow("tag: tagged otherwise")
            << tagged << defaultFolder << note << false << "home" << false;
        // A tag list sends no archive filter, so an archived secret with the tag belongs to it.
        QTest::newRow("tag: archived")
            << tagged << archiveFolder << note << false << "work" << true;
    }
    void aCreatedSecretJoinsOnlyItsOwnList() {
        QFETCH(QString, location);
        QFETCH(Summary, in);
        QFETCH(int, kind);
        QFETCH(bool, favorite);
        QFETCH(QString, tag);
        QFETCH(bool, joins);

        UserFixture f;
        teachRoutes(f);
        FakeAnimatedListState animated;
        // The two first rows are taken as the fake answers them, without a check that they belong.
        // They are there to give the new row a place between them, and only the new secret is
        // judged.
        ResultSet &set = load(f, location, {doc("Alpha", in), doc("Gamma", in)});
        // An attached state is what makes a list count as on screen, so row changes are reported
        // to it by index.
        f.lists.attach(documentsKey(f, location), &animated);

        std::vector<QString> tags;
        if (!tag.isEmpty())
            tags.push_back(tag);
        const Document created = doc("beta", in, SecretType(kind), favorite, tags);
        // The event carries only ids, so the handler has to fetch the document before it can judge
        // it. This is the answer to that fetch.
        f.account->answer("loadDocuments", std::vector<Document>{created});
        finish(f.user().documents().onCreateSecret(f.user(), location,
                                                   SecretCreateEvent{in.id, created.secretId}));
        // Call 0 was the list's own load, call 1 is the fetch. It is made for secrets that don't
        // join as well, as the verdict depends on the document.
        QVERIFY(f.viewsOf(1) ==
                (std::vector<DocumentView>{DocumentView_Documents{in.id, {created.secretId}}}));
        if (joins) {
            QCOMPARE(labelsOf(set.list()), (QStringList{"Alpha", "beta", "Gamma"}));
            // "beta" goes between "alpha" and "gamma", at index 1, and the animation has to be
            // told the same index.
            QCOMPARE(animated.added, QList<int>{1});
        } else {
            QCOMPARE(labelsOf(set.list()), (QStringList{"Alpha", "Gamma"}));
            QVERIFY(animated.added.isEmpty());
        }
    }

    // No animated state is attached here, so the list has to notify its listeners itself or the
    // new row would go unseen.
    void aCreatedSecretOffScreenNotifiesInstead() {
        UserFixture f;
        teachRoutes(f);
        ResultSet &all = load(f, allSecrets, {doc("Alpha")});
        QSignalSpy changed(&all, &Notifier::changed);
        f.account->answer("loadDocuments", std::vector<Document>{doc("Beta")});
        finish(f.user().documents().onCreateSecret(
            f.user(), allSecrets, SecretCreateEvent{defaultFolder.id, doc("Beta").secretId}));
        QCOMPARE(labelsOf(all.list()), (QStringList{"Alpha", "Beta"}));
        QCOMPARE(changed.count(), 1);

        // Not found, another screen, a list never loaded: nothing happens.
        f.account->answer("loadDocuments", std::vector<Document>{});
        // The fetch brings no document, as when the secret is deleted again before the event is
        // handled.
        finish(f.user().documents().onCreateSecret(
            f.user(), allSecrets, SecretCreateEvent{defaultFolder.id, doc("Gone").secretId}));
        f.account->answer("loadDocuments", std::vector<Document>{doc("Other")});
        finish(f.user().documents().onCreateSecret(
            f.user(), QStringLiteral("/transfers"),
            SecretCreateEvent{defaultFolder.id, doc("Other").secretId}));
        // The route to the folder is known and the secret would fit, but its list was never
        // loaded, so there is no set to put the row in.
        f.account->answer("loadDocuments", std::vector<Document>{doc("Other", workFolder)});
        finish(f.user().documents().onCreateSecret(
            f.user(), work, SecretCreateEvent{workFolder.id, doc("Other").secretId}));
        // Both secrets named Other would fit in here, but a created secret is only put into the
        // list at the location given.
        QCOMPARE(labelsOf(all.list()), (QStringList{"Alpha", "Beta"}));
        QCOMPARE(changed.count(), 1);
    }

    void updatesKeepTheRowOrMoveIt() {
        UserFixture f;
        teachRoutes(f);
        FakeAnimatedListState animated;
        // Loaded out of label order, so that a row that stays can be told from one that is moved.
        ResultSet &all = load(f, allSecrets, {doc("Zulu"), doc("alpha")});
        const MemoryDocumentPtr zulu = all.list().front();

        // Off screen, even a change from a sync (which carries no labels)
        // refreshes the row in place.
        SecretData before;
        // Passed below as the data both before and after the change, which makes an event whose
        // label didn't change.
        before.meta.label = QStringLiteral("Zulu");
        Document changed = doc("Zulu");
        changed.meta.tags = {QStringLiteral("new")};
        f.account->answer("loadDocuments", std::vector<Document>{changed});
        finish(f.user().documents().onUpdateSecret(
            f.user(), allSecrets,
            SecretUpdateEvent{defaultFolder.id, zulu->document().secretId, {}, {}}));
        QCOMPARE(labelsOf(all.list()), (QStringList{"Zulu", "alpha"}));
        // The same row object stays in place and only its document is replaced, so whoever holds
        // the row sees the new tags.
        QCOMPARE(all.list().front(), zulu);
        QCOMPARE(zulu->document().meta.tags, changed.meta.tags);

        // On screen, an unchanged label still stays where the core put it...
        f.lists.attach(ListKey::allSecretsList, &animated);
        f.account->answer("loadDocuments", std::vector<Document>{changed});
        // With labels on both sides the handler can see that they are equal and that the row
        // needn't move.
        finish(f.user().documents().onUpdateSecret(
            f.user(), allSecrets,
            SecretUpdateEvent{defaultFolder.id, zulu->document().secretId, before, before}));
        // Putting the row back by label would give alpha, Zulu here.
        QCOMPARE(labelsOf(all.list()), (QStringList{"Zulu", "alpha"}));
        QVERIFY(animated.added.isEmpty() && animated.removed.isEmpty());

        // ...while a change from a sync, which carries no labels, takes the
        // row out and puts it back in order.
        f.account->answer("loadDocuments", std::vector<Document>{changed});
        finish(f.user().documents().onUpdateSecret(
            f.user(), allSecrets,
            SecretUpdateEvent{defaultFolder.id, zulu->document().secretId, {}, {}}));
        // Zulu leaves from index 0. Only alpha is left, and "zulu" sorts after it, so the row
        // comes back at index 1.
        QCOMPARE(labelsOf(all.list()), (QStringList{"alpha", "Zulu"}));
        QCOMPARE(animated.removed, QList<int>{0});
        QCOMPARE(animated.added, QList<int>{1});

        // A secret that no longer belongs leaves the list.
        Document archivedZulu = doc("Zulu", archiveFolder);
        // The id follows from the label alone, so this is the same secret in another folder, and
        // the row of the list can be found by it.
        f.account->answer("loadDocuments", std::vector<Document>{archivedZulu});
        finish(f.user().documents().onUpdateSecret(
            f.user(), allSecrets,
            SecretUpdateEvent{archiveFolder.id, archivedZulu.secretId, {}, {}}));
        QCOMPARE(labelsOf(all.list()), QStringList{"alpha"});
        // The indexes of both removals: 0 from the move above, and now 1, where that move had put
        // the row.
        QCOMPARE(animated.removed, (QList<int>{0, 1}));
    }

    // A deletion needs only the id from the event. Nothing is fetched, so the calls below aren't
    // waited for.
    void aDeletionReachesOnlyAListOnScreen() {
        UserFixture f;
        teachRoutes(f);
        ResultSet &favs = load(f, favorites,
                               {doc("Alpha", defaultFolder, SecretType::note, true),
                                doc("Beta", defaultFolder, SecretType::note, true)});
        QSignalSpy changed(&favs, &Notifier::changed);
        UserDocuments &documents = f.user().documents();

        // Nothing is attached yet, so the row stays, even though the call asks for a notification.
        documents.onDeleteSecret(favorites, SecretDeleteEvent{doc("Alpha").secretId}, true);
        QCOMPARE(favs.list().size(), 2);

        FakeAnimatedListState animated;
        f.lists.attach(ListKey::favoritesList, &animated);
        // Beta leaves from index 1. The animation is told, while the list's listeners hear nothing
        // unless the last argument asks for it.
        documents.onDeleteSecret(favorites, SecretDeleteEvent{doc("Beta").secretId});
        QCOMPARE(labelsOf(favs.list()), QStringList{"Alpha"});
        QCOMPARE(animated.removed, QList<int>{1});
        QCOMPARE(changed.count(), 0);
        documents.onDeleteSecret(favorites, SecretDeleteEvent{doc("Alpha").secretId}, true);
        QVERIFY(favs.list().isEmpty());
        QCOMPARE(changed.count(), 1);
    }

    // The search's rows hang on its query: a change runs it again.
    void aChangeWhileSearchingSearchesAgain() {
        UserFixture f;
        teachRoutes(f);
        // Loading fills only the list's own rows. The results of a search are still unset, which
        // decides the path taken first.
        SearchList &list = static_cast<SearchList &>(load(f, search, {doc("Loaded")}));
        UserDocuments &documents = f.user().documents();

        // Before any results: its own view loads again and the list notifies.
        QSignalSpy listChanged(&list, &Notifier::changed);
        f.account->answer("loadDocuments", std::vector<Document>{doc("Created")});
        // Two loads follow the event: the fetch of the created secret takes the first answer, the
        // reload of the list this one.
        f.account->answer("loadDocuments", std::vector<Document>{doc("Created"), doc("Loaded")});
        finish(documents.onCreateSecret(
            f.user(), search, SecretCreateEvent{defaultFolder.id, doc("Created").secretId}));
        QCOMPARE(labelsOf(list.list()), (QStringList{"Created", "Loaded"}));
        QCOMPARE(listChanged.count(), 1);

        // With results: the query runs again with the current text and chips.
        list.search().query().setText(QStringLiteral("wifi"));
        const QueryFilter chips{.tags = {QStringLiteral("home")}, .folders = {}, .types = {}};
        list.search().results().setFilters(chips);
        // An empty set of rows still counts as results, unlike no results at all, so from here on
        // a change repeats the query instead of loading the list again.
        list.search().results().setResults(ResultSet::Rows{});
        f.account->answer("loadDocuments", std::vector<Document>{doc("Wifi")});
        // The fetch of the changed secret is answered by the load above, the repeated search by
        // this.
        f.account->answer("queryMap", std::vector<Document>{doc("Wifi")});
        finish(documents.onUpdateSecret(
            f.user(), search, SecretUpdateEvent{defaultFolder.id, doc("Wifi").secretId, {}, {}}));
        const auto queries = f.account->callsTo(QStringLiteral("queryMap"));
        // One change must cause one search, not one for each step of handling it.
        QCOMPARE(queries.size(), size_t(1));
        QCOMPARE(queries[0].argument<QString>(0), QStringLiteral("wifi"));
        QCOMPARE(queries[0].argument<QueryFilter>(1), chips);
        QCOMPARE(labelsOf(list.list()), QStringList{"Wifi"});
    }

    void theEditorKeepsOneSessionAtATime() {
        UserFixture f;
        User &user = f.user();
        DocumentEditor &editor = user.editor();
        QSignalSpy editorChanged(&editor, &Notifier::changed);

        // A mode belongs to a session. With none open there is nowhere to keep it, so the mode
        // stays empty.
        editor.setMode(CreateMode{});
        QCOMPARE(editorChanged.count(), 1); // no session, still notified
        QVERIFY(!editor.mode());

        const QUuid first = doc("First").secretId;
        // Opening a session sets its mode but doesn't notify: the count stays at 1. The session
        // reads nothing until it is asked to load.
        const std::shared_ptr<DocumentSession> viewing =
            editor.viewSession(&user, workFolder, first);
        QCOMPARE(editorChanged.count(), 1);
        QCOMPARE(editor.mode(), std::optional<DocumentMode>(ViewMode{workFolder, first}));
        SecretData read;
        read.meta.label = QStringLiteral("First");
        f.account->answer("readSecret", read);
        // The load both answers the secret and keeps it in the session.
        QCOMPARE(finish(viewing->load()), std::optional(read));
        QCOMPARE(viewing->data(), std::optional(read));
        QCOMPARE(f.account->callsTo("readSecret")[0].argument<QUuid>(1), first);

        // The mode is changed on the open session, without a new one and without another read.
        editor.setMode(EditMode{workFolder, first});
        QCOMPARE(editorChanged.count(), 2);
        QSignalSpy sessionChanged(viewing.get(), &Notifier::changed);
        SecretData saved = read;
        saved.meta.label = QStringLiteral("Saved");
        // Replaces the secret held by the session and tells the session's own listeners. The
        // account isn't asked to read again.
        viewing->update(saved);
        QCOMPARE(sessionChanged.count(), 1);

        // A failed read leaves the secret as it was.
        f.account->fail("readSecret", CoreLibError(QStringLiteral("locked")));
        // The saved label has to survive: a failed read must not put the earlier secret back or
        // leave the session empty.
        QCOMPARE(failureOf(viewing->load()), QStringLiteral("locked"));
        QCOMPARE(viewing->data(), std::optional(saved));

        // Opening another closes this one before the new one exists.
        const std::shared_ptr<DocumentSession> creating = editor.createSession(&user);
        // The test still holds the old session, so the object lives on. Closing it has to empty
        // it, or a holder could go on using the secret.
        QVERIFY(!viewing->mode() && !viewing->data() && !viewing->user());
        QCOMPARE(editor.session(), creating);
        // A session for a new secret has nothing stored to read, so loading it is an error, unlike
        // loading a closed session, which answers empty.
        QCOMPARE(failureOf(creating->load()),
                 QStringLiteral("attempt to load document for create session"));
        // A closed session reads nothing.
        QCOMPARE(finish(viewing->load()), std::optional<SecretData>());
        // The first read and the failed one make two. Neither the session for a new secret nor the
        // closed one reached the account.
        QCOMPARE(f.account->callsTo("readSecret").size(), size_t(2));
    }

private:
    // Answers the key a test needs to attach an animated state. The lookup isn't checked, so the
    // routes have to be taught and the location has to show a list.
    static ListKey documentsKey(UserFixture &f, const QString &location) {
        return f.user().documents().findFocusedList(location)->key;
    }
};

TVM_TEST_GUILESS_MAIN(DocumentListsTest)

} // namespace tst_document_lists
#include "tst_document_lists.moc"
