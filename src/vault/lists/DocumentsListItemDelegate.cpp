/*
 * Measures and paints a secret as a list row or a grid tile. The view asks sizeHint for the room,
 * then paint applies any running movement to the painter and hands over to paintItem, which draws
 * background, focus ring, icon, chip, name and detail line in that order. Measuring and painting
 * share the same fonts, paddings and detail layout, so a change to one has to be made in the
 * other. Grid mode, tile size, chip and transitions are state set from outside and read at the
 * next measure or paint.
 */
#include "vault/lists/DocumentsListItemDelegate.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"
#include "icons/IconFont.h"
#include "icons/SecretIcon.h"
#include "model/SecretTypeConvert.h"
#include "model/user/MemoryDocument.h"
#include "vault/lists/DocumentsListModel.h"
#include "vault/lists/ListRowTransitions.h"
#include "vault/lists/SecretDetailLayout.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {
char32_t iconOf(const Document &document) {
    std::optional<int> kind;
    // The kind stays absent unless the document carries a contact type, so other secrets get their
    // icon from the type alone.
    if (document.extra.contactType)
        kind = int(*document.extra.contactType);
    return SecretIcon::codePointFor(SecretTypeConvert::toSecretTypeId(document.meta.kind), kind);
}

int nameHeight() {
    return QFontMetrics(DocumentsListItemDelegate::nameFont()).height();
}
} // namespace

DocumentsListItemDelegate::DocumentsListItemDelegate(FolderName folderName, bool showTags,
                                                     QObject *parent)
    : QStyledItemDelegate(parent), _folderName(std::move(folderName)), _showTags(showTags) {}

QFont DocumentsListItemDelegate::nameFont() {
    QFont font = TextStyles::bodyMedium();
    font.setPixelSize(16);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return font;
}

int DocumentsListItemDelegate::plainRowHeight(int width) {
    // The three paddings stand before the icon, between icon and text, and after the text. A row
    // 400 wide leaves 400 - 48 - 24 = 328 for the text, the same width paintItem arrives at for a
    // row without a chip.
    const int textWidth = width - 3 * paddingH - iconSize;
    return paddingV + nameHeight() + SecretDetailLayout::lineSpacing +
           SecretDetailLayout::plainHeight(textWidth) + paddingV;
}

// The model passes the document as an untyped pointer, so this cast must name the very type stored
// under DocumentRole. An index without data gives null, which callers must check.
const MemoryDocument *DocumentsListItemDelegate::documentAt(const QModelIndex &index) {
    return static_cast<const MemoryDocument *>(
        index.data(DocumentsListModel::DocumentRole).value<const void *>());
}

QStringList DocumentsListItemDelegate::tagsOf(const Document &document) const {
    QStringList tags;
    // With tags switched off the list is empty, which also sends sizeHint down its plain-row path.
    if (_showTags) {
        for (const QString &tag : document.meta.tags)
            tags.append(tag);
    }
    return tags;
}

bool DocumentsListItemDelegate::highlighted(const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const {
    // The width that counts is the top-level window's, not the list's: a narrow list in a window
    // 1200 wide highlights its open secret, while one in a window 1199 wide does not. Without a
    // widget there is no highlight.
    const QWidget *window = option.widget ? option.widget->window() : nullptr;
    return window && window->width() >= highlightFrom &&
           index.data(DocumentsListModel::SelectedRole).toBool();
}

QSize DocumentsListItemDelegate::sizeHint(const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const {
    const MemoryDocument *row = documentAt(index);
    // A position the rows no longer have takes no room.
    if (!row)
        return {0, 0};
    if (_grid)
        return _tileSize;
    // An option without a usable rectangle falls back to the widget's width, and to 400 when there
    // is no widget either.
    const int width = option.rect.width() > 0 ? option.rect.width()
                                              : (option.widget ? option.widget->width() : 400);
    const QStringList tags = tagsOf(row->document());
    if (tags.isEmpty())
        return {width, plainRowHeight(width)};
    const int textWidth = width - 3 * paddingH - iconSize;
    // The folder name and time are left out of the measuring, so the height follows from the tags
    // and the width.
    const SecretDetailLayout detail({std::nullopt, QString(), tags}, textWidth, option.direction);
    return {width,
            paddingV + nameHeight() + SecretDetailLayout::lineSpacing + detail.height() + paddingV};
}

void DocumentsListItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const {
    const MemoryDocument *row = documentAt(index);
    if (!row || option.rect.isEmpty())
        return;
    // Counted after the early return, so positions with no document or no area don't add to it.
    // The counter is mutable because paint is const.
    ++_paintCount;
    // A row in motion paints where it is on its way, and as much of it as
    // has grown in (a tile: as opaque).
    painter->save();
    if (_transitions) {
        if (const int offset = _transitions->offsetOf(index.row()))
            painter->translate(0, offset);
        // The clip is set after the translation, so it moves along with the row. At a growth of
        // 0.5 a row 60 high shows its top 30 pixels, while a tile is drawn whole at half opacity.
        const qreal growth = _transitions->growthOf(index.row());
        if (growth < 1.0 && _grid)
            painter->setOpacity(growth);
        else if (growth < 1.0)
            painter->setClipRect(
                QRect(option.rect.topLeft(),
                      QSize(option.rect.width(), int(std::lround(growth * option.rect.height())))),
                Qt::IntersectClip);
    }
    paintItem(painter, option, index, row);
    painter->restore();
}

void DocumentsListItemDelegate::paintItem(QPainter *painter, const QStyleOptionViewItem &option,
                                          const QModelIndex &index,
                                          const MemoryDocument *row) const {
    const Document &document = row->document();
    const ThemeColors colors = ThemeColors::current();
    const QRect all = option.rect;
    const Qt::LayoutDirection direction = option.direction;
    // Positions below are worked out as if left-to-right and mirrored here within the item. For an
    // item 400 wide starting at 0, an icon at 16 that is 24 wide lands at 360 in a right-to-left
    // layout.
    const auto visual = [&](const QRect &logical) {
        return QStyle::visualRect(direction, all, logical);
    };
    painter->save();
    // Intersecting keeps the growth clip that paint may have set; replacing it would show a
    // growing row at full height at once.
    painter->setClipRect(all, Qt::IntersectClip);
    painter->setLayoutDirection(direction);

    // Background.
    const bool highlight = highlighted(option, index);
    // The background moves to a new colour over 200 ms.
    if (_grid) {
        QColor background = highlight ? colors.focusColor() : colors.surface0();
        // The highlight wins over hovering, so the open secret's tile keeps its colour under the
        // mouse.
        if (!highlight && (option.state & QStyle::State_MouseOver))
            background = colors.surface3();
        if (_transitions)
            background = _transitions->background(row, background);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        painter->setBrush(background);
        painter->drawRoundedRect(QRectF(all), 4, 4);
    } else {
        // A plain row aims for the highlight colour at zero opacity, so the two states differ in
        // opacity alone.
        QColor background = colors.surface1();
        if (!highlight)
            background.setAlpha(0);
        if (_transitions)
            background = _transitions->background(row, background);
        // At zero opacity nothing is filled, and whatever lies behind the row shows through.
        if (background.alpha() > 0)
            painter->fillRect(all, background);
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(colors.focusRingColor(), 2));
        painter->setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on its path, so insetting by 1 keeps the whole ring inside
        // the clip.
        painter->drawRoundedRect(QRectF(all).adjusted(1, 1, -1, -1), 4, 4);
    }

    const int pad = _grid ? tilePadding : paddingH;
    const int top = all.top() + (_grid ? tilePadding : paddingV);
    const int lineH = nameHeight();

    // The type icon: before the block in a row, before the name in a tile.
    const QRect icon(all.left() + pad,
                     _grid ? top + (lineH - iconSize) / 2
                           : all.top() + (all.height() - iconSize) / 2,
                     iconSize, iconSize);
    painter->setFont(IconFont::font(iconSize));
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    painter->drawText(visual(icon), Qt::AlignCenter, IconFont::text(iconOf(document)));

    // The chip at the far end, in the chip's colour over a faint fill.
    int chipWidth = 0;
    // Without a matching secret chipWidth stays 0, and the name and detail run to the end padding.
    if (_chip && _chip->secretId == document.secretId) {
        QFont chipFont = option.font;
        chipFont.setPixelSize(12);
        const QFontMetrics chipMetrics(chipFont);
        chipWidth = chipMetrics.horizontalAdvance(_chip->label) + 16;
        const int chipHeight = chipMetrics.height() + 6;
        // QRect::right() is the last pixel inside, hence the + 1. In a row from 0 to 399 a chip 56
        // wide covers 328 to 383, leaving the 16 pixels of padding.
        const QRect chip(all.right() - pad - chipWidth + 1,
                         _grid ? top + (lineH - chipHeight) / 2
                               : all.top() + (all.height() - chipHeight) / 2,
                         chipWidth, chipHeight);
        QColor fill = _chip->color;
        fill.setAlphaF(0.15);
        painter->setPen(QPen(_chip->color, 1));
        painter->setBrush(fill);
        painter->drawRoundedRect(QRectF(visual(chip)).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter->setFont(chipFont);
        painter->drawText(visual(chip), Qt::AlignCenter, _chip->label);
        painter->setBrush(Qt::NoBrush);
        // From here on the width includes a gap of 8 between the text and the chip.
        chipWidth += 8;
    }

    // The name, on one line.
    const int textLeft = icon.right() + 1 + (_grid ? 8 : paddingH);
    const int textRight = all.right() - pad - chipWidth;
    // A very narrow item could make the width negative, so it is held at 0.
    const QRect name(textLeft, top, std::max(0, textRight - textLeft + 1), lineH);
    const QFont font = nameFont();
    painter->setFont(font);
    painter->setPen(option.palette.color(QPalette::Text));
    // A name runs in its own direction, placed at the start of the row.
    painter->drawText(
        visual(name),
        Qt::AlignVCenter | SecretDetailLayout::ownDirection(document.meta.label) |
            QStyle::visualAlignment(direction, Qt::AlignLeft),
        QFontMetrics(font).elidedText(document.meta.label, Qt::ElideRight, name.width()));

    // The detail line under the name; a tile starts it near its edge.
    const int detailLeft = _grid ? all.left() + pad + tileDetailIndent : textLeft;
    const int detailWidth = std::max(0, textRight - detailLeft + 1);
    // An empty folder-name function would throw if called, so it is tested first and the detail
    // goes without a folder.
    const SecretDetailLayout detail({_folderName ? _folderName(document.folderId) : std::nullopt,
                                     SecretDetailLayout::formatTime(document.meta.lastUpdated),
                                     tagsOf(document)},
                                    detailWidth, direction);
    // The whole area is mirrored before its corner is taken; mirroring the starting point alone
    // would give the wrong edge in right-to-left.
    const QRect detailArea =
        visual(QRect(detailLeft, name.bottom() + 1 + SecretDetailLayout::lineSpacing, detailWidth,
                     detail.height()));
    detail.paint(painter, detailArea.topLeft(), option.palette);
    painter->restore();
}

std::optional<QString> DocumentsListItemDelegate::chipOf(const QModelIndex &index) const {
    const MemoryDocument *row = documentAt(index);
    // The same match as in paintItem, so the answer agrees with what is drawn. The chip and row
    // are tested before either is read.
    if (!_chip || !row || row->document().secretId != _chip->secretId)
        return std::nullopt;
    return _chip->label;
}
