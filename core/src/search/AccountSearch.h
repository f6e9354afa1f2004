#pragma once

#include <QString>
#include <QUuid>

#include <memory>

namespace tvmcore {

class AccountSession;
class DetachedView;
class SearchIndex;

// What the search keeps per signed-in session: its index, built once at
// sign-in and kept current by every committed secret change, and the one
// detached view that time travel may have open. Both live in memory only
// and are dropped, their texts wiped, when the session signs out.
class AccountSearch {
public:
    // The session's index, built on first use. Throws AccountError when the
    // session is signed out.
    static std::shared_ptr<SearchIndex> index(const AccountSession &session);
    // Drops the session's index and detached view; sign-out calls it.
    static void drop(const AccountSession &session);
    // A folder deleted with its secrets.
    static void folderRemoved(const AccountSession &session, const QUuid &folderId);

    // Replaces the session's detached view.
    static void openDetached(const AccountSession &session, std::shared_ptr<DetachedView> view);
    // Null when none is open.
    static std::shared_ptr<DetachedView> detached(const AccountSession &session);
    static void closeDetached(const AccountSession &session);
};

} // namespace tvmcore
