/*
 * Turns a location into the result set its screen shows, and keeps that set in step with secrets
 * as they change. A created or changed secret is fetched again from the core library, the shown
 * set is looked up, and the secret is then inserted, replaced or removed there. When an animated
 * list is mounted for the set, it is told the row index that the set reported; otherwise inserting
 * or removing a row has the set notify instead. The user owns this object, so code that resumes
 * after a wait checks that its user or set still exists before touching either.
 */
#include "model/user/UserDocuments.h"

#include "ffi/api/user/AccountUser.h"
#include "helpers/TakeResult.h"
#include "model/ListKeyRegistry.h"
#include "model/ports/AnimatedListState.h"
#include "model/ports/AppNavigator.h"
#include "model/user/ListRouteNames.h"
#include "model/user/User.h"
#include "model/user/UserFolders.h"

#include <QCoro/QCoroFuture>
#include <QPointer>

#include <exception>
#include <memory>
#include <vector>

namespace {

// The rows of an answer of the core library, the documents moved out of the
// future and made into rows off the event loop.
QCoro::Task<ResultSet::Rows> rowsOfAnswer(QFuture<std::vector<Document>> reply) {
    std::vector<Document> documents = co_await takeResult(std::move(reply));
    QFuture<ResultSet::Rows> made = ResultSet::rowsOf(std::move(documents));
    ResultSet::Rows rows = co_await made;
    co_return rows;
}

} // namespace

UserDocuments::UserDocuments(const AppNavigator *navigator, ListKeyRegistry &lists)
    : _navigator(navigator), _lists(lists) {}

void UserDocuments::addFolder(const Summary &folder) {
    // The lambda borrows folder by reference, so it is valid only while this call runs and must
    // not be kept by the cache.
    _folders.getOrCreate(folder.id, [&folder] { return std::make_unique<FolderList>(folder); });
}

void UserDocuments::dropFolder(const QUuid &folderId) {
    _folders.remove(folderId);
}

// A plain function that hands back the set's task, so the set is found or made before anything
// waits. Turned into a coroutine, it could resume after the caller's folder reference had gone.
QCoro::Task<UserDocuments::Rows> UserDocuments::queryFolder(User &user, const Summary &folder) {
    FolderList &set =
        _folders.getOrCreate(folder.id, [&folder] { return std::make_unique<FolderList>(folder); });
    return set.queryView(user);
}

QCoro::Task<UserDocuments::Rows> UserDocuments::queryFilter(User &user, const QString &typeName,
                                                            int typeId) {
    FilterList &set =
        _filters.getOrCreate(typeName, [typeId] { return std::make_unique<FilterList>(typeId); });
    return set.queryView(user);
}

QCoro::Task<UserDocuments::Rows> UserDocuments::queryTags(User &user, const QString &tagName) {
    TagList &set =
        _tags.getOrCreate(tagName, [&tagName] { return std::make_unique<TagList>(tagName); });
    return set.queryView(user);
}

QCoro::Task<UserDocuments::Rows> UserDocuments::querySearchIndex(User &user, QString query,
                                                                 QueryFilter filter) {
    // The user is needed only to start the request. Nothing after the wait touches the user or
    // this object, and query and filter are the coroutine's own copies.
    QFuture<std::vector<Document>> reply = user.account().queryMap(query, filter);
    co_return co_await rowsOfAnswer(std::move(reply));
}

QCoro::Task<UserDocuments::Rows> UserDocuments::openDetachedView(User &user, Summary folder,
                                                                 QString commit) {
    QFuture<std::vector<Document>> reply = user.account().openDetachedView(folder, commit);
    co_return co_await rowsOfAnswer(std::move(reply));
}

QCoro::Task<std::optional<Document>> UserDocuments::fetchOne(User &user, QUuid folderId,
                                                             QUuid secretId) {
    // Stays empty when the account has no archive folder; otherwise it names that folder and asks
    // for its documents too, so that an archived secret is also found.
    std::optional<ArchiveFilter> archive;
    if (const std::optional<Summary> folder = user.folders().archive())
        archive = ArchiveFilter{.archiveId = folder->id, .includeDocuments = true};
    const DocumentView one = DocumentView_Documents{.vaultId = folderId, .identifiers = {secretId}};
    QFuture<std::vector<Document>> reply = user.account().loadDocuments({one}, archive);
    std::vector<Document> documents = co_await takeResult(std::move(reply));
    if (documents.empty())
        co_return std::nullopt;
    co_return std::move(documents.front());
}

QCoro::Task<void> UserDocuments::searchAgain(User &user) {
    // The results below live inside this object, which goes with the user, so after each wait they
    // may be touched only while this pointer still holds.
    const QPointer<User> alive(&user);
    SearchResults &results = _search.search().results();
    if (!results.results()) {
        const Rows loaded = co_await _search.queryView(user);
        Q_UNUSED(loaded)
        if (alive)
            _search.notifyListeners();
        co_return;
    }
    // The ticket is drawn before the wait and handed back with the rows, so that applySearch knows
    // which run they belong to when another search starts meanwhile.
    const uint64_t ticket = results.startSearch();
    Rows rows = co_await querySearchIndex(user, _search.search().query().text(), results.filters());
    if (alive)
        results.applySearch(ticket, std::move(rows));
}

QCoro::Task<void> UserDocuments::reloadShown(User &user, QString location) {
    const std::optional<FocusedList> focused = findFocusedList(location);
    if (!focused || !focused->set)
        co_return;
    // Comparing addresses is enough to recognise the search list, because there is just one and
    // findFocusedList hands out its address.
    if (focused->set == &_search) {
        co_await searchAgain(user);
        co_return;
    }
    // The set is watched rather than the user, because it can go on its own: dropFolder may run
    // for its folder while the rows load.
    const QPointer<ResultSet> set(focused->set);
    const Rows loaded = co_await set->queryView(user);
    Q_UNUSED(loaded)
    if (set)
        set->notifyListeners();
}

// There are two ways to have no list: an empty answer means the location shows none, while a null
// set means the screen is a list whose set was not made yet. For example, a tag that was never
// queried gives tagList with a null set, so callers test both.
std::optional<FocusedList> UserDocuments::findFocusedList(const QString &location) {
    if (!_navigator)
        return std::nullopt;
    RouteMatch route;
    try {
        route = _navigator->parseLocation(location, true);
    } catch (const std::exception &) {
        return std::nullopt; // not a screen of the router: no list
    }
    const QString &name = route.name;
    if (name == list_routes::tag)
        return FocusedList{ListKey::tagList,
                           _tags.find(route.parameters.value(list_routes::tagNameParameter))};
    if (name == list_routes::filter)
        return FocusedList{ListKey::filterList,
                           _filters.find(route.parameters.value(list_routes::typeNameParameter))};
    if (name == list_routes::search)
        return FocusedList{ListKey::searchList, &_search};
    if (name == list_routes::favorites)
        return FocusedList{ListKey::favoritesList, &_favorites};
    // Text that is no UUID becomes a null QUuid and is looked up like any other id; it does not
    // throw.
    if (name == list_routes::folder)
        return FocusedList{ListKey::folderList,
                           _folders.find(QUuid::fromString(
                               route.parameters.value(list_routes::folderIdParameter)))};
    if (name == list_routes::allSecrets)
        return FocusedList{ListKey::allSecretsList, &_allSecrets};
    return std::nullopt;
}

void UserDocuments::findAndSelectDocument(const QString &location, const QUuid &secretId) {
    if (const std::optional<FocusedList> focused = findFocusedList(location);
        focused && focused->set)
        focused->set->setSelectedId(secretId);
}

MemoryDocumentPtr UserDocuments::getSelectedItem(const QString &location) {
    const std::optional<FocusedList> focused = findFocusedList(location);
    return focused && focused->set ? focused->set->selected() : nullptr;
}

// Covers the cached sets as well as the shown one, so that a list opened later does not come back
// with an old selection.
void UserDocuments::clearSelection() {
    _allSecrets.clearSelection();
    _favorites.clearSelection();
    _search.clearSelection();
    _folders.forEach([](ResultSet &set) { set.clearSelection(); });
    _filters.forEach([](ResultSet &set) { set.clearSelection(); });
    _tags.forEach([](ResultSet &set) { set.clearSelection(); });
}

QCoro::Task<std::optional<UserDocuments::ShownChange>>
UserDocuments::shownListFor(User &user, QString location, QUuid folderId, QUuid secretId) {
    const QPointer<User> alive(&user);
    std::optional<Document> document = co_await fetchOne(user, folderId, secretId);
    // Once the user is gone so is this object, and even the lookup below would read freed memory.
    if (!alive)
        co_return std::nullopt;
    // Looked up after the fetch, not before: a set pointer taken earlier could dangle if its
    // folder was dropped during the wait.
    const std::optional<FocusedList> focused = findFocusedList(location);
    if (!focused || !focused->set)
        co_return std::nullopt;
    // The search is run again as a whole, so the fetched document is not used and the empty answer
    // tells the caller that nothing is left to do.
    if (focused->set == &_search) {
        co_await searchAgain(user);
        co_return std::nullopt;
    }
    // Built in a named local: GCC 12 destroys braced temporaries in a
    // co_return expression twice.
    ShownChange change{*focused, std::move(document)};
    co_return change;
}

QCoro::Task<void> UserDocuments::onCreateSecret(User &user, QString location,
                                                SecretCreateEvent event) {
    const std::optional<ShownChange> change =
        co_await shownListFor(user, location, event.folderId, event.secretId);
    // The document can be missing although the event names it, for instance when the secret was
    // deleted before the fetch was answered.
    if (!change || !change->document)
        co_return;
    if (change->list.set->accepts(*change->document, user.folders()))
        insertRow(*change->list.set, mounted(change->list.key), *change->document);
}

QCoro::Task<void> UserDocuments::onUpdateSecret(User &user, QString location,
                                                SecretUpdateEvent event) {
    const std::optional<ShownChange> change =
        co_await shownListFor(user, location, event.folderId, event.secretId);
    if (!change || !change->document)
        co_return;
    const Document &document = *change->document;
    ResultSet &set = *change->list.set;
    AnimatedListState *animated = mounted(change->list.key);
    if (!set.accepts(document, user.folders())) {
        // The set notifies only when no animated list is mounted; a mounted one learns of the
        // removal through removeItem.
        removeRow(set, animated, event.secretId, !animated);
        co_return;
    }
    if (event.labelWasChanged() && animated) {
        // The row moves to its new place in the set before the list hears
        // of it: a list of one row that heard of the removal first would see
        // itself empty and show its empty state.
        const auto removed = set.deleteDocument(event.secretId, false);
        // This index counts the rows without the old one, so the list must hear of the removal
        // before the addition. With rows A, B, C and A renamed to D, the removal gives 0; if D
        // goes last, its index is 2, which is right only once A's row is out.
        const int index = set.createDocument(document.secretId, document);
        if (removed)
            animated->removeItem(removed->first);
        if (index >= 0)
            animated->addItem(index);
        co_return;
    }
    // Reached when the label is unchanged, and also for a changed label when no animated list is
    // mounted.
    set.updateDocument(event.secretId, document);
}

void UserDocuments::onDeleteSecret(const QString &location, const SecretDeleteEvent &event,
                                   bool notify) {
    const std::optional<FocusedList> focused = findFocusedList(location);
    if (!focused || !focused->set)
        return;
    AnimatedListState *animated = mounted(focused->key);
    if (!animated)
        return;
    // Needs no fetch, since the id is enough to find the row. The search list has no special case
    // here: its row is taken out directly.
    removeRow(*focused->set, animated, event.secretId, notify);
}

AnimatedListState *UserDocuments::mounted(ListKey key) const {
    return _lists.state(key);
}

void UserDocuments::insertRow(ResultSet &set, AnimatedListState *animated,
                              const Document &document) {
    if (!animated) {
        set.createDocument(document.secretId, document, true);
        return;
    }
    const int index = set.createDocument(document.secretId, document);
    // A negative index means that there is no new row to show.
    if (index >= 0)
        animated->addItem(index);
}

void UserDocuments::removeRow(ResultSet &set, AnimatedListState *animated, const QUuid &secretId,
                              bool notify) {
    const auto removed = set.deleteDocument(secretId, notify);
    // Empty when the set had no such secret; the animated list must then keep its rows, or the two
    // would differ in length.
    if (removed && animated)
        animated->removeItem(removed->first);
}
