// The search bar and the filter sheet. Over the recording account fake: one
// search per change, none for an empty text, overlapping answers, failures
// and filter searches. Against the real core library in a signed-in window:
// the results a typed text and a chosen filter find, the bar's place on the
// search page, and the sections and answers of the filter sheet.

#include "AppModelFixture.h"
#include "RoutedWindow.h"
#include "SignedInWindow.h"

#include "controls/AppIconButton.h"
#include "controls/Messenger.h"
#include "ffi/CoreLibError.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppProvider.h"
#include "model/Detached.h"
#include "model/SecretTypeConvert.h"
#include "model/UserScope.h"
#include "model/build/PackageData.h"
#include "model/ports/AppNavigator.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/RootNavigator.h"
#include "navigation/SecretRoute.h"
#include "root/TolvenMarrisca.h"
#include "secret_actions/NewSecret.h"
#include "secret_actions/SecretActions.h"
#include "vault/dialogs/FilterChipGroup.h"
#include "vault/dialogs/SearchFiltersDialog.h"
#include "vault/dialogs/SearchFiltersFolder.h"
#include "vault/dialogs/SearchFiltersType.h"
#include "vault/dialogs/SearchFiltersView.h"
#include "vault/dialogs/TagFilterView.h"
#include "vault/lists/DocumentsList.h"
#include "vault/search/SearchAppBar.h"
#include "vault/search/SearchQueryInput.h"

#include "TestSupport.h"
#include "WidgetTestSupport.h"
#include "fakes/FakeAccountUser.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "TestEntries.h"

namespace tst_search {

using tvmtest::AppModelFixture;
using tvmtest::finish;
using tvmtest::SignedInWindow;

namespace {

const QString password = QStringLiteral("correct horse battery staple");

// Fresh ids make each document distinct even when labels repeat; the tests tell them apart by
// label only.
Document documentNamed(const QString &label) {
    Document document;
    document.folderId = QUuid::createUuid();
    document.secretId = QUuid::createUuid();
    document.meta.kind = SecretType::note;
    document.meta.label = label;
    document.meta.lastUpdated = QStringLiteral("2024-01-01T00:00:00.000Z");
    return document;
}

// Sorted, so comparisons do not depend on the order of the matches. No results and an empty result
// both give an empty list here; a test that cares about the difference asks has_value() itself.
QStringList labelsOf(const std::optional<SearchResults::Rows> &rows) {
    QStringList labels;
    if (rows)
        for (const MemoryDocumentPtr &row : *rows)
            labels << row->document().meta.label;
    labels.sort();
    return labels;
}

// Only accounts get an account body; any other kind is given the body of a note. Pass account or
// note, or the kind in meta and the stored secret will not agree.
NewSecret secretOf(const QString &label, SecretType kind, std::vector<QString> tags = {}) {
    NewSecret made;
    made.meta.kind = kind;
    made.meta.label = label;
    made.meta.tags = std::move(tags);
    made.meta.lastUpdated = QStringLiteral("2024-01-01T00:00:00.000Z");
    if (kind == SecretType::account)
        made.secret =
            Secret(Secret_Account{QStringLiteral("alice"), QStringLiteral("pw"), std::nullopt, {}});
    else
        made.secret = Secret(Secret_Note{QStringLiteral("text"), {}});
    return made;
}

// Keeps the order in which the group holds its chips, so callers can check that order too. A
// section that is not shown has a null group and gives an empty list.
QStringList chipKeys(const FilterChipGroup *group) {
    QStringList keys;
    if (group)
        for (int i = 0; i < group->count(); ++i)
            keys << group->chip(i)->objectName();
    return keys;
}

// Returns a null string both when no banner is up and when there is no messenger, so a check for
// "no error" needs no extra test.
QString bannerText() {
    Messenger *messenger = Messenger::of(RootNavigator::main());
    QWidget *banner = messenger ? messenger->banner() : nullptr;
    return banner ? tvmtest::byKey<QLabel>(banner, QStringLiteral("message:text"))->text()
                  : QString();
}

// The search bar alone in a user scope, over the recording fake.
struct FakeBar {
    // The order of these members matters, as they are initialised from top to bottom: the window
    // brings the model, signing in gives the model its user, and only then can the reference be
    // bound and the scope and bar be built on it.
    tvmtest::RoutedWindow window;
    std::shared_ptr<FakeAccountUser> fake =
        window.fixture.signInFake({QStringLiteral("0xa"), QStringLiteral("Alice")});
    // Bound once to the signed-in user, so a test must not sign out while it holds a FakeBar.
    User &user = *window.fixture.model->user();
    UserScope scope{&user};
    SearchAppBar *bar = new SearchAppBar(user);

    FakeBar() {
        scope.setChild(bar);
        scope.resize(900, 56);
        scope.show();
        // Makes the scope the active window, so that its text field can hold the keyboard focus.
        QApplication::setActiveWindow(&scope);
    }
    // Runs before the members are destroyed, so open filter sheets go while the user and the scope
    // they work with still exist.
    ~FakeBar() { window.navigator->dismissAllDialogs(); }

    QLineEdit *field() { return tvmtest::byKey<QLineEdit>(bar, "search:query-input"); }
    QWidget *clearButton() { return tvmtest::byKey<QWidget>(bar, "search:clear-query"); }
    SearchResults &results() { return user.documents().search().search().results(); }
    // The texts of the searches sent so far, oldest first, repeats included. The filter of each
    // search is the second argument of the same call and is read from the fake where a test needs
    // it.
    QStringList queries() const {
        QStringList texts;
        for (const FakeAccountUser::Call &call : fake->callsTo(QStringLiteral("queryMap")))
            texts << call.argument<QString>(0);
        return texts;
    }
};

} // namespace

// Qt Test runs the slots in the order they are declared. The tests over the fake come first, each
// with its own FakeBar. The later ones share one signed-in window, and with it the query, the
// filter, the results and the window size, so each has to leave these as the next one expects to
// find them.
class SearchTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<AppLocalizationsScope> _catalogue;
    std::unique_ptr<SignedInWindow> _app;
    // Both pointers are borrowed from _app. _window also serves as the mark that the signed-in
    // window has been built.
    TolvenMarrisca *_window = nullptr;
    AppModel *_model = nullptr;

    // Valid only after signedIn(); before that _model is null.
    User &user() { return *_model->user(); }
    SearchResults &results() { return user().documents().search().search().results(); }

    // The signed-in window over the real core, built once the fake's
    // windows are gone (the newest navigator is the main one).
    void signedIn() {
        if (_window)
            return;
        _app = std::make_unique<SignedInWindow>(QStringLiteral("Alice"), password);
        _model = _app->model;
        _window = _app->window.get();
        const Summary documents = user().folders().findDefaultSummary();
        // The later tests count on these three: "door" matches two of them and "bank" one, only
        // one is a note, and the two accounts carry one tag each while the note has none.
        std::vector<NewSecret> secrets{
            secretOf(QStringLiteral("Front door"), SecretType::account, {QStringLiteral("home")}),
            secretOf(QStringLiteral("Back door"), SecretType::note),
            secretOf(QStringLiteral("Bank login"), SecretType::account, {QStringLiteral("money")})};
        QVERIFY(finish(createSecret(user(), QStringLiteral("/all-secrets"), documents,
                                    std::move(secrets), false)));
        // The filter sheet offers tags from the account's counts, so these are loaded once the
        // secrets exist.
        finish(user().loadDocumentCount());
    }

    // Waits until the new location is in force. The page itself may still be on its way, which is
    // why callers wait for shownBar() afterwards.
    void goTo(const QString &location) {
        AppContext::go(location);
        QTRY_COMPARE(AppContext::location(), location);
    }

    // The visible search bar of the window; null when none shows.
    SearchAppBar *shownBar() {
        // More than one bar can exist in the window at a time, hidden ones among them, so the
        // first match by type is not enough. Callers fetch the bar again after navigating instead
        // of keeping an old pointer.
        for (SearchAppBar *bar : _window->findChildren<SearchAppBar *>())
            if (bar->isVisible())
                return bar;
        return nullptr;
    }

    // Null when no filter sheet is open, so the tests also use it to wait for the sheet to open or
    // close.
    DialogRoute *sheet() { return _window->findChild<DialogRoute *>("search-filters"); }

private slots:
    void initTestCase() {
        // Set before the bridge is initialised, so the value is in the environment from the core
        // library's first call on.
        qputenv("TVM_KDF_PROFILE", "test");
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        finish(tvmtest::initialiseBridge());
        PackageData::instance().initialize(tvmtest::testPackage());
    }

    void cleanupTestCase() {
        // _model stays null if none of the tests over the real core ran. Signing out comes before
        // _app is reset, because the model belongs to it.
        if (_model && _model->user())
            finish(_model->signOut(false));
        _window = nullptr;
        _app.reset();
    }

    // --- over the recording fake ---

    void eachChangeSearchesOnceAndEmptyTextClearsWithoutSearch() {
        FakeBar b;
        QLineEdit *field = b.field();
        QVERIFY(!b.clearButton()->isVisible());
        QTest::keyClicks(field, QStringLiteral("do"));
        // keyClicks sends one key at a time, so two letters are two changes. The list is compared
        // without waiting: the search has to be sent while the key press is being handled, and
        // only its answer comes later.
        QCOMPARE(b.queries(), QStringList({"d", "do"}));
        QCOMPARE(b.user.documents().search().search().query().text(), QStringLiteral("do"));
        QVERIFY(b.clearButton()->isVisible());
        QTRY_VERIFY(b.results().results().has_value());

        // A cursor move without a text change runs the same search again.
        QTest::keyClick(field, Qt::Key_Home);
        QCOMPARE(b.queries(), QStringList({"d", "do", "do"}));

        // Deleting down to nothing clears the results and searches no more.
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Backspace);
        // Typing gave "d" and "do", Home and End one more "do" each, and the first Backspace "d".
        // The second Backspace empties the field and adds nothing.
        QCOMPARE(b.queries(), QStringList({"d", "do", "do", "do", "d"}));
        QTRY_VERIFY(!b.results().results().has_value());
        QVERIFY(!b.clearButton()->isVisible());
        QCOMPARE(b.user.documents().search().search().query().text(), QString());
    }

    void theClearButtonEmptiesWithoutSearch() {
        FakeBar b;
        QTest::keyClicks(b.field(), QStringLiteral("x"));
        QTRY_VERIFY(b.results().results().has_value());
        // The count already includes the search for "x", so the comparison below sees only what
        // the clear button adds.
        const qsizetype before = b.queries().size();
        QTest::mouseClick(b.clearButton(), Qt::LeftButton);
        QCOMPARE(b.field()->text(), QString());
        // Checked without waiting, since clearing drops the results within the click.
        QVERIFY(!b.results().results().has_value());
        QVERIFY(!b.clearButton()->isVisible());
        QCOMPARE(b.queries().size(), before);
    }

    void anOlderAnswerArrivingLastIsDropped() {
        FakeBar b;
        // The two held answers go to the calls in order: the first to the search for "a", the
        // second to the one for "ab". Finishing them in reverse makes the answers overtake each
        // other.
        auto first = b.fake->hold<std::vector<Document>>(QStringLiteral("queryMap"));
        auto second = b.fake->hold<std::vector<Document>>(QStringLiteral("queryMap"));
        QTest::keyClicks(b.field(), QStringLiteral("ab"));
        QCOMPARE(b.queries(), QStringList({"a", "ab"}));
        second->addResult(std::vector<Document>{documentNamed(QStringLiteral("newer"))});
        second->finish();
        QTRY_COMPARE(labelsOf(b.results().results()), QStringList{"newer"});
        first->addResult(std::vector<Document>{documentNamed(QStringLiteral("older"))});
        first->finish();
        // A fixed wait, because the expected state already holds: a retrying check would pass at
        // once, before the older answer had time to do harm.
        QTest::qWait(20);
        QCOMPARE(labelsOf(b.results().results()), QStringList{"newer"});

        // Clearing the text supersedes a search still running.
        auto pending = b.fake->hold<std::vector<Document>>(QStringLiteral("queryMap"));
        QTest::keyClick(b.field(), Qt::Key_A);
        QTest::mouseClick(b.clearButton(), Qt::LeftButton);
        pending->addResult(std::vector<Document>{documentNamed(QStringLiteral("late"))});
        pending->finish();
        QTest::qWait(20);
        QVERIFY(!b.results().results().has_value());
    }

    void aFailedSearchShowsInTheBannerAndKeepsTheResults() {
        FakeBar b;
        // Replies are used up in order: the search for "k" gets the document, the one for "ke" the
        // error.
        b.fake->answer(QStringLiteral("queryMap"),
                       std::vector<Document>{documentNamed(QStringLiteral("kept"))});
        b.fake->fail(QStringLiteral("queryMap"), CoreLibError(QStringLiteral("index is busy")));
        QTest::keyClicks(b.field(), QStringLiteral("k"));
        QTRY_COMPARE(labelsOf(b.results().results()), QStringList{"kept"});
        QTest::keyClicks(b.field(), QStringLiteral("e"));
        // The banner starts the error's text with a capital letter: "index is busy" becomes "Index
        // is busy".
        QTRY_COMPARE(bannerText(), QStringLiteral("Index is busy"));
        QCOMPARE(labelsOf(b.results().results()), QStringList{"kept"});
    }

    void aFilterSearchesEvenWithEmptyText() {
        FakeBar b;
        QTest::mouseClick(tvmtest::byKey<QWidget>(b.bar, "search:query-filter"), Qt::LeftButton);
        DialogRoute *route = nullptr;
        // The assignment inside the check is intended: it is evaluated again until the sheet
        // exists, and the pointer found last is kept for the lines below.
        QTRY_VERIFY((route = b.window.navigator->findChild<DialogRoute *>("search-filters")));
        // An account without tags and with one folder of its own shows the types alone.
        auto *view = route->findChild<SearchFiltersView *>();
        QVERIFY(view && !view->tags() && !view->folders());
        QCOMPARE(view->types()->count(), 9);
        QTest::mouseClick(tvmtest::byKey<QWidget>(route, "search:filter-type:login"),
                          Qt::LeftButton);
        // A list with one empty string, not an empty list: exactly one search was sent, and its
        // text was empty.
        QCOMPARE(b.queries(), QStringList{QString()});
        const QueryFilter asked =
            b.fake->callsTo(QStringLiteral("queryMap")).back().argument<QueryFilter>(1);
        // The chip named "login" stands for SecretType::account. The same filter has to reach both
        // the search call and the stored filters, which are checked next.
        QCOMPARE(asked.types, std::vector<SecretType>{SecretType::account});
        QCOMPARE(b.results().filters().types, std::vector<SecretType>{SecretType::account});
        QTRY_VERIFY(b.results().results().has_value());

        // With a text, a filter change searches that text with the new filter.
        QTest::mouseClick(tvmtest::byKey<QWidget>(route, "search:filter-close"), Qt::LeftButton);
        // The old sheet has to be gone first, or the lookup after the next click could find it
        // instead of the new one.
        QTRY_VERIFY(!b.window.navigator->findChild<DialogRoute *>("search-filters"));
        QTest::keyClicks(b.field(), QStringLiteral("q"));
        QTest::mouseClick(tvmtest::byKey<QWidget>(b.bar, "search:query-filter"), Qt::LeftButton);
        QTRY_VERIFY((route = b.window.navigator->findChild<DialogRoute *>("search-filters")));
        QTest::mouseClick(tvmtest::byKey<QWidget>(route, "search:filter-type:note"),
                          Qt::LeftButton);
        // The empty text came from the login chip, the first "q" from typing and the second from
        // the note chip. Opening and closing the sheet sent nothing.
        QCOMPARE(b.queries(), QStringList({QString(), "q", "q"}));
        // The reopened sheet starts from the filter in use, so the note type joins the account
        // type instead of replacing it.
        QCOMPARE(b.fake->callsTo(QStringLiteral("queryMap")).back().argument<QueryFilter>(1).types,
                 std::vector<SecretType>({SecretType::account, SecretType::note}));
    }

    // --- against the real core library ---

    void typingFindsTheMatchesOnTheSearchPage() {
        signedIn();
        goTo(QStringLiteral("/search"));
        SearchAppBar *bar = nullptr;
        QTRY_VERIFY((bar = shownBar()));
        auto *field = tvmtest::byKey<QLineEdit>(bar, "search:query-input");
        QTest::keyClicks(field, QStringLiteral("door"));
        // The retry also covers the answers to "d", "do" and "doo", which may show before the one
        // for the whole word.
        QTRY_COMPARE(labelsOf(results().results()), QStringList({"Back door", "Front door"}));
        QTRY_VERIFY(_window->findChild<DocumentsList *>("list:documents"));
        // The results can be in place before the list widget has caught up, so its row count is
        // waited for separately.
        QTRY_COMPARE(_window->findChild<DocumentsList *>("list:documents")->documents()->rowCount(),
                     2);

        // Back on the page later: the query is still there, the clear
        // button hidden until the text changes.
        goTo(QStringLiteral("/all-secrets"));
        goTo(QStringLiteral("/search"));
        QTRY_VERIFY((bar = shownBar()));
        QCOMPARE(bar->queryInput()->field()->text(), QStringLiteral("door"));
        QVERIFY(!tvmtest::byKey<QWidget>(bar, "search:clear-query")->isVisible());
        QCOMPARE(labelsOf(results().results()), QStringList({"Back door", "Front door"}));

        // Moving the cursor counts as a change: the button shows.
        QTest::keyClick(bar->queryInput()->field(), Qt::Key_Home);
        QTest::keyClick(bar->queryInput()->field(), Qt::Key_End);
        QTRY_VERIFY(tvmtest::byKey<QWidget>(bar, "search:clear-query")->isVisible());
        QTest::mouseClick(tvmtest::byKey<QWidget>(bar, "search:clear-query"), Qt::LeftButton);
        // This also leaves an empty query and no results for the next test.
        QVERIFY(!results().results().has_value());
    }

    // Going to another page empties the query; the search button then
    // opens the search with an empty field over the whole list (or what the
    // chosen filter alone finds), not over the last query's results.
    void theSearchButtonOpensAnEmptySearch_data() {
        // The second column is what the list shows after the search button was used, not what the
        // query "door" finds. The filter outlives the change of page, so the notes row still lists
        // one secret.
        QTest::addColumn<bool>("noteFilter");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("no filter")
            << false << QStringList({"Back door", "Bank login", "Front door"});
        QTest::newRow("notes only") << true << QStringList{"Back door"};
    }
    void theSearchButtonOpensAnEmptySearch() {
        QFETCH(bool, noteFilter);
        QFETCH(QStringList, shown);
        signedIn();
        // The search button is looked for at this narrower width; the end of the test restores
        // 1200 for the tests that follow.
        _window->resize(767, 800);
        goTo(QStringLiteral("/search"));
        SearchAppBar *bar = nullptr;
        QTRY_VERIFY((bar = shownBar()));
        if (noteFilter) {
            QTest::mouseClick(tvmtest::byKey<QWidget>(bar, "search:query-filter"), Qt::LeftButton);
            QTRY_VERIFY(sheet());
            QTest::mouseClick(tvmtest::byKey<QWidget>(sheet(), "search:filter-type:note"),
                              Qt::LeftButton);
            QTRY_VERIFY(results().results().has_value());
            // Escape closes the sheet but does not undo the choice: the tap on the chip was
            // applied at once.
            QTest::keyClick(sheet(), Qt::Key_Escape);
            QTRY_VERIFY(!sheet());
        }
        QTest::keyClicks(bar->queryInput()->field(), QStringLiteral("door"));
        // Query and filter narrow the results together: "door" matches two secrets, and only one
        // of them is a note.
        QTRY_COMPARE(labelsOf(results().results()), noteFilter
                                                        ? QStringList{"Back door"}
                                                        : QStringList({"Back door", "Front door"}));
        AppNavigator::navigate(_window, QStringLiteral("/all-secrets"));
        QTRY_COMPARE(AppContext::location(), QStringLiteral("/all-secrets"));
        QWidget *button = nullptr;
        QTRY_VERIFY((button = tvmtest::shown(_window, QStringLiteral("search:secrets"))));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(AppContext::location(), QStringLiteral("/search"));
        QTRY_VERIFY((bar = shownBar()));
        QCOMPARE(bar->queryInput()->field()->text(), QString());
        // Reads the list on the page instead of the search results, because an empty search can
        // show the whole list. While no list exists it returns no labels and the comparison tries
        // again. The labels are not sorted, so the order of the rows is checked as well.
        const auto listed = [this] {
            QStringList labels;
            if (auto *list = _window->findChild<DocumentsList *>("list:documents"))
                for (int row = 0; row < list->documents()->rowCount(); ++row)
                    labels << list->documents()->index(row, 0).data().toString();
            return labels;
        };
        QTRY_COMPARE(listed(), shown);
        // The filter and the results belong to the shared user and would otherwise reach the next
        // test.
        results().setFilters(QueryFilter{});
        results().setResults(std::nullopt);
        _window->resize(1200, 800);
    }

    // Text no secret can hold finds nothing at once, with no error shown,
    // and the page says so.
    void aQueryThatCannotMatchFindsNothingWithoutAnError_data() {
        QTest::addColumn<QString>("query");
        QTest::newRow("10,000 characters") << QString(10000, u'd');
        QTest::newRow("control characters") << QStringLiteral("\x01\x02\x1f\x7f");
        // A low surrogate followed by a high one: in this order the two do not form a pair, so
        // neither is a valid character.
        const QChar lone[] = {QChar(0xdc00), QChar(0xd800)};
        QTest::newRow("lone surrogates") << QString(lone, 2);
    }

    void aQueryThatCannotMatchFindsNothingWithoutAnError() {
        QFETCH(QString, query);
        signedIn();
        goTo(QStringLiteral("/search"));
        SearchAppBar *bar = nullptr;
        QTRY_VERIFY((bar = shownBar()));
        QLineEdit *field = bar->queryInput()->field();
        // Sets the whole text in one change, so the long query is searched once and not once per
        // letter.
        field->setText(query);
        QTRY_VERIFY(results().results().has_value());
        // The results have to be present and empty. No results at all would mean that no search
        // had answered.
        QTRY_VERIFY(results().results()->isEmpty());
        QCOMPARE(bannerText(), QString());
        QTRY_VERIFY(!_window->findChild<DocumentsList *>("list:documents"));
        QVERIFY(!_window->findChild<QWidget *>("list:error"));
        // Empties the shared query; aFilterAloneListsItsSecrets starts by checking that the field
        // is empty.
        field->clear();
    }

    void aFilterAloneListsItsSecrets() {
        signedIn();
        goTo(QStringLiteral("/search"));
        SearchAppBar *bar = nullptr;
        QTRY_VERIFY((bar = shownBar()));
        QCOMPARE(bar->queryInput()->field()->text(), QString());
        QTest::mouseClick(tvmtest::byKey<QWidget>(bar, "search:query-filter"), Qt::LeftButton);
        QTRY_VERIFY(sheet());
        QTest::mouseClick(tvmtest::byKey<QWidget>(sheet(), "search:filter-type:note"),
                          Qt::LeftButton);
        // Nothing was typed, so the filter alone produces this result.
        QTRY_COMPARE(labelsOf(results().results()), QStringList{"Back door"});
        QTest::mouseClick(tvmtest::byKey<QWidget>(sheet(), "search:filter-reset"), Qt::LeftButton);
        QTRY_VERIFY(!sheet());
        QCOMPARE(results().filters(), QueryFilter{});
        // After a reset the results hold the three secrets of the account. They are not dropped as
        // they are when the text is cleared.
        QTRY_COMPARE(labelsOf(results().results()),
                     QStringList({"Back door", "Bank login", "Front door"}));
    }

    // The same width gives the same outcome whether a secret is being viewed or created: at 1200
    // the list pane with the bar stays beside it, at 1000 the bar is gone.
    void theBarStandsAboveTheResultsBesideAnOpenSecret_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("viewing");
        QTest::addColumn<bool>("barShown");
        QTest::newRow("viewed, large window: in the list pane") << 1200 << true << true;
        QTest::newRow("viewed, smaller window: not shown") << 1000 << true << false;
        QTest::newRow("new, large window: in the list pane") << 1200 << false << true;
        QTest::newRow("new, smaller window: not shown") << 1000 << false << false;
    }

    void theBarStandsAboveTheResultsBesideAnOpenSecret() {
        QFETCH(int, width);
        QFETCH(bool, viewing);
        QFETCH(bool, barShown);
        signedIn();
        _window->resize(width, 800);
        goTo(QStringLiteral("/search"));
        QTRY_VERIFY(shownBar());
        const Summary documents = user().folders().findDefaultSummary();
        QTest::keyClicks(shownBar()->queryInput()->field(), QStringLiteral("bank"));
        // The lower-case query finds "Bank login", so case does not matter to the search.
        QTRY_COMPARE(labelsOf(results().results()), QStringList{"Bank login"});
        // A copy, so the id used for the address below does not depend on the results staying as
        // they are.
        const Document found = results().results()->front()->document();
        // A viewed secret is addressed by folder id and then secret id; the default folder fits
        // because signedIn() created the secrets there. A new one is addressed by the name of its
        // type.
        if (viewing)
            goTo(QStringLiteral("/search/view/") + SecretRoute::idText(documents.id) + u'/' +
                 SecretRoute::idText(found.secretId));
        else
            goTo(QStringLiteral("/search/new/") + SecretTypeConvert::toSecretTypeName(SecretType::account));
        if (barShown) {
            QTRY_VERIFY(shownBar());
            QWidget *content = _window->findChild<QWidget *>("list:content");
            // Being visible is not enough: the bar has to sit inside the list pane, and it must
            // still hold the query typed before.
            QVERIFY(content && content->isAncestorOf(shownBar()));
            QCOMPARE(shownBar()->queryInput()->field()->text(), QStringLiteral("bank"));
        } else {
            // Nothing signals that a bar will stay away. A retrying check could pass before the
            // page is built, so the test gives it 50 ms first.
            QTest::qWait(50);
            QVERIFY(!shownBar());
        }
        goTo(QStringLiteral("/search"));
        QTRY_VERIFY(shownBar());
        // Puts back the empty query, and below the width, that the next test starts from.
        shownBar()->queryInput()->field()->clear();
        QVERIFY(!results().results().has_value());
        _window->resize(1200, 800);
    }

    void theSheetOffersTheAccountsTagsTypesAndFolders() {
        signedIn();
        // What one opened sheet has reported so far. An empty result alone would be ambiguous:
        // with done false the sheet is still open, with done true it was dismissed without an
        // answer.
        struct Opened {
            bool done = false;
            std::optional<QueryFilter> result;
            std::vector<QueryFilter> changes;
        };
        // Opens a sheet without waiting for it to close, so the test can operate it meanwhile. The
        // record is shared between the test and the running coroutine, and stays valid for
        // whichever needs it longer.
        auto open = [this](QueryFilter start) {
            auto opened = std::make_shared<Opened>();
            // The lambda captures nothing and takes its state as parameters on purpose. Parameters
            // are copied into the coroutine's frame, while captures would live in the lambda
            // object, which is gone when open() returns and the coroutine is still suspended.
            auto run = [](std::shared_ptr<Opened> o, QueryFilter f) -> QCoro::Task<void> {
                SearchFiltersDialog::OnChange record = [o](const QueryFilter &changed) {
                    o->changes.push_back(changed);
                };
                std::optional<QueryFilter> result = co_await openSearchFiltersDialog(f, record);
                o->result = result;
                o->done = true;
            };
            detached(run(opened, std::move(start)), QStringLiteral("test"));
            return opened;
        };
        // Null until the sheet and its view exist, so it can be used directly in a waiting check.
        auto viewOf = [this] {
            return sheet() ? sheet()->findChild<SearchFiltersView *>() : nullptr;
        };

        // One folder of the person's own: no Folders section. The tags come
        // from the account's counts; the types are always the nine.
        std::shared_ptr<Opened> opened = open({});
        QTRY_VERIFY(viewOf());
        // "home" comes from Front door and "money" from Bank login; Back door has no tag.
        QCOMPARE(chipKeys(viewOf()->tags()),
                 QStringList({"search:filter-tag:home", "search:filter-tag:money"}));
        QCOMPARE(chipKeys(viewOf()->types()),
                 QStringList({"search:filter-type:login", "search:filter-type:note",
                              "search:filter-type:password", "search:filter-type:card",
                              "search:filter-type:bank", "search:filter-type:identity",
                              "search:filter-type:list", "search:filter-type:file",
                              "search:filter-type:pem"}));
        QVERIFY(!viewOf()->folders());

        // Two taps on one chip report the list with it, then without it.
        QPushButton *home = tvmtest::byKey<QPushButton>(sheet(), "search:filter-tag:home");
        QTest::mouseClick(home, Qt::LeftButton);
        QTest::mouseClick(home, Qt::LeftButton);
        // Each tap reports at once, and reports the whole filter as it then stands, not just the
        // chip that changed.
        QCOMPARE(opened->changes.size(), size_t(2));
        QCOMPARE(opened->changes[0].tags, std::vector<QString>{"home"});
        QCOMPARE(opened->changes[1].tags, std::vector<QString>{});

        // Close answers the filter as it stands and reports nothing more.
        QTest::mouseClick(tvmtest::byKey<QPushButton>(sheet(), "search:filter-tag:money"),
                          Qt::LeftButton);
        QTest::mouseClick(tvmtest::byKey<QWidget>(sheet(), "search:filter-close"), Qt::LeftButton);
        QTRY_VERIFY(opened->done);
        // Two reports from the home chip and one from the money chip; closing added none.
        QCOMPARE(opened->changes.size(), size_t(3));
        QCOMPARE(opened->result->tags, std::vector<QString>{"money"});

        // A second folder brings the Folders section, with the archive last;
        // the chips start from the filter given.
        const Summary work = finish(user().createFolder(QStringLiteral("Work")));
        const Summary documents = user().folders().findDefaultSummary();
        QueryFilter chosen;
        chosen.folders = {work.id};
        chosen.types = {SecretType::card};
        opened = open(chosen);
        QTRY_VERIFY(viewOf());
        const QStringList folderKeys = chipKeys(viewOf()->folders());
        // The default folder, the new one and the archive.
        QCOMPARE(folderKeys.size(), 3);
        QVERIFY(folderKeys.contains("search:filter-folder:" + documents.name));
        QVERIFY(folderKeys.contains("search:filter-folder:Work"));
        QCOMPARE(folderKeys.last(), "search:filter-folder:" + user().folders().archive()->name);
        QVERIFY(tvmtest::byKey<QPushButton>(sheet(), "search:filter-folder:Work")->isChecked());
        QVERIFY(tvmtest::byKey<QPushButton>(sheet(), "search:filter-type:card")->isChecked());
        QVERIFY(!tvmtest::byKey<QPushButton>(sheet(), "search:filter-type:note")->isChecked());

        // A tap changes only its own group's list.
        QTest::mouseClick(
            tvmtest::byKey<QPushButton>(sheet(), "search:filter-folder:" + documents.name),
            Qt::LeftButton);
        // The tapped folder is added behind the one already chosen, so the list keeps the order of
        // choosing and not that of the chips.
        QCOMPARE(opened->changes.back().folders, std::vector<QUuid>({work.id, documents.id}));
        QCOMPARE(opened->changes.back().types, std::vector<SecretType>{SecretType::card});

        // Reset reports the empty filter once and closes with it.
        QTest::mouseClick(tvmtest::byKey<QWidget>(sheet(), "search:filter-reset"), Qt::LeftButton);
        QTRY_VERIFY(opened->done);
        // One report for the folder tap and one for the reset.
        QCOMPARE(opened->changes.size(), size_t(2));
        QCOMPARE(opened->changes.back(), QueryFilter{});
        // The answer is an empty filter, which is not the same as no answer: that is what Escape
        // gives below.
        QCOMPARE(opened->result, std::optional<QueryFilter>(QueryFilter{}));

        // Escape dismisses without an answer.
        opened = open(chosen);
        QTRY_VERIFY(sheet());
        QTest::keyClick(sheet(), Qt::Key_Escape);
        QTRY_VERIFY(opened->done);
        QVERIFY(!opened->result);
        // Dismissing must not report anything either, so the caller's filter stays as it was.
        QVERIFY(opened->changes.empty());

        // So does dragging the sheet down; a short drag leaves it open.
        opened = open(chosen);
        QTRY_VERIFY(sheet() && sheet()->findChild<SearchFiltersDialog *>());
        auto *body = sheet()->findChild<SearchFiltersDialog *>();
        // A point in the middle of the sheet, 4 pixels below its top edge, where the drag starts.
        const QPoint grip(body->width() / 2, 4);
        QTest::mousePress(body, Qt::LeftButton, {}, grip);
        // Only press and release are sent, with no moves between them, so the distance between the
        // two points has to decide. Ten pixels are too few to dismiss the sheet.
        QTest::mouseRelease(body, Qt::LeftButton, {}, grip + QPoint(0, 10));
        // Gives a mistaken dismissal time to finish before the sheet is checked to be open still.
        QTest::qWait(20);
        QVERIFY(!opened->done);
        QTest::mousePress(body, Qt::LeftButton, {}, grip);
        // Measured from the dialog's own limit plus 10 pixels, so the test still holds if the
        // limit changes.
        QTest::mouseRelease(body, Qt::LeftButton, {},
                            grip + QPoint(0, SearchFiltersDialog::dismissDrag + 10));
        QTRY_VERIFY(opened->done);
        QVERIFY(!opened->result);
    }
};

TVM_TEST_MAIN(SearchTest)

} // namespace tst_search
#include "tst_search.moc"
