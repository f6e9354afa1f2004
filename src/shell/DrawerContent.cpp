/*
 * Shows the navigation drawer as a list fed by DrawerModel and painted by DrawerDelegate. Clicks
 * and keys both end in activate(), which toggles a section, signs out or navigates, while a
 * context menu is built for the row under the pointer. The router's location flows into the model.
 * The model often resets its rows, so the current entry is remembered by identity before a reset
 * and found again after it. The scroll position is kept in the page-storage bucket, when there is
 * one, for the next drawer that is given the same bucket.
 */
#include "shell/DrawerContent.h"

#include "controls/AppBannerPresenter.h"
#include "controls/ControlCatalogue.h"
#include "controls/Toast.h"
#include "helpers/AppClipboard.h"
#include "icons/ContextMenuController.h"
#include "icons/ContextMenuRegion.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/Detached.h"
#include "model/HandleDialogResult.h"
#include "model/PageStorageBucket.h"
#include "model/SummaryExt.h"
#include "model/build/AppVersion.h"
#include "model/ports/AppNavigator.h"
#include "model/user/User.h"
#include "navigation/AccountFoldersRoute.h"
#include "navigation/FixedRoutes.h"
#include "navigation/RootNavigator.h"
#include "navigation/Router.h"
#include "shell/DrawerDelegate.h"
#include "shell/DrawerModel.h"

#include <QAction>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr int syncFrameMs = 33;
// Three half turns in each two-second cycle.
constexpr qreal syncDegreesPerFrame = 540.0 * syncFrameMs / 2000.0;

// The menu is the connection's context, so the action's callback goes away with it. The callback
// may run after the drawer is gone, so callers capture copies or guarded pointers.
QAction *addItem(QMenu *menu, const QString &key, const QString &text, std::function<void()> act) {
    QAction *action = menu->addAction(text);
    action->setObjectName(key);
    QObject::connect(action, &QAction::triggered, menu, [act = std::move(act)] {
        // Every item first removes the open menu, then acts.
        ContextMenuController::instance().hide();
        act();
    });
    return action;
}

// The drawer's list as a Tab stop: the arrows move between the entries a
// person can choose (not the account's name, the dividers or the footer),
// Enter and Space choose the current one, and the current entry is where the
// selection is when the focus comes in.
class DrawerListView : public QListView {
public:
    // Called with the row number. While it is empty, Enter and Space go to the list's own
    // handling.
    std::function<void(int)> onActivate;

protected:
    // Walks row by row past entries that cannot be selected. With a divider at row 2 between tiles
    // at 1 and 3, Down from 1 starts at 2, skips it and lands on 3; Down from 3 finds nothing if
    // no selectable row follows, and the current entry stays.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers) override {
        const int count = model() ? model()->rowCount() : 0;
        const int from = currentIndex().isValid() ? currentIndex().row() : -1;
        const auto step = [&](int start, int delta) {
            for (int row = start; row >= 0 && row < count; row += delta)
                if (model()->flags(model()->index(row, 0)) & Qt::ItemIsSelectable)
                    return model()->index(row, 0);
            return QModelIndex();
        };
        switch (action) {
        case MoveUp:
        // Without a current entry, Up searches from the last row; Down, with from at -1, searches
        // from row 0.
        case MovePrevious: {
            const QModelIndex up = step(from < 0 ? count - 1 : from - 1, -1);
            return up.isValid() ? up : currentIndex();
        }
        case MoveDown:
        case MoveNext: {
            const QModelIndex down = step(from + 1, 1);
            return down.isValid() ? down : currentIndex();
        }
        // The page keys act like Home and End and go to the first or last entry that can be
        // chosen.
        case MoveHome:
        case MovePageUp:
            return step(0, 1);
        case MoveEnd:
        case MovePageDown:
            return step(count - 1, -1);
        // Left and Right leave the current entry alone, as the drawer is a single column.
        default:
            return currentIndex();
        }
    }

    void keyPressEvent(QKeyEvent *event) override {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (currentIndex().isValid() && event->modifiers() == Qt::NoModifier && onActivate) {
                onActivate(currentIndex().row());
                return;
            }
            break;
        default:
            break;
        }
        QListView::keyPressEvent(event);
    }

    void focusInEvent(QFocusEvent *event) override {
        // Tabbed into, the drawer starts at the open entry, wherever the
        // arrows last left it; back from a menu or another window, it
        // stays where it was. A click places the current entry itself, on
        // the row under the pointer.
        const bool tabbed = event->reason() == Qt::TabFocusReason ||
                            event->reason() == Qt::BacktabFocusReason;
        // Done before the base class handles the focus, so that it already finds a current entry
        // and need not pick one itself.
        if (tabbed)
            placeCurrent();
        else if (!currentIndex().isValid() && event->reason() != Qt::MouseFocusReason)
            withoutScrolling([this] { placeCurrent(); });
        QListView::focusInEvent(event);
        // The entry may already be current with the list scrolled away from
        // it (by the wheel): the keyboard arrives where it can be seen.
        if (tabbed && currentIndex().isValid())
            scrollTo(currentIndex());
    }

public:
    // Runs `change` without the list scrolling to a new current entry, now
    // or when it is shown: only the keyboard moves the person's place.
    void withoutScrolling(const std::function<void()> &change) {
        // The view follows a new current entry through its auto-scroll setting. The earlier value
        // is put back rather than simply true, so a nested call leaves scrolling off until the
        // outer one ends.
        const bool scrolls = hasAutoScroll();
        setAutoScroll(false);
        change();
        setAutoScroll(scrolls);
    }

    // The current entry: the selected one, else the first that can be chosen.
    void placeCurrent() {
        if (!model())
            return;
        // Starting from the present current entry gives the order of preference: the selected row,
        // then the entry that is already current, then the first one that can be chosen.
        QModelIndex first = currentIndex();
        for (int row = 0; row < model()->rowCount(); ++row) {
            const QModelIndex index = model()->index(row, 0);
            if (!(model()->flags(index) & Qt::ItemIsSelectable))
                continue;
            if (!first.isValid())
                first = index;
            if (index.data(DrawerModel::SelectedRole).toBool()) {
                first = index;
                break;
            }
        }
        // Moves only the keyboard's place. The open entry is marked by the model's SelectedRole,
        // not by the view's selection.
        if (first.isValid())
            selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    }
};

// What names a row across a rebuild of the rows.
QString rowIdentity(const DrawerModel &model, const QModelIndex &index) {
    // An empty identity means there was no current entry; the search after a reset is then
    // skipped.
    if (!index.isValid())
        return {};
    // A section's header has neither key nor place: its section names it.
    const DrawerRow row = model.row(index.row());
    if (row.kind == DrawerRow::Kind::header)
        return QStringLiteral("header:%1").arg(int(row.section));
    // Keys are preferred to locations, so a keyed row is still recognised when its location
    // changes.
    const QString key = index.data(DrawerModel::KeyRole).toString();
    if (!key.isEmpty())
        return key;
    const QString location = index.data(DrawerModel::LocationRole).toString();
    if (!location.isEmpty())
        return location;
    // A row with neither (a divider): its kind and title name it.
    return index.data(DrawerModel::KindRole).toString() + u':' +
           index.data(Qt::DisplayRole).toString();
}

} // namespace

DrawerContent::DrawerContent(AppModel &model, User &user, bool topInset,
                             std::shared_ptr<PageStorageBucket> bucket, QWidget *parent)
    : QWidget(parent), _appModel(model), _user(&user), _bucket(std::move(bucket)),
      _model(new DrawerModel(user, controlCatalogue(parent), this)),
      _delegate(new DrawerDelegate(this)), _list(new DrawerListView),
      _region(new ContextMenuRegion(
          _list,
          [this](QWidget *menuParent, const QPoint &globalPos) {
              const QModelIndex index = _list->indexAt(_list->viewport()->mapFromGlobal(globalPos));
              return index.isValid() ? buildMenu(index.row(), menuParent) : nullptr;
          },
          this)) {
    setObjectName(QStringLiteral("DrawerContent"));
    _list->setObjectName(QStringLiteral("drawer:list"));
    // Must come before the reset handlers below are connected. Slots run in the order of
    // connection, so the list's own reset, which drops the current entry, is over by the time the
    // handler puts it back.
    _list->setModel(_model);
    _list->setItemDelegate(_delegate);
    _list->setFrameShape(QFrame::NoFrame);
    // Clicking a row must not add a selection of the view's own beside the one the model reports.
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setFocusPolicy(Qt::StrongFocus);
    // The cast holds because the initialiser list creates a DrawerListView.
    static_cast<DrawerListView *>(_list)->onActivate = [this](int row) { activate(row); };
    // The rows are built anew on every count: the current entry stays.
    connect(_model, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { _currentIdentity = rowIdentity(*_model, _list->currentIndex()); });
    // The counts rebuild the rows often: the person's place in the drawer
    // stays where they left it.
    connect(_model, &QAbstractItemModel::modelReset, this, [this] {
        auto *view = static_cast<DrawerListView *>(_list);
        // Row numbers may shift in a rebuild, so the rows are compared by identity: a header saved
        // as "header:2" at row 9 is found again at row 12. The first match wins.
        for (int row = 0; row < _model->rowCount() && !_currentIdentity.isEmpty(); ++row) {
            const QModelIndex index = _model->index(row);
            if (rowIdentity(*_model, index) == _currentIdentity) {
                view->withoutScrolling([&] {
                    _list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
                });
                return;
            }
        }
        // The remembered row is gone or there was none. A new place is chosen only while the list
        // has the focus; otherwise focusInEvent() chooses one when the focus arrives.
        if (_list->hasFocus())
            view->withoutScrolling([view] { view->placeCurrent(); });
    });
    _list->setMouseTracking(true);
    // Also makes the scroll bar's value a pixel offset, which is what the bucket stores below.
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setAutoFillBackground(false);
    _list->viewport()->setAutoFillBackground(false);
    // A thin bar that leaves the entries their width.
    _list->setStyleSheet(QStringLiteral(
        "QListView { background: transparent; }"
        "QScrollBar:vertical { width: 6px; background: transparent; margin: 0; }"
        "QScrollBar::handle:vertical { background: palette(mid); border-radius: 3px;"
        " min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    _delegate->setVersionText(appVersion(controlCatalogue(parent)));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, topInset ? topInsetHeight : 0, padding, padding);
    column->addWidget(_region);

    connect(_list, &QListView::clicked, this,
            [this](const QModelIndex &index) { activate(index.row()); });

    // The signal tells of later navigations only, so the present location is passed on once by
    // hand.
    if (RootNavigator *navigator = RootNavigator::main()) {
        Router &router = navigator->router();
        connect(&router, &Router::locationChanged, this, &DrawerContent::followLocation);
        followLocation(router.location());
    }

    // Each tick turns the icon one step and repaints just its row. The angle wraps at a full turn:
    // 356.4 + 8.91 = 365.31 becomes 5.31.
    connect(&_syncTimer, &QTimer::timeout, this, [this] {
        _syncAngle = std::fmod(_syncAngle + syncDegreesPerFrame, 360.0);
        _delegate->setSyncAngle(_syncAngle);
        // Looked up on each tick because a rebuild can move the row or remove it.
        const int row = _model->indexOfKey(QStringLiteral("drawer:transfers"));
        if (row >= 0)
            _list->viewport()->update(_list->visualRect(_model->index(row)));
    });
    connect(_model, &QAbstractItemModel::modelReset, this, &DrawerContent::updateSyncTimer);
    // Covers rows that were there before the reset signal was connected.
    updateSyncTimer();

    if (_bucket) {
        // Nothing is stored the first time, and the list then stays at the top.
        const QVariant stored = _bucket->read(scrollKey);
        if (stored.isValid())
            QTimer::singleShot(0, this, [this, position = stored.toInt()] {
                // Deferred to the event loop because the scroll bar limits a value to its range,
                // and the list has not been laid out while the constructor runs: set at once, the
                // position would be cut down.
                _list->verticalScrollBar()->setValue(position);
            });
        connect(_list->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this](int value) { _bucket->write(scrollKey, value); });
    }
}

DrawerContent::~DrawerContent() = default;

void DrawerContent::followLocation(const QString &location) {
    _model->setLocation(location);
}

// Runs the animation only while the transfers row exists. The angle is not reset, so a later start
// goes on from where it stopped.
void DrawerContent::updateSyncTimer() {
    if (_model->indexOfKey(QStringLiteral("drawer:transfers")) >= 0) {
        // Starting a running timer begins its interval anew, so frequent rebuilds could keep
        // putting off the next frame.
        if (!_syncTimer.isActive())
            _syncTimer.start(syncFrameMs);
    } else {
        _syncTimer.stop();
    }
}

// The common end of a click and of Enter or Space. Kinds other than headers and tiles do nothing,
// and a row number out of range is ignored.
void DrawerContent::activate(int index) {
    if (index < 0 || index >= _model->rowCount())
        return;
    const DrawerRow row = _model->row(index);
    switch (row.kind) {
    case DrawerRow::Kind::header:
        _model->toggleSection(row.section);
        return;
    case DrawerRow::Kind::tile:
        break;
    default:
        return;
    }
    // Tested before the route, so a sign-out row never navigates, even if it carries a route as
    // well.
    if (row.signOut) {
        detached(_appModel.signOut(), QStringLiteral("sign out"));
        return;
    }
    if (row.route)
        AppNavigator::navigate(this, row.route->uri().toString());
}

// Gives null where there is no menu: outside the rows, on anything but a tile, or on a tile
// without a menu or route. The handlers capture what they need by value, since the rows may be
// rebuilt while the menu is open.
QMenu *DrawerContent::buildMenu(int index, QWidget *parent) {
    if (index < 0 || index >= _model->rowCount() || !_user)
        return nullptr;
    const DrawerRow row = _model->row(index);
    if (row.kind != DrawerRow::Kind::tile || row.menu == DrawerRow::Menu::none || !row.route)
        return nullptr;

    const AppLocalizations &messages = controlCatalogue(this);
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("contextMenu"));
    // Becomes null when the drawer is destroyed, for instance when it closes under an open menu;
    // handlers that need the drawer test it first.
    QPointer<DrawerContent> self(this);
    addItem(menu, QStringLiteral("newFolder"), messages.newFolder(), [self] {
        if (self && self->_dialogs.openNewFolder)
            self->_dialogs.openNewFolder(self);
    });
    // Read now, so that copying the link later does not have to reach the user again.
    const AccountInfo account = _user->userName().account();
    const AppRoutePtr route = row.route;
    const auto copyLink = [self, route, account] {
        if (self)
            copyToClipboard(route->appLink(account), self);
    };
    // A tile without a folder gets the short menu whatever its menu kind says; the code below
    // depends on this when it reads the folder.
    if (row.menu == DrawerRow::Menu::standard || !row.folder) {
        addItem(menu, QStringLiteral("copyAppLink"), messages.copyAppLink(), copyLink);
        return menu;
    }

    const Summary folder = *row.folder;
    addItem(menu, QStringLiteral("editFolder"), messages.editFolder(),
            [folder] { AccountFoldersRoute(folder.id).go(); });
    // The default folder gets no delete entry.
    if (!SummaryExt::isDefault(folder))
        addItem(menu, QStringLiteral("deleteFolder"), messages.deleteFolder(), [self, folder] {
            if (self)
                self->deleteFolder(folder);
        });
    addItem(menu, QStringLiteral("copyAppLink"), messages.copyAppLink(), copyLink);
    addItem(menu, QStringLiteral("getInfo"), messages.getInfo(), [self, folder] {
        if (self && self->_dialogs.openFolderInfo)
            self->_dialogs.openFolderInfo(self, folder);
    });
    return menu;
}

namespace {

// A free function taking its arguments by value, so the coroutine's frame owns them. The dialog
// callbacks, the folder and the message stay valid during the wait even if the drawer is
// destroyed.
QCoro::Task<void> runDeleteFolder(QPointer<QWidget> context, DrawerFolderDialogs dialogs,
                                  Summary folder, QString success) {
    std::optional<Result<Summary>> result = co_await dialogs.openDeleteFolder(context, folder);
    AppBannerPresenter banner;
    handleDialogResult(result, banner, [&](const Summary &) {
        // Leaves for the list of all secrets first, since the page shown may be that of the folder
        // just deleted.
        AllSecretsRoute().go();
        Toast::showSuccessMessage(success, context);
    });
}

} // namespace

// Does nothing until a delete dialog has been supplied.
void DrawerContent::deleteFolder(const Summary &folder) {
    if (!_dialogs.openDeleteFolder)
        return;
    // The success text is looked up now, while the drawer is certain to exist, and travels with
    // the task.
    detached(runDeleteFolder(this, _dialogs, folder, controlCatalogue(this).folderDeleteSuccess()),
             QStringLiteral("delete folder"));
}
