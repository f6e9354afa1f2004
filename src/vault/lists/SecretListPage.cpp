/*
 * Shows one list of a user's secrets, chosen by a target: all secrets, favorites, search results,
 * a folder, a type or a tag. The page opens with a loading indicator while load queries the
 * documents; load then looks up the result set, follows its changes and builds the content, or
 * shows an error. Later changes either repaint the present list or build the content anew.
 * Whatever is shown goes through setContent, which replaces the old widget and carries the focus
 * over. The user and the set can go before the page, so the steps after loading check for them.
 */
#include "vault/lists/SecretListPage.h"

#include "controls/AsyncSnapshotError.h"
#include "controls/PageLoadingIndicator.h"
#include "icons/ContextMenuRegion.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/Detached.h"
#include "model/PageStorageBucket.h"
#include "model/SummaryExt.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/FilterRoute.h"
#include "navigation/FixedRoutes.h"
#include "navigation/FolderRoute.h"
#include "navigation/PageStack.h"
#include "navigation/ScreenFactories.h"
#include "navigation/TagRoute.h"
#include "secret_actions/DocumentContextMenu.h"
#include "secret_actions/SecretGate.h"
#include "vault/contacts/ContactList.h"
#include "vault/contacts/ContactLoader.h"
#include "vault/contacts/GroupByFirstCharacter.h"
#include "vault/empty/EmptyLayout.h"
#include "vault/empty/EmptyStates.h"
#include "vault/lists/DocumentsList.h"

#include <QAbstractScrollArea>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Gives a copy, so the result stays usable when the account's folders change later. An id the
// account doesn't have gives nothing, and callers must expect that.
std::optional<Summary> folderById(const User &user, const QUuid &id) {
    for (const Summary &folder : user.folders().list()) {
        if (folder.id == id)
            return folder;
    }
    return std::nullopt;
}

QWidget *namedScreen(QWidget *page, const QString &name) {
    page->setObjectName(name);
    return page;
}

} // namespace

SecretListPage::SecretListPage(User &user, Target target, QWidget *parent)
    : QWidget(parent), _user(&user), _target(std::move(target)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Scroll positions live in the account's page storage; a page built
    // outside the window keeps none.
    try {
        // When this throws, the bucket stays null and keepScroll neither restores nor records a
        // position.
        _bucket = AppContext::model().accountPageBucket();
    } catch (const std::logic_error &) {
    }
    auto *loading = new PageLoadingIndicator(this);
    loading->setObjectName(QStringLiteral("list:loading"));
    // The indicator has to be in place before load is called. QCoro tasks start running at once,
    // so a load that never suspends puts up its own content before the next line returns.
    setContent(loading);
    detached(load(), QStringLiteral("load a secrets list"));
}

SecretListPage::~SecretListPage() = default;

void SecretListPage::registerOn(ScreenFactories &factories) {
    // The contact form's member references show the contact they name.
    ContactLoader::registerMemberView();
    // Turns a target maker into a screen factory. Without a user, or when the parameters lead to
    // no target, the screen is a blank widget that still carries the screen's name.
    const auto page = [](const QString &screen, auto makeTarget) {
        // The name and the maker are captured by copy, because the factory can be called after
        // registerOn has returned.
        return [screen, makeTarget](const ScreenContext &context, QWidget *parent) -> QWidget * {
            User *user = AppContext::user();
            if (!user)
                return namedScreen(new QWidget(parent), screen);
            std::optional<Target> target = makeTarget(context, *user);
            if (!target)
                return namedScreen(new QWidget(parent), screen);
            return namedScreen(new SecretListPage(*user, std::move(*target), parent), screen);
        };
    };
    factories.registerScreen(QStringLiteral("AllItemsView"),
                             page(QStringLiteral("AllItemsView"),
                                  [](const ScreenContext &, User &) -> std::optional<Target> {
                                      return target(Kind::allSecrets);
                                  }));
    factories.registerScreen(QStringLiteral("FavoritesView"),
                             page(QStringLiteral("FavoritesView"),
                                  [](const ScreenContext &, User &) -> std::optional<Target> {
                                      return target(Kind::favorites);
                                  }));
    factories.registerScreen(QStringLiteral("SearchView"),
                             page(QStringLiteral("SearchView"),
                                  [](const ScreenContext &, User &) -> std::optional<Target> {
                                      return target(Kind::search);
                                  }));
    factories.registerScreen(
        QStringLiteral("FolderView"),
        page(QStringLiteral("FolderView"),
             [](const ScreenContext &context, User &user) -> std::optional<Target> {
                 const QUuid id(context.parameter(QStringLiteral("vaultId")).toLower());
                 // A parameter that isn't a valid id parses to a null QUuid, and so ends as no
                 // folder without a search.
                 std::optional<Summary> folder = id.isNull() ? std::nullopt : folderById(user, id);
                 if (!folder)
                     return std::nullopt;
                 Target target = SecretListPage::target(Kind::folder);
                 target.folder = folder;
                 return target;
             }));
    factories.registerScreen(
        QStringLiteral("FilterView"),
        page(QStringLiteral("FilterView"),
             [](const ScreenContext &context, User &) -> std::optional<Target> {
                 const QString typeName = context.parameter(QStringLiteral("typeName"));
                 // The type id is looked up once here and kept beside the name: the query needs
                 // both, and the empty state needs the id.
                 const std::optional<int> typeId = FilterRoute::listTypeId(typeName);
                 if (!typeId)
                     return std::nullopt;
                 Target target = SecretListPage::target(Kind::filter);
                 target.typeName = typeName;
                 target.typeId = *typeId;
                 return target;
             }));
    factories.registerScreen(
        QStringLiteral("TagView"),
        page(QStringLiteral("TagView"),
             [](const ScreenContext &context, User &) -> std::optional<Target> {
                 const QString tagName = context.parameter(QStringLiteral("tagName"));
                 if (tagName.isEmpty())
                     return std::nullopt;
                 Target target = SecretListPage::target(Kind::tag);
                 target.tagName = tagName;
                 return target;
             }));
}

// Sets the kind alone. For a folder, filter or tag the caller must fill in the matching fields as
// well; the folder above all, since later code reads it without checking that it is there.
SecretListPage::Target SecretListPage::target(Kind kind) {
    Target target;
    target.kind = kind;
    return target;
}

// Names the place where the scroll position is kept. The folder id, type name or tag is part of
// it, so two folders remember separate positions; a contacts folder has one fixed key instead.
QString SecretListPage::storageKey() const {
    switch (_target.kind) {
    case Kind::allSecrets:
        return QStringLiteral("list:all-secrets");
    case Kind::favorites:
        return QStringLiteral("list:favorites");
    case Kind::search:
        return QStringLiteral("list:search");
    case Kind::folder:
        if (SummaryExt::isContact(*_target.folder))
            return QStringLiteral("list:contacts");
        return QStringLiteral("list:folder:") + _target.folder->id.toString(QUuid::WithoutBraces);
    case Kind::filter:
        return QStringLiteral("list:filter:") + _target.typeName;
    case Kind::tag:
        return QStringLiteral("list:tag:") + _target.tagName;
    }
    return {};
}

// Coarser than storageKey: every folder page gives the same key, and so does every filter or tag
// page. makeList passes it on in the list's options.
std::optional<ListKey> SecretListPage::listKey() const {
    switch (_target.kind) {
    case Kind::allSecrets:
        return ListKey::allSecretsList;
    case Kind::favorites:
        return ListKey::favoritesList;
    case Kind::search:
        return ListKey::searchList;
    case Kind::folder:
        return ListKey::folderList;
    case Kind::filter:
        return ListKey::filterList;
    case Kind::tag:
        return ListKey::tagList;
    }
    return std::nullopt;
}

// Builds a new route from the target at each call. Contacts are not set apart here: their folder
// gets an ordinary folder route.
std::shared_ptr<const ViewSecretRoute> SecretListPage::route() const {
    switch (_target.kind) {
    case Kind::allSecrets:
        return std::make_shared<AllSecretsRoute>();
    case Kind::favorites:
        return std::make_shared<FavoritesRoute>();
    case Kind::search:
        return std::make_shared<SearchRoute>();
    case Kind::folder:
        return std::make_shared<FolderRoute>(_target.folder->id);
    case Kind::filter:
        return std::make_shared<FilterRoute>(_target.typeName);
    case Kind::tag:
        return std::make_shared<TagRoute>(_target.tagName);
    }
    return {};
}

QString SecretListPage::failureHeading() const {
    const AppLocalizations &texts = AppContext::intlOf(this);
    switch (_target.kind) {
    case Kind::allSecrets:
        return texts.allSecretsLoadError();
    case Kind::favorites:
        return texts.favoritesLoadError();
    case Kind::search:
        return texts.searchLoadError();
    case Kind::folder:
        return texts.folderLoadError();
    case Kind::filter:
        return texts.secretTypeFilterLoadError();
    case Kind::tag:
        return texts.tagLoadError();
    }
    return {};
}

// Finds the set without querying it. The first three kinds are always there while the user is, but
// folder, filter and tag lists are looked up by id or name and can be null, which is why load asks
// after its query and checks the answer.
ResultSet *SecretListPage::resultSet() const {
    if (!_user)
        return nullptr;
    UserDocuments &documents = _user->documents();
    switch (_target.kind) {
    case Kind::allSecrets:
        return &documents.allSecrets();
    case Kind::favorites:
        return &documents.favorites();
    case Kind::search:
        return &documents.search();
    case Kind::folder:
        return documents.folderList(_target.folder->id);
    case Kind::filter:
        return documents.filterList(_target.typeName);
    case Kind::tag:
        return documents.tagList(_target.tagName);
    }
    return nullptr;
}

// Queries the documents for the target, then shows what came of it. The rows each query hands back
// are not used: the page reads them from the result set, where later changes show up too.
QCoro::Task<void> SecretListPage::load() {
    QPointer<SecretListPage> self(this);
    // Both pointers are taken before the first co_await, because the page or the user may be
    // deleted while the coroutine is suspended. Once it resumes, no member may be touched until
    // they have been checked.
    QPointer<User> user = _user;
    std::exception_ptr failure;
    try {
        UserDocuments &documents = user->documents();
        switch (_target.kind) {
        case Kind::allSecrets: {
            auto rows = co_await documents.allSecrets().queryView(*user);
            Q_UNUSED(rows)
            break;
        }
        case Kind::favorites: {
            auto rows = co_await documents.favorites().queryView(*user);
            Q_UNUSED(rows)
            break;
        }
        case Kind::search: {
            auto rows = co_await documents.search().queryView(*user);
            Q_UNUSED(rows)
            break;
        }
        case Kind::folder: {
            auto rows = co_await documents.queryFolder(*user, *_target.folder);
            Q_UNUSED(rows)
            break;
        }
        case Kind::filter: {
            auto rows = co_await documents.queryFilter(*user, _target.typeName, _target.typeId);
            Q_UNUSED(rows)
            break;
        }
        case Kind::tag: {
            auto rows = co_await documents.queryTags(*user, _target.tagName);
            Q_UNUSED(rows)
            break;
        }
        }
    } catch (...) {
        // Only kept at this point: showing it needs the page, which may be gone by now.
        failure = std::current_exception();
    }
    // A load that ends after the page or the user went changes nothing.
    if (!self || !user)
        co_return;
    if (failure) {
        showFailure(failure);
        co_return;
    }
    _set = resultSet();
    if (!_set) {
        // The query succeeded but left no set to show, so the error view appears without an
        // exception behind it.
        showFailure({});
        co_return;
    }
    // Has to be set before rebuild, which does nothing while it is false.
    _loaded = true;
    follow();
    rebuild();
}

void SecretListPage::setContent(QWidget *content) {
    // The focus in the content that goes, or held by the page or a frame
    // around it while nothing here could take it (the list still loading):
    // the new content takes it once it shows.
    // While no window is active, the focus is where the window gives it
    // back to.
    const QWidget *focus = PageStack::heldFocus(this);
    // Decided before the old content is hidden, because Qt moves the focus away from a widget that
    // hides.
    const bool takesFocus = focus && (focus == this || focus->isAncestorOf(this) ||
                                      (_content && _content->isAncestorOf(focus)));
    if (_content) {
        _content->hide();
        // Deleted later, not at once: the call may come from a signal of the old content's own
        // model, such as rowsRemoved, and that model has to outlive its signal.
        _content->deleteLater();
    }
    _content = content;
    // Adding the widget to the layout also makes it a child of the page, which matters for content
    // that was built without a parent.
    layout()->addWidget(content);
    content->show();
    if (takesFocus)
        PageStack::focusContentWhenShown(content);
}

void SecretListPage::showFailure(std::exception_ptr error) {
    auto *view = new AsyncSnapshotError(error, failureHeading(), this);
    view->setObjectName(QStringLiteral("list:error"));
    setContent(view);
}

// Called once, when the load has succeeded; a second call would connect everything twice and
// handle each change twice.
void SecretListPage::follow() {
    connect(_set, &Notifier::changed, this, &SecretListPage::setChanged);
    // A search page has a second source of change, the search's own results. These go straight to
    // rebuild, since a new result can switch the page between a list and the nothing-found state.
    if (_target.kind == Kind::search && _user)
        connect(&_user->documents().search().search().results(), &Notifier::changed, this,
                &SecretListPage::rebuild);
}

void SecretListPage::setChanged() {
    if (!_set)
        return;
    // Rows edited in place (a renamed secret keeps its place) repaint; any
    // other change builds the list anew, as does a list that became empty.
    const bool contacts = _target.kind == Kind::folder && SummaryExt::isContact(*_target.folder);
    // The model's count is the number of rows announced to the view. If addItem or removeItem has
    // already brought it level with the set, say 8 and 8, the list and its scroll position stay
    // and only a repaint follows; 7 against 8 means an unannounced change and builds anew.
    if (!contacts && _list && !_set->list().isEmpty() &&
        _list->documents()->rowCount() == _set->list().size()) {
        _list->documents()->refresh();
        return;
    }
    rebuild();
}

void SecretListPage::rebuild() {
    // Changes can arrive after sign-out has taken the user or the set away; the content then stays
    // as it is.
    if (!_loaded || !_user || !_set)
        return;
    if (_target.kind == Kind::search)
        return setContent(buildSearch());
    if (_target.kind == Kind::folder && SummaryExt::isContact(*_target.folder))
        return setContent(buildContacts());
    setContent(buildDocuments());
}

DocumentsList *SecretListPage::makeList(bool showTags) {
    // The set goes with its user at sign-out, possibly before the page.
    QPointer<ResultSet> set = _set;
    // Besides making the list, this function records it in _list, on which setChanged and the
    // removal handler below depend, and ties its scroll bar to the page storage.
    DocumentsList::Options options;
    options.key = listKey();
    options.showTags = showTags;
    auto *list = new DocumentsList(
        *_user,
        [set]() -> const DocumentsListModel::Rows & {
            // The source returns a reference, so the empty rows used once the set is gone must
            // outlive the call; a local list would not.
            static const DocumentsListModel::Rows none;
            return set ? set->list() : none;
        },
        options);
    list->setObjectName(QStringLiteral("list:documents"));
    list->setTapAction([this](const Document &document) { openDocument(document); });
    QPointer<User> user = _user;
    // The builder holds the user weakly and looks the folder up when the menu is asked for, so it
    // goes by the folders of that moment.
    list->setMenuBuilder([user](QWidget *parent, const MemoryDocumentPtr &row, int,
                                const QPoint &globalPos) -> QMenu * {
        if (!user)
            return nullptr;
        const Document &document = row->document();
        // A secret whose folder the account lacks has no menu: every item
        // reads the secret through its folder.
        const std::optional<Summary> folder = folderById(*user, document.folderId);
        if (!folder)
            return nullptr;
        const ContextMenuRegion::MenuBuilder builder =
            contextMenuBuilderForDocument(parent, *user, AppContext::location(), *folder, document);
        // An empty builder means no menu for this secret, and calling it would throw.
        return builder ? builder(parent, globalPos) : nullptr;
    });
    // A list emptied by removals shows the page's empty state.
    connect(list->documents(), &QAbstractItemModel::rowsRemoved, this, [this] {
        // A tag page keeps its empty list, and a search page is rebuilt by its results instead, so
        // both are left out. The test reads the current _list, not the list that sent the signal.
        if (_list && _list->documents()->rowCount() == 0 && _target.kind != Kind::tag &&
            _target.kind != Kind::search)
            rebuild();
    });
    _list = list;
    keepScroll(list);
    return list;
}

QWidget *SecretListPage::buildDocuments() {
    // Cleared first, because an empty state makes no new list, and _list would go on pointing at
    // the one setContent is about to delete.
    _list = nullptr;
    if (_set->list().isEmpty()) {
        switch (_target.kind) {
        case Kind::allSecrets:
            return EmptyStates::emptyAllItems();
        case Kind::favorites:
            return EmptyStates::emptyFavorites();
        case Kind::folder:
            return EmptyStates::emptyFolder(*_target.folder);
        case Kind::filter:
            return EmptyStates::emptyFilterSecrets(_target.typeId);
        case Kind::tag:
        case Kind::search:
            break; // the tag page shows its empty list
        }
    }
    // Reached with rows for any kind, and without rows for a tag. Of the pages built here, the tag
    // page alone shows the tags of each row.
    return makeList(_target.kind == Kind::tag);
}

QWidget *SecretListPage::buildSearch() {
    _list = nullptr;
    // The base list is what the search set loaded, before any search.
    if (_set->ResultSet::list().isEmpty())
        return EmptyStates::emptyAllItems();
    // With 20 secrets loaded and a search that matches none, the base list has 20 rows and this
    // one is empty, so the nothing-found state shows. With no secrets at all, the check above has
    // already chosen the general empty state.
    const bool nothingFound = _set->list().isEmpty();
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("list:search-results"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (nothingFound) {
        layout->addWidget(EmptyStates::emptySearch(column), 1);
        return column;
    }
    // The list sits inside a column, but makeList still records it in _list, so setChanged can
    // repaint it in place as on the other pages.
    layout->addWidget(makeList(true), 1);
    return column;
}

QWidget *SecretListPage::buildContacts() {
    _list = nullptr;
    // The groups are worked out from the rows as they are now. A later change may move a contact
    // to another group, which is why setChanged builds contacts anew and never just repaints them.
    auto *contacts = new ContactList(*_user, *_target.folder, groupByFirstCharacter(_set->list()));
    if (QAbstractScrollArea *area = contacts->scrollArea())
        keepScroll(area);
    return contacts;
}

// Puts the bar back to its stored place, then records each move of it. It runs for every list
// built, so a rebuilt list returns to where the last one stood.
void SecretListPage::keepScroll(QAbstractScrollArea *area) {
    QScrollBar *bar = area->verticalScrollBar();
    const QString key = storageKey();
    std::shared_ptr<PageStorageBucket> bucket = _bucket;
    if (!bucket)
        return;
    const int saved = bucket->read(key).toInt();
    // A new bar already stands at 0, so only a place further down needs restoring.
    if (saved > 0) {
        // The range grows as the view lays its rows out: take the place
        // back as soon as it exists.
        auto *restore = new QObject(bar);
        // With 900 stored and a range that first reaches 400, setting the value now would stop at
        // 400, so the handler waits for a maximum of at least 900. Deleting its context object
        // then ends the connection, and later range changes don't pull the user back. If the range
        // never gets that far, the object goes with the bar.
        connect(bar, &QScrollBar::rangeChanged, restore, [bar, saved, restore](int, int max) {
            if (max >= saved) {
                bar->setValue(saved);
                restore->deleteLater();
            }
        });
        // The view may be laid out already, and then no range change need follow. Outside the
        // handler the helper can be deleted directly.
        if (bar->maximum() >= saved) {
            bar->setValue(saved);
            delete restore;
        }
    }
    // The handler has its own copies of the bucket and the key, so it needs no member of the page;
    // the bucket stays alive as long as the connection does.
    connect(bar, &QScrollBar::valueChanged, this,
            [bucket, key](int value) { bucket->write(key, value); });
}

void SecretListPage::openDocument(const Document &document) {
    if (!_user)
        return;
    // The page's own route goes along, so the same secret opens with a different route from a
    // folder than from a tag. The task runs detached, and this function returns without waiting
    // for it.
    detached(viewSecret(this, *_user, document, route()), QStringLiteral("open a listed secret"));
}
