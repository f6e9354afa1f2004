#pragma once

#include "shell/DrawerFolderDialogs.h"
#include "shell/StandardDrawerDialogs.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class AppModel;
class ContextMenuRegion;
class DrawerDelegate;
class DrawerModel;
class PageStorageBucket;
class QListView;
class QMenu;
class User;
struct DrawerRow;

// The drawer's content: one list over the drawer model, below a top inset
// when asked for. A click on an entry navigates as the drawer does, a header
// opens or closes its section, sign-out signs out; a secondary click opens
// the entry's context menu at the click point. The selection follows the
// router's location.
class DrawerContent : public QWidget {
    Q_OBJECT
public:
    static constexpr int topInsetHeight = 54;
    static constexpr int padding = 12;
    // The page-storage key of the scroll position.
    static inline const QString scrollKey = QStringLiteral("drawer:scroll");

    DrawerContent(AppModel &model, User &user, bool topInset,
                  std::shared_ptr<PageStorageBucket> bucket = {}, QWidget *parent = nullptr);
    ~DrawerContent() override;

    QListView *list() const { return _list; }
    DrawerModel *model() const { return _model; }

    // The standard dialogs unless replaced here.
    void setFolderDialogs(DrawerFolderDialogs dialogs) { _dialogs = std::move(dialogs); }

    // What a click on the row does.
    void activate(int row);
    // The context menu of the row, parented to `parent`; null for rows
    // without one.
    QMenu *buildMenu(int row, QWidget *parent);

private:
    void followLocation(const QString &location);
    void updateSyncTimer();
    void deleteFolder(const Summary &folder);

    AppModel &_appModel;
    QPointer<User> _user;
    std::shared_ptr<PageStorageBucket> _bucket;
    DrawerModel *_model;
    DrawerDelegate *_delegate;
    QListView *_list;
    ContextMenuRegion *_region;
    DrawerFolderDialogs _dialogs = standardDrawerFolderDialogs();
    QTimer _syncTimer;
    qreal _syncAngle = 0;
    // The row that was current before the rows were built anew.
    QString _currentIdentity;
};
