#pragma once

#include "ffi/api/types/Document.h"
#include "model/ports/ListKey.h"
#include "vault/lists/DocumentsListModel.h"

#include <QListView>

#include <functional>
#include <optional>

class DocumentsListItemDelegate;
class ListRowTransitions;
class QMenu;
class User;

// The list or grid of secrets that every list page shows: a view over the
// result set's rows, painted by one delegate, attached under its list key so
// that model code inserts and removes rows in place. A left click runs the
// tap action with the row's document; a right click shows the context menu
// that the menu builder makes for the row (none without a builder). Each
// row's accessible name is "document:" and its index. Taking the focus
// without a current row (a list built anew beside the open secret), it
// starts on the open secret's row, else on the first; Tab and Shift+Tab
// bring its current row into view.
class DocumentsList : public QListView {
    Q_OBJECT
public:
    using TapAction = std::function<void(const Document &)>;
    // The row's context menu at a global position, a child of parent; null
    // for none.
    using MenuBuilder = std::function<QMenu *(QWidget *parent, const MemoryDocumentPtr &row,
                                              int index, const QPoint &globalPos)>;

    struct Options {
        std::optional<ListKey> key;
        bool showTags = false;
        // Tiles instead of rows; taken from the grid-view preference when absent.
        std::optional<bool> grid;
    };

    static constexpr int gridSpacing = 16;
    // Rows of varying height laid out per turn of the event loop.
    static constexpr int layoutBatch = 200;

    DocumentsList(User &user, DocumentsListModel::RowsSource rows, Options options,
                  QWidget *parent = nullptr);
    // Without a signed-in user (a historical folder): the folder names come
    // from folderName, and the grid from the options (rows when absent).
    DocumentsList(std::function<std::optional<QString>(const QUuid &)> folderName,
                  DocumentsListModel::RowsSource rows, Options options, QWidget *parent = nullptr);

    DocumentsListModel *documents() const { return _model; }
    DocumentsListItemDelegate *itemDelegate() const { return _delegate; }
    // The rows moving in and out of view and their colour changes.
    ListRowTransitions *transitions() const { return _transitions; }

    void setTapAction(TapAction action) { _onTap = std::move(action); }
    void setMenuBuilder(MenuBuilder builder) { _menuBuilder = std::move(builder); }

    bool isGrid() const;
    void setGrid(bool grid);

    // The widest tiles that fit a viewport this wide: as many as fit at
    // most 320 wide, 16 apart and 16 from the edges.
    static QSize tileSizeFor(int viewportWidth);

signals:
    // A left click on a row (after the tap action ran).
    void documentActivated(int index, const Document &document);
    // A right click (or the menu key) on a row, at a global position.
    void contextMenuRequestedAt(int index, const QPoint &globalPos);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void activate(const QModelIndex &index);
    void showMenu(const QModelIndex &index, const QPoint &globalPos);
    void updateTiles();

    DocumentsListModel *_model;
    DocumentsListItemDelegate *_delegate;
    ListRowTransitions *_transitions;
    TapAction _onTap;
    MenuBuilder _menuBuilder;
    bool _showTags;
};
