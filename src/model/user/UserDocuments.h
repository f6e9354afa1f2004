#pragma once

#include "ffi/api/types/Document.h"
#include "ffi/api/types/QueryFilter.h"
#include "ffi/api/types/Summary.h"
#include "model/user/AllSecretsList.h"
#include "model/user/CachedResultSets.h"
#include "model/user/FavoritesList.h"
#include "model/user/FilterList.h"
#include "model/user/FocusedList.h"
#include "model/user/FolderList.h"
#include "model/user/SearchList.h"
#include "model/user/SecretCreateEvent.h"
#include "model/user/SecretDeleteEvent.h"
#include "model/user/SecretUpdateEvent.h"
#include "model/user/TagList.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUuid>

#include <optional>

class AnimatedListState;
class AppNavigator;
class ListKeyRegistry;
class User;

// The signed-in account's result sets: all secrets, favourites and search,
// and one per folder, type and tag once a list of it was shown. It answers
// which set the current screen shows and keeps that one current as secrets
// are created, changed and deleted, here or on another device.
class UserDocuments {
public:
    using Rows = ResultSet::Rows;

    // Without a navigator no location names a list.
    UserDocuments(const AppNavigator *navigator, ListKeyRegistry &lists);
    UserDocuments(const UserDocuments &) = delete;
    UserDocuments &operator=(const UserDocuments &) = delete;

    AllSecretsList &allSecrets() { return _allSecrets; }
    FavoritesList &favorites() { return _favorites; }
    SearchList &search() { return _search; }
    // The cached sets; null when that list was never shown.
    FolderList *folderList(const QUuid &folderId) const { return _folders.find(folderId); }
    FilterList *filterList(const QString &typeName) const { return _filters.find(typeName); }
    TagList *tagList(const QString &tagName) const { return _tags.find(tagName); }

    // An empty set for a folder just created, and dropping a deleted one's.
    void addFolder(const Summary &folder);
    void dropFolder(const QUuid &folderId);

    // Each gets or makes the list's set and loads it (ResultSet::queryView).
    QCoro::Task<Rows> queryFolder(User &user, const Summary &folder);
    // typeName keys the set; typeId (1 to 15) is the type it shows.
    QCoro::Task<Rows> queryFilter(User &user, const QString &typeName, int typeId);
    QCoro::Task<Rows> queryTags(User &user, const QString &tagName);

    // A full-text search; keeps nothing.
    QCoro::Task<Rows> querySearchIndex(User &user, QString query, QueryFilter filter);
    // The documents of a folder at an earlier commit; keeps nothing.
    QCoro::Task<Rows> openDetachedView(User &user, Summary folder, QString commit);
    // One secret's document as it now stands, archived or not; none when
    // the core library has no such document.
    QCoro::Task<std::optional<Document>> fetchOne(User &user, QUuid folderId, QUuid secretId);
    // Runs the search list's content again: the search with the current
    // query and chips once results were set, else its own view.
    QCoro::Task<void> searchAgain(User &user);

    // Loads the list that the location shows again, for secrets the core
    // library wrote outside the edits followed below (secrets brought in
    // all at once); the search list runs again instead.
    QCoro::Task<void> reloadShown(User &user, QString location);

    // The list that the location shows (a secret's address under a list
    // counts as that list); none for any other screen.
    std::optional<FocusedList> findFocusedList(const QString &location);
    void findAndSelectDocument(const QString &location, const QUuid &secretId);
    MemoryDocumentPtr getSelectedItem(const QString &location);
    void clearSelection();

    // Bring the shown list in step with a secret that was created, changed
    // or deleted. A created or changed secret is put among the rows only
    // when it belongs to the list, and taken out when it no longer does;
    // the search list runs again instead. A deletion reaches only a list
    // that is on screen (the others load afresh when they are shown).
    QCoro::Task<void> onCreateSecret(User &user, QString location, SecretCreateEvent event);
    QCoro::Task<void> onUpdateSecret(User &user, QString location, SecretUpdateEvent event);
    void onDeleteSecret(const QString &location, const SecretDeleteEvent &event,
                        bool notify = false);

private:
    // The shown list that a changed secret may enter, with the secret as the
    // core library now has it (none when it has no such document).
    struct ShownChange {
        FocusedList list;
        std::optional<Document> document;
    };
    // None when the user left meanwhile, no list is shown, or the search
    // list ran again instead.
    QCoro::Task<std::optional<ShownChange>> shownListFor(User &user, QString location,
                                                         QUuid folderId, QUuid secretId);
    AnimatedListState *mounted(ListKey key) const;
    static void insertRow(ResultSet &set, AnimatedListState *animated, const Document &document);
    static void removeRow(ResultSet &set, AnimatedListState *animated, const QUuid &secretId,
                          bool notify);

    const AppNavigator *_navigator;
    ListKeyRegistry &_lists;
    AllSecretsList _allSecrets;
    FavoritesList _favorites;
    SearchList _search;
    CachedResultSets<QUuid, FolderList> _folders;
    CachedResultSets<QString, FilterList> _filters;
    CachedResultSets<QString, TagList> _tags;
};
