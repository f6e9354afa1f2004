#pragma once

#include "ffi/api/types/Document.h"

#include <QColor>
#include <QStyledItemDelegate>
#include <QUuid>

#include <functional>
#include <optional>

class ListRowTransitions;
class MemoryDocument;

// Paints one secret of a DocumentsList: as a row (the type icon, then the
// name over the detail line) or as a grid tile (icon and name on the first
// line, the detail line below). A row is highlighted when it is the open
// secret of its list and the window is large; tiles also take a colour
// while hovered. Everything mirrors for right-to-left.
class DocumentsListItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The name of a folder of the account; none for a folder it lacks.
    using FolderName = std::function<std::optional<QString>(const QUuid &)>;

    static constexpr int paddingH = 16;
    static constexpr int paddingV = 8;
    static constexpr int iconSize = 24;
    static constexpr int tilePadding = 12;
    static constexpr int tileDetailIndent = 4;
    static constexpr int tileHeight = 100;
    static constexpr int tileMaxWidth = 320;
    static constexpr int highlightFrom = 1200;

    DocumentsListItemDelegate(FolderName folderName, bool showTags, QObject *parent = nullptr);

    void setGrid(bool grid) { _grid = grid; }
    bool isGrid() const { return _grid; }
    // The size of every tile, worked out by the view from its width.
    void setTileSize(QSize size) { _tileSize = size; }
    QSize tileSize() const { return _tileSize; }

    // The name's text style.
    static QFont nameFont();
    // The height of a row without tags.
    static int plainRowHeight(int width);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Whether the row shows as the open secret: only in a window at least
    // 1200 wide.
    bool highlighted(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    // A chip at the end of the one row showing the secret (time travel
    // marks the secret an event changed); none by default.
    struct TrailingChip {
        QUuid secretId;
        QString label;
        QColor color;
    };
    void setTrailingChip(std::optional<TrailingChip> chip) { _chip = std::move(chip); }
    // The chip's text when the row carries it.
    std::optional<QString> chipOf(const QModelIndex &index) const;

    // The rows' movements and colour changes, painted when given.
    void setTransitions(const ListRowTransitions *transitions) { _transitions = transitions; }

    // Rows painted since the count was last reset (for the benchmark).
    int paintCount() const { return _paintCount; }
    void resetPaintCount() { _paintCount = 0; }

private:
    void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                   const MemoryDocument *row) const;
    static const MemoryDocument *documentAt(const QModelIndex &index);
    QStringList tagsOf(const Document &document) const;

    FolderName _folderName;
    bool _showTags;
    bool _grid = false;
    QSize _tileSize{tileMaxWidth, tileHeight};
    mutable int _paintCount = 0;
    std::optional<TrailingChip> _chip;
    const ListRowTransitions *_transitions = nullptr;
};
