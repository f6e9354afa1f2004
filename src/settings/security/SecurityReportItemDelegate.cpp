/*
 * Paints a row of the security report: the score badge, the name above its detail line, and a chip
 * when the password is breached. The text gets what the rest leaves: the badge fixes its left
 * edge, the space kept for the actions and then the chip fix its right edge. Positions are worked
 * out from left to right and mirrored for right-to-left layouts. Sizes come from the same fonts
 * and spacing that paint uses, so a change to one needs the other checked.
 */
#include "settings/security/SecurityReportItemDelegate.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"
#include "controls/FocusRing.h"
#include "settings/security/SecurityReportIcon.h"
#include "settings/security/SecurityReportListModel.h"
#include "vault/lists/SecretDetailLayout.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {
constexpr int badgeGap = 16;
constexpr int chipPaddingH = 6;
constexpr int chipPaddingV = 2;

// Takes off both side paddings, the 28 px badge, the 16 px gap and the actions; a row too narrow
// for these gives 0, not a negative width.
int textWidthFor(int width) {
    return std::max(0, width - 2 * SecurityReportItemDelegate::paddingH - SecurityReportIcon::size -
                           badgeGap - SecurityReportItemDelegate::actionsWidth);
}
} // namespace

SecurityReportItemDelegate::SecurityReportItemDelegate(QString breachedText, QObject *parent)
    : QStyledItemDelegate(parent), _breached(std::move(breachedText)) {}

// Shared by rowHeight and paint, so that the name is measured in the font it is drawn in.
QFont SecurityReportItemDelegate::nameFont() {
    QFont font = TextStyles::bodyMedium();
    font.setPixelSize(16);
    return font;
}

QFont SecurityReportItemDelegate::chipFont() {
    return SecretDetailLayout::textFont();
}

// The taller of text and badge decides: a text block of 20 px still gets the badge's 28 px between
// the paddings.
int SecurityReportItemDelegate::rowHeight(int width) {
    const int text = QFontMetrics(nameFont()).height() + SecretDetailLayout::lineSpacing +
                     SecretDetailLayout::plainHeight(textWidthFor(width));
    return paddingV + std::max(text, SecurityReportIcon::size) + paddingV;
}

QRect SecurityReportItemDelegate::actionsRect(const QRect &row, Qt::LayoutDirection direction) {
    // QRect::right() is the last column inside the rect, hence the + 1: in a row from 0 to 99 the
    // area ends at column 99 - paddingH / 2.
    const QRect logical(row.right() - paddingH / 2 - actionsWidth + 1, row.top(), actionsWidth,
                        row.height());
    return QStyle::visualRect(direction, row, logical);
}

QSize SecurityReportItemDelegate::sizeHint(const QStyleOptionViewItem &option,
                                           const QModelIndex &) const {
    return {option.rect.width(), rowHeight(option.rect.width())};
}

void SecurityReportItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const {
    const QRect all = option.rect;
    // Returns before the painter's state is saved, so save and restore stay paired.
    if (all.isEmpty())
        return;
    const Qt::LayoutDirection direction = option.direction;
    // Each rect goes through this once, just before it is drawn. The edges used for further sums,
    // such as textRight, stay in left-to-right terms.
    const auto visual = [&](const QRect &logical) {
        return QStyle::visualRect(direction, all, logical);
    };
    painter->save();
    painter->setClipRect(all);
    painter->setLayoutDirection(direction);
    if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
        painter->fillRect(all, ThemeColors::current().surface1());

    const SecurityReportIcon icon(uint8_t(index.data(SecurityReportListModel::ScoreRole).toInt()));
    icon.paint(painter, visual(QRect(all.left() + paddingH, all.top(), SecurityReportIcon::size,
                                     all.height())));

    const int textLeft = all.left() + paddingH + SecurityReportIcon::size + badgeGap;
    // This is the column just before actionsRect begins, so the two sums must change together.
    int textRight = all.right() - paddingH / 2 - actionsWidth;

    // The chip first, so that the name gives way to it.
    if (index.data(SecurityReportListModel::BreachedRole).toBool()) {
        const QFont font = chipFont();
        const QFontMetrics metrics(font);
        const int width = metrics.horizontalAdvance(_breached) + 2 * chipPaddingH;
        const int height = metrics.height() + 2 * chipPaddingV;
        // The + 1 evens out the rounding of center(): in a row from 0 to 49 the centre is 24, and
        // a chip 20 px high starts at 15 and ends at 34, with 15 px free on either side.
        const QRect chip(textRight - chipGap - width, all.center().y() - height / 2 + 1, width,
                         height);
        const QColor color = QColor::fromRgba(breachedColor);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(color, 1));
        painter->setBrush(Qt::NoBrush);
        // A 1 px pen is centred on its path, so moving the path in by half a pixel puts the line
        // on whole pixels.
        painter->drawRoundedRect(QRectF(visual(chip)).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter->setFont(font);
        painter->drawText(visual(chip), Qt::AlignCenter, _breached);
        // The name loses the chip's width and a gap on both sides of it.
        textRight = chip.left() - chipGap;
    }

    // In a narrow row the chip can end up left of the text's start; the width is then 0.
    const int textWidth = std::max(0, textRight - textLeft);
    const QFont name = nameFont();
    const QFontMetrics nameMetrics(name);
    const QString label = index.data(Qt::DisplayRole).toString();
    const QVariant folder = index.data(SecurityReportListModel::FolderNameRole);
    // A null folder is passed on as no folder at all, which is not the same as one with an empty
    // name.
    const SecretDetailLayout detail(
        {folder.isNull() ? std::nullopt : std::optional<QString>(folder.toString()), QString(), {}},
        textWidth, direction);
    const int blockHeight = nameMetrics.height() + SecretDetailLayout::lineSpacing + detail.height();
    // Centres the name and detail as one block, but never starts it above the top padding.
    const int top = all.top() + std::max(paddingV, (all.height() - blockHeight) / 2);
    const QRect nameArea = visual(QRect(textLeft, top, textWidth, nameMetrics.height()));
    painter->setFont(name);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(nameArea,
                      Qt::AlignVCenter | SecretDetailLayout::ownDirection(label) |
                          (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft),
                      nameMetrics.elidedText(label, Qt::ElideRight, textWidth));
    const QRect detailArea = visual(QRect(textLeft,
                                          top + nameMetrics.height() + SecretDetailLayout::lineSpacing,
                                          textWidth, detail.height()));
    detail.paint(painter, detailArea.topLeft(), option.palette);
    painter->restore();
    // Painted after restore, so the clip, pen and font set above don't affect the ring, and last,
    // so it lies over the row.
    FocusRing::paintRowRing(painter, option);
}
