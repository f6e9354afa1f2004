#pragma once

#include "ffi/api/types/Summary.h"
#include "model/ports/ListKey.h"
#include "model/user/MemoryDocument.h"
#include "model/user/ResultSet.h"
#include "vault/lists/DocumentsList.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <memory>
#include <optional>

class PageStorageBucket;
class ScreenFactories;
class User;
class ViewSecretRoute;
struct Document;

// One of the six list pages of the account shell: all secrets, favourites,
// one folder, one type, one tag, and the search results. It loads its
// result set once, shows a spinner meanwhile, then the failure or the list,
// and follows the set from then on. The contacts folder shows as the
// address book instead. The list's scroll position is kept for the signed-in
// session under "list:" and the list's kind.
// Control keys: the screen's name ("AllItemsView" ...), "list:loading",
// "list:error", "list:documents", "contacts:list", and the empty states'.
class SecretListPage : public QWidget {
    Q_OBJECT
public:
    enum class Kind { allSecrets, favorites, folder, filter, tag, search };

    struct Target {
        Kind kind = Kind::allSecrets;
        std::optional<Summary> folder; // the folder page's folder
        QString typeName;              // the type page's type name
        int typeId = 0;                // and its numeric id
        QString tagName;               // the tag page's tag
    };

    static Target target(Kind kind);

    SecretListPage(User &user, Target target, QWidget *parent = nullptr);
    ~SecretListPage() override;

    // Puts the six pages into the router's screen registry.
    static void registerOn(ScreenFactories &factories);

    // The page-storage key of the list's scroll position.
    QString storageKey() const;
    // The list shown, or null (loading, failed, empty state, contacts).
    DocumentsList *documentsList() const { return _list; }

private:
    QCoro::Task<void> load();
    ResultSet *resultSet() const;
    std::optional<ListKey> listKey() const;
    std::shared_ptr<const ViewSecretRoute> route() const;
    QString failureHeading() const;

    void setContent(QWidget *content);
    void showFailure(std::exception_ptr error);
    void follow();
    void rebuild();
    void setChanged();
    QWidget *buildDocuments();
    QWidget *buildSearch();
    QWidget *buildContacts();
    DocumentsList *makeList(bool showTags);
    void keepScroll(class QAbstractScrollArea *area);
    void openDocument(const Document &document);

    QPointer<User> _user;
    Target _target;
    QPointer<ResultSet> _set;
    std::shared_ptr<PageStorageBucket> _bucket;
    QWidget *_content = nullptr;
    QPointer<DocumentsList> _list;
    bool _loaded = false;
};
