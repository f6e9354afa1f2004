/*
 * Draws transfer rows from the roles of TransfersModel and turns clicks on the button's area into
 * buttonPressed. sizeHint scales the row by the model's height factor, while paint and buttonRect
 * lay out against the full rowHeight, so an animating row is cut off at the bottom instead of
 * being squeezed. An empty ButtonTooltipRole means the row has no button, and paint, editorEvent
 * and helpEvent each test for it. They share buttonRect, so the drawn, clickable and hinted areas
 * stay the same.
 */
#include "controls/TransferRowDelegate.h"

#include "colors/ThemeColors.h"
#include "controls/CancelButton.h"
#include "controls/TransfersModel.h"
#include "icons/IconFont.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr int padding = 16;
constexpr int iconSize = 24;
constexpr int buttonSize = 40;
constexpr int barHeight = 4;

// fromUcs4 takes a whole code point, so a glyph above 0xFFFF, which needs two QChars, works as
// well.
QString toCodePoint(uint glyph) {
    const char32_t code = glyph;
    return QString::fromUcs4(&code, 1);
}
} // namespace

TransferRowDelegate::TransferRowDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QSize TransferRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const {
    // Adding 0.5 before the cast rounds to the nearest pixel: a factor of 0.5 gives 65 * 0.5 + 0.5
    // = 33, and a factor of 0 gives 0.
    const double factor = index.data(TransfersModel::HeightFactorRole).toDouble();
    return {option.rect.width(), int(rowHeight * factor + 0.5)};
}

QRect TransferRowDelegate::buttonRect(const QStyleOptionViewItem &option) {
    const QRect tile = option.rect.adjusted(0, 0, 0, -1);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1. In a row 400 wide
    // starting at 0, right() is 399 and the button covers 352 to 391, leaving 8 pixels at the end.
    // Its top is (64 - 40) / 2 = 12 below the row's, whatever height the row has while animating.
    const QRect logical(tile.right() - padding / 2 - buttonSize + 1,
                        tile.top() + (rowHeight - 1 - buttonSize) / 2, buttonSize, buttonSize);
    // The result is already mirrored for right-to-left layouts, so callers must not mirror it
    // again.
    return QStyle::visualRect(option.direction, option.rect, logical);
}

void TransferRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const {
    // Counted before the height check, so a call for a row of no height counts too.
    ++_paintCount;
    if (option.rect.height() <= 0)
        return;
    painter->save();
    // The content is laid out at full height, so without the clip a shrinking row would paint over
    // the rows below it.
    painter->setClipRect(option.rect);
    painter->setLayoutDirection(option.direction);
    const QPalette &palette = option.palette;
    const QRect all = option.rect;
    // Rows animate from their top; the content keeps its full height.
    const QRect tile(all.left(), all.top(), all.width(), rowHeight - 1);
    // Everything below is computed left to right and mirrored within the row by this helper just
    // before drawing.
    const auto visual = [&](const QRect &logical) {
        return QStyle::visualRect(option.direction, all, logical);
    };

    const QString tooltip = index.data(TransfersModel::ButtonTooltipRole).toString();
    // Mixed texts ("Retry 2 / 5", an address in a sentence) follow the
    // interface's direction, not that of their first strong character.
    const int direction =
        option.direction == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
    // The last x the text may reach. With a row ending at 399 this is 383 without a button and 343
    // with one, which leaves 8 pixels before the button.
    const int right =
        tooltip.isEmpty() ? tile.right() - padding : tile.right() - padding / 2 - buttonSize - 8;

    // Icon.
    const QRect iconRect(tile.left() + padding, tile.top() + (tile.height() - iconSize) / 2,
                         iconSize, iconSize);
    painter->setFont(IconFont::font(iconSize));
    painter->setPen(index.data(TransfersModel::IconColorRole).value<QColor>());
    painter->drawText(visual(iconRect), Qt::AlignCenter,
                      toCodePoint(index.data(TransfersModel::IconRole).toUInt()));

    // Title line, with the percentage or retry count at its end.
    const int textLeft = iconRect.right() + 1 + padding;
    const QFontMetrics metrics(option.font);
    const int lineHeight = metrics.height();
    // Centers two text lines with a gap of 6 as one block. A line height of 17 gives (64 - 17 - 6
    // - 17) / 2 = 12.
    const int top = tile.top() + (tile.height() - lineHeight - 6 - lineHeight) / 2;
    painter->setFont(option.font);
    painter->setPen(palette.color(QPalette::Text));
    const QString trailing = index.data(TransfersModel::TrailingTextRole).toString();
    int titleRight = right;
    if (!trailing.isEmpty()) {
        // The trailing text is measured first and keeps its full width; the title gets what is
        // left and is elided.
        const int width = metrics.horizontalAdvance(trailing);
        const QRect trailingRect(right - width, top, width, lineHeight);
        painter->drawText(visual(trailingRect), Qt::AlignVCenter | Qt::AlignLeft | direction,
                          trailing);
        titleRight = trailingRect.left() - 8;
    }
    // A narrow view can leave no room at all, and the width must not go negative.
    const QRect titleRect(textLeft, top, std::max(0, titleRight - textLeft), lineHeight);
    const QString title = metrics.elidedText(index.data(TransfersModel::TitleRole).toString(),
                                             Qt::ElideRight, titleRect.width());
    painter->drawText(visual(titleRect),
                      Qt::AlignVCenter | direction |
                          QStyle::visualAlignment(option.direction, Qt::AlignLeft),
                      title);

    // Below: the status text or the bar.
    const QRect below(textLeft, top + lineHeight + 6, std::max(0, right - textLeft), lineHeight);
    // A valid progress value selects the bar, and its absence selects the subtitle.
    const QVariant progress = index.data(TransfersModel::ProgressRole);
    if (progress.isValid()) {
        const QRect track(below.left(), below.top() + (lineHeight - barHeight) / 2, below.width(),
                          barHeight);
        QColor trackColor = palette.color(QPalette::Highlight);
        trackColor.setAlphaF(0.25);
        painter->fillRect(visual(track), trackColor);
        const double value = progress.toDouble();
        QRect bar = track;
        // A negative value stands for a busy bar without a known fraction.
        if (value >= 0) {
            bar.setWidth(int(track.width() * value));
        } else {
            // The busy bar is a third of the track and travels from just before its start to just
            // past its end. With a track 300 wide it is 100 wide and its offset is 400 * phase -
            // 100: -100 at phase 0, 100 at 0.5, 300 at 1. Cutting it to the track leaves nothing
            // visible at either end, so the phase can wrap without a jump.
            const int width = track.width() / 3;
            bar = QRect(track.left() + int((track.width() + width) * _busyPhase) - width,
                        track.top(), width, barHeight)
                      .intersected(track);
        }
        if (bar.width() > 0)
            painter->fillRect(visual(bar), palette.color(QPalette::Highlight));
    } else {
        painter->setPen(palette.color(QPalette::PlaceholderText));
        const QString subtitle = metrics.elidedText(
            index.data(TransfersModel::SubtitleRole).toString(), Qt::ElideRight, below.width());
        painter->drawText(visual(below),
                          Qt::AlignVCenter | direction |
                              QStyle::visualAlignment(option.direction, Qt::AlignLeft),
                          subtitle);
    }

    // The button.
    if (!tooltip.isEmpty()) {
        // Used as it is below, since passing it through visual() would mirror it twice.
        const QRect button = buttonRect(option);
        // The row's hover state alone is not enough: the circle shows only while the cursor is
        // over the button itself.
        if (option.state & QStyle::State_MouseOver &&
            button.contains(option.widget ? option.widget->mapFromGlobal(QCursor::pos())
                                          : QPoint())) {
            QColor hover = palette.color(QPalette::Text);
            hover.setAlphaF(0.08);
            painter->setPen(Qt::NoPen);
            painter->setBrush(hover);
            painter->setRenderHint(QPainter::Antialiasing);
            painter->drawEllipse(button);
        }
        painter->setFont(IconFont::font(iconSize));
        painter->setPen(palette.color(QPalette::PlaceholderText));
        painter->drawText(button, Qt::AlignCenter, toCodePoint(CancelButton::glyph));
    }

    // The rule under the row.
    painter->fillRect(QRect(all.left(), tile.bottom() + 1, all.width(), 1),
                      ThemeColors::current().borderColor());
    painter->restore();
}

bool TransferRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *,
                                      const QStyleOptionViewItem &option,
                                      const QModelIndex &index) {
    // Only the release counts as a press of the button; returning false leaves other events to the
    // view.
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // A leaving row still paints its button, but a click on it must not act on a request that has
    // left the list.
    if (mouse->button() != Qt::LeftButton ||
        index.data(TransfersModel::ButtonTooltipRole).toString().isEmpty() ||
        index.data(TransfersModel::LeavingRole).toBool() ||
        !buttonRect(option).contains(mouse->position().toPoint()))
        return false;
    emit buttonPressed(index);
    return true;
}

bool TransferRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                    const QStyleOptionViewItem &option, const QModelIndex &index) {
    // Other help events, such as What's This, keep the default handling.
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString tooltip = index.data(TransfersModel::ButtonTooltipRole).toString();
    if (!tooltip.isEmpty() && buttonRect(option).contains(event->pos())) {
        // The rectangle passed along makes Qt hide the tooltip once the cursor leaves the button.
        QToolTip::showText(event->globalPos(), tooltip, view->viewport(), buttonRect(option));
        return true;
    }
    // Away from the button an open tooltip is closed, and the base class is not asked for one.
    QToolTip::hideText();
    event->ignore();
    return true;
}
