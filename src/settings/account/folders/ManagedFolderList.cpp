/*
 * Shows an account's folders, without the archive, as rows of fixed height and hands the chosen
 * one to a callback. The model keeps its own copy of the folders and rebuilds it whenever
 * UserFolders signals a change; the delegate paints each row from the model's roles, and the list
 * sends clicks and keys alike through open(). There are no scroll bars: the list asks for the
 * height of all its rows together, so its size has to be worked out again after each rebuild.
 */
#include "settings/account/folders/ManagedFolderList.h"

#include "colors/ThemeColors.h"
#include "icons/FolderIcon.h"
#include "icons/IconFont.h"
#include "model/SummaryExt.h"
#include "model/user/UserFolders.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr char32_t chevronGlyph = 0xE5CC;

class ManagedFolderDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height has to stay rowHeight, because ManagedFolderList::sizeHint() multiplies that
    // constant by the row count.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override {
        return {200, ManagedFolderList::rowHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        // The painter is shared by all rows, so the pen, brush, font and antialiasing set below
        // are undone at the end.
        painter->save();
        const QRect row = option.rect;
        const bool rtl = option.direction == Qt::RightToLeft;
        if (option.state & QStyle::State_MouseOver)
            painter->fillRect(row, option.palette.color(QPalette::AlternateBase));
        // The line belongs to the top of a row and is left out on the first, so lines appear only
        // between rows.
        if (index.row() > 0) {
            painter->setPen(QPen(option.palette.color(QPalette::Mid), 1));
            painter->drawLine(row.topLeft(), row.topRight());
        }
        // The row the keyboard stands on, where Enter opens the folder.
        if (option.state & QStyle::State_HasFocus) {
            // A pen two pixels wide reaches one pixel to either side of its path; drawing one
            // pixel inside the row keeps the whole ring within it.
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(ThemeColors::current().focusRingColor(), 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(row).adjusted(1, 1, -1, -1), 4, 4);
        }
        const QColor text = option.palette.color(QPalette::Text);
        const int iconSize = 24;
        // For a left-to-right row covering x 0 to 239, inner is 16 to 223, the folder icon 16 to
        // 39 and the chevron 200 to 223. The +1 below is needed because QRect::right() is the last
        // pixel inside the rectangle, not the one after it.
        const QRect inner = row.adjusted(16, 0, -16, 0);
        QRect icon(0, row.top() + (row.height() - iconSize) / 2, iconSize, iconSize);
        QRect chevron = icon;
        icon.moveLeft(rtl ? inner.right() - iconSize + 1 : inner.left());
        chevron.moveLeft(rtl ? inner.left() : inner.right() - iconSize + 1);
        const quint64 flags = index.data(ManagedFolderListModel::FlagsRole).toULongLong();
        const bool isDefault = index.data(ManagedFolderListModel::DefaultRole).toBool();
        painter->setFont(IconFont::font(iconSize));
        painter->setPen(text);
        painter->drawText(icon, Qt::AlignCenter,
                          IconFont::text(FolderIcon::codePointFor(flags, isDefault)));
        painter->drawText(chevron, Qt::AlignCenter,
                          IconFont::text(rtl ? char32_t(0xE5CB) : chevronGlyph));
        // Leaves 16 pixels beside both icons: 56 to 183 in the same row, so a name wider than 128
        // pixels is elided. Being symmetrical, it serves both directions.
        const QRect name = inner.adjusted(iconSize + 16, 0, -(iconSize + 16), 0);
        painter->setFont(option.font);
        const QString label = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                                            Qt::ElideRight, name.width());
        // Names are plain text; their own direction decides how they read.
        // The side is given as it is seen: the painter of a right-to-left
        // view would otherwise mirror it back to the chevron's side.
        painter->drawText(name,
                          Qt::AlignVCenter | Qt::AlignAbsolute |
                              (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextSingleLine,
                          label);
        painter->restore();
    }
};

} // namespace

ManagedFolderListModel::ManagedFolderListModel(UserFolders &folders, QObject *parent)
    : QAbstractListModel(parent), _folders(folders) {
    // The signal only reports later changes, so the first fill is made by hand.
    connect(&folders, &Notifier::changed, this, &ManagedFolderListModel::reload);
    reload();
}

// A full reset rather than row-by-row changes: indexes held from before are no longer valid, and a
// view's current row is cleared with them.
void ManagedFolderListModel::reload() {
    beginResetModel();
    _rows.clear();
    for (const Summary &folder : _folders.list()) {
        if (!SummaryExt::isArchive(folder))
            _rows.append(folder);
    }
    endResetModel();
}

int ManagedFolderListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant ManagedFolderListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= _rows.size())
        return {};
    const Summary &folder = _rows.at(index.row());
    switch (role) {
    // The tooltip gives the whole name, which the delegate may have had to elide.
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return folder.name;
    case KeyRole:
        return QStringLiteral("folders:") + folder.name;
    case FlagsRole:
        return QVariant::fromValue<qulonglong>(folder.flags);
    case DefaultRole:
        return SummaryExt::isDefault(folder);
    default:
        return {};
    }
}

// Builds each row's key the way data() does for KeyRole; the two must stay alike. The match is
// case-sensitive, and if two folders share a name the first row wins.
int ManagedFolderListModel::rowOfKey(const QString &key) const {
    for (int row = 0; row < _rows.size(); ++row) {
        if (QStringLiteral("folders:") + _rows.at(row).name == key)
            return row;
    }
    return -1;
}

ManagedFolderList::ManagedFolderList(UserFolders &folders,
                                     std::function<void(const Summary &)> onTap, QWidget *parent)
    : QListView(parent), _model(new ManagedFolderListModel(folders, this)),
      _onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("folders:list"));
    setModel(_model);
    setItemDelegate(new ManagedFolderDelegate(this));
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    // Rows are never selected; the current index alone marks where the keyboard stands.
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height follows the row count, and layouts keep the old size hint until told that it
    // changed.
    connect(_model, &QAbstractItemModel::modelReset, this, &QWidget::updateGeometry);
    connect(this, &QListView::clicked, this, &ManagedFolderList::open);
}

// Clicks and keys both end here. An index past the rows or an empty callback does nothing.
void ManagedFolderList::open(const QModelIndex &index) {
    if (index.isValid() && index.row() < _model->rowCount() && _onTap)
        _onTap(_model->folderAt(index.row()));
}

void ManagedFolderList::focusInEvent(QFocusEvent *event) {
    // The keyboard arrives on a row: the first, or the one it left.
    if (!currentIndex().isValid() && _model->rowCount() > 0)
        selectionModel()->setCurrentIndex(_model->index(0), QItemSelectionModel::NoUpdate);
    QListView::focusInEvent(event);
}

void ManagedFolderList::keyPressEvent(QKeyEvent *event) {
    const bool opens = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                       event->key() == Qt::Key_Space;
    // The keypad's Enter carries KeypadModifier, which is masked out so that it works like Return.
    // With Shift, Ctrl or another modifier held, the key goes on to the base class.
    if (opens && currentIndex().isValid() &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        open(currentIndex());
        return;
    }
    QListView::keyPressEvent(event);
}

QSize ManagedFolderList::sizeHint() const {
    // Three folders ask for 3 * 52 = 156 pixels, none for 0. As this is also the minimum size, a
    // layout should not squeeze rows out of sight.
    return {240, _model->rowCount() * rowHeight};
}
