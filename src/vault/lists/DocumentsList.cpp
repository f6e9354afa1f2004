#include "vault/lists/DocumentsList.h"

#include "icons/ContextMenuController.h"
#include "icons/ContextMenuRegion.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "vault/lists/DocumentsListItemDelegate.h"
#include "vault/lists/ListRowTransitions.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {
// The names of the user's folders, for as long as the user is there.
std::function<std::optional<QString>(const QUuid &)> folderNamesOf(User &user) {
    QPointer<User> owner(&user);
    return [owner](const QUuid &folderId) -> std::optional<QString> {
        if (!owner)
            return std::nullopt;
        for (const Summary &folder : owner->folders().list()) {
            if (folder.id == folderId)
                return folder.name;
        }
        return std::nullopt;
    };
}

DocumentsList::Options withGridOf(User &user, DocumentsList::Options options) {
    if (!options.grid)
        options.grid = user.preferences().gridView().value();
    return options;
}
} // namespace

DocumentsList::DocumentsList(User &user, DocumentsListModel::RowsSource rows, Options options,
                             QWidget *parent)
    : DocumentsList(folderNamesOf(user), std::move(rows), withGridOf(user, options), parent) {}

DocumentsList::DocumentsList(std::function<std::optional<QString>(const QUuid &)> folderName,
                             DocumentsListModel::RowsSource rows, Options options, QWidget *parent)
    : QListView(parent), _showTags(options.showTags) {
    _delegate = new DocumentsListItemDelegate(std::move(folderName), options.showTags, this);
    _model = new DocumentsListModel(std::move(rows), options.key, this);
    setItemDelegate(_delegate);
    _transitions = new ListRowTransitions(this);
    _delegate->setTransitions(_transitions);
    // Batched before anything lays the rows out: a hundred thousand rows
    // measured in one pass would hold the event loop. setGrid() below picks
    // the mode the rows call for.
    setLayoutMode(QListView::Batched);
    setBatchSize(layoutBatch);
    // Before the view hears of a removal: it forgets where its rows are at
    // once, and a leaving row is pictured where it was.
    connect(_model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                executeDelayedItemsLayout();
                for (int row = first; row <= last; ++row)
                    _transitions->aboutToRemove(row);
            });
    setModel(_model);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover, true);
    viewport()->setAttribute(Qt::WA_Hover, true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    connect(this, &QAbstractItemView::clicked, this, &DocumentsList::activate);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = indexAt(pos);
        if (index.isValid())
            showMenu(index, viewport()->mapToGlobal(pos));
    });
    setGrid(options.grid.value_or(false));

    // The view takes the changes in first; the movements start from there.
    connect(_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                executeDelayedItemsLayout();
                for (int row = first; row <= last; ++row)
                    _transitions->inserted(row);
            });
    connect(_model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                for (int row = last; row >= first; --row)
                    _transitions->removed(row);
            });
    connect(_model, &QAbstractItemModel::modelReset, _transitions, &ListRowTransitions::reset);
}

bool DocumentsList::isGrid() const {
    return _delegate->isGrid();
}

void DocumentsList::setGrid(bool grid) {
    _delegate->setGrid(grid);
    _transitions->reset();
    _transitions->setGrid(grid);
    setViewMode(grid ? QListView::IconMode : QListView::ListMode);
    setMovement(QListView::Static);
    setFlow(grid ? QListView::LeftToRight : QListView::TopToBottom);
    setWrapping(grid);
    setResizeMode(QListView::Adjust);
    setSpacing(grid ? gridSpacing : 0);
    // Rows without tags are all alike, which keeps ten thousand of them cheap.
    // Rows with tags are measured one by one: in batches between events, so
    // the first rows paint before a hundred thousand are laid out.
    setUniformItemSizes(grid || !_showTags);
    setLayoutMode(uniformItemSizes() ? QListView::SinglePass : QListView::Batched);
    setBatchSize(layoutBatch);
    updateTiles();
    doItemsLayout();
}

QSize DocumentsList::tileSizeFor(int viewportWidth) {
    const int maxWidth = DocumentsListItemDelegate::tileMaxWidth;
    const int available = std::max(0, viewportWidth - 2 * gridSpacing);
    const int count =
        std::max(1, int(std::ceil(double(available) / double(maxWidth + gridSpacing))));
    // The view wraps once a tile would touch the far edge, hence the one pixel.
    const int width =
        std::max(1, std::min(maxWidth, (viewportWidth - gridSpacing * (count + 1) - 1) / count));
    return {width, DocumentsListItemDelegate::tileHeight};
}

void DocumentsList::updateTiles() {
    if (!_delegate->isGrid())
        return;
    // A wrapping view keeps room for its scroll bar whether or not it shows.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QSize tile = tileSizeFor(viewport()->width() - scrollBar);
    if (tile == _delegate->tileSize())
        return;
    _delegate->setTileSize(tile);
    // The view keeps the first item's size while sizes are uniform.
    setUniformItemSizes(false);
    setUniformItemSizes(true);
}

void DocumentsList::resizeEvent(QResizeEvent *event) {
    updateTiles();
    QListView::resizeEvent(event);
    if (!_delegate->isGrid() && _showTags)
        doItemsLayout(); // rows with tags grow or shrink with the width
}

void DocumentsList::paintEvent(QPaintEvent *event) {
    QListView::paintEvent(event);
    if (_transitions->movingRows() == 0)
        return;
    QPainter painter(viewport());
    _transitions->paintLeaving(painter);
}

void DocumentsList::mousePressEvent(QMouseEvent *event) {
    // A primary press closes this list's open menu.
    if (event->button() == Qt::LeftButton)
        ContextMenuController::instance().hideFor(this);
    QListView::mousePressEvent(event);
}

void DocumentsList::keyPressEvent(QKeyEvent *event) {
    const QModelIndex current = currentIndex();
    if (current.isValid() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                              event->key() == Qt::Key_Space)) {
        activate(current);
        return;
    }
    if (current.isValid() && ContextMenuRegion::isMenuKey(*event)) {
        showMenu(current, viewport()->mapToGlobal(visualRect(current).center()));
        return;
    }
    QListView::keyPressEvent(event);
}

void DocumentsList::focusInEvent(QFocusEvent *event) {
    // The view would start on its first row; the open secret's is where the
    // person left the list.
    if (!currentIndex().isValid())
        for (int row = 0; row < _model->rowCount(); ++row) {
            const QModelIndex index = _model->index(row);
            if (index.data(DocumentsListModel::SelectedRole).toBool()) {
                selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
                break;
            }
        }
    QListView::focusInEvent(event);
    // Come back with Tab or Shift+Tab, the row shows its ring in view.
    if ((event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) &&
        currentIndex().isValid())
        scrollTo(currentIndex());
}

void DocumentsList::activate(const QModelIndex &index) {
    const MemoryDocumentPtr row = _model->document(index.row());
    if (!row)
        return;
    const Document document = row->document();
    if (_onTap)
        _onTap(document);
    emit documentActivated(index.row(), document);
}

void DocumentsList::showMenu(const QModelIndex &index, const QPoint &globalPos) {
    const MemoryDocumentPtr row = _model->document(index.row());
    if (!row)
        return;
    emit contextMenuRequestedAt(index.row(), globalPos);
    if (!_menuBuilder)
        return;
    if (QMenu *menu = _menuBuilder(this, row, index.row(), globalPos))
        ContextMenuController::instance().show(menu, globalPos, this);
}
