/*
 * Works out once, in the constructor, where a secret's folder label, time and tag chips go in a
 * given width, then paints from those rectangles. The folder and time rectangles are stored as for
 * left-to-right and mirrored when read, while the chips are stored already mirrored; mixing the
 * two up would flip a part twice or not at all. Texts are measured in the font chosen for each
 * one, the same choice painting makes, and are elided where the room falls short.
 */
#include "vault/lists/SecretDetailLayout.h"

#include "colors/TextStyles.h"
#include "controls/TagChip.h"
#include "icons/AssetImage.h"
#include "model/TextHelpers.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QStyle>

#include <algorithm>
#include <stdexcept>

namespace {
constexpr int chipPaddingH = 4;
constexpr int chipPaddingV = 2;

// A line is never lower than the icon, and grows beyond 16 pixels when the font is taller.
int lineHeight() {
    return std::max(SecretDetailLayout::iconSize,
                    QFontMetrics(SecretDetailLayout::textFont()).height());
}

} // namespace

QFont SecretDetailLayout::textFont() {
    return TextStyles::monoSmall();
}

QFont SecretDetailLayout::textFontFor(const QString &text) {
    return TextStyles::monoSmallFor(text);
}

QString SecretDetailLayout::formatTime(const QString &iso8601) {
    try {
        // A text that can't be read as a time becomes an empty string: paint then skips the clock
        // as well, but the constructor still reserves the line.
        return formatDateTime(iso8601);
    } catch (const std::invalid_argument &) {
        return {};
    }
}

int SecretDetailLayout::ownDirection(const QString &text) {
    return text.isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
}

// Has to agree with the height the constructor reaches without tags. With a 16-pixel line that is
// 16 + 4 + 16 = 36 below a width of 360, and 16 from 360 on.
int SecretDetailLayout::plainHeight(int width) {
    const int line = lineHeight();
    return width < wrapBelow ? line * 2 + lineSpacing : line;
}

SecretDetailLayout::SecretDetailLayout(Content content, int width, Qt::LayoutDirection direction)
    : _content(std::move(content)), _width(std::max(0, width)), _direction(direction) {
    const int line = lineHeight();
    const QFontMetrics metrics(textFont());
    // A little slack: the spaced-out letters measure a pixel or two short.
    const auto itemWidth = [&](const QString &text) {
        // A text 50 pixels wide asks for 16 + 4 + 50 + 4 = 74.
        return iconSize + iconGap + QFontMetrics(textFontFor(text)).horizontalAdvance(text) + 4;
    };
    const bool wrap = _width < wrapBelow;
    int y = 0;
    if (wrap) {
        if (_content.folderName)
            _folder = QRect(0, 0, std::min(_width, itemWidth(*_content.folderName)), line);
        // The second line stays even without a folder, so that rows keep one height.
        _time = QRect(0, line + lineSpacing, std::min(_width, itemWidth(_content.time)), line);
        y = line * 2 + lineSpacing;
    } else {
        int x = 0;
        if (_content.folderName) {
            // The folder label takes at most half, the time what is left.
            const int folderWidth = std::min(_width / 2, itemWidth(*_content.folderName));
            // In a width of 400, a label asking for 250 gets 200; the time then starts at 212 and
            // has at most 188.
            _folder = QRect(0, 0, folderWidth, line);
            x = folderWidth + itemSpacing;
        }
        _time = QRect(x, 0, std::max(0, std::min(_width - x, itemWidth(_content.time))), line);
        y = line;
    }
    // Tags wrap like words.
    if (!_content.tags.isEmpty()) {
        // The height comes from the common font, not from each tag's own, so all chips are equally
        // high. The last 2 leave a pixel for the border above and below.
        const int chipHeight = metrics.height() + 2 * chipPaddingV + 2;
        int x = 0;
        int top = y + lineSpacing;
        for (const QString &tag : std::as_const(_content.tags)) {
            // The same slack as the items above.
            const int w = std::min(_width, QFontMetrics(textFontFor(tag)).horizontalAdvance(tag) +
                                               2 * chipPaddingH + 2 + 4);
            // In a width of 200, a chip of 120 leaves x at 128; one of 90 would end at 218, so it
            // starts the next line.
            if (x > 0 && x + w > _width) {
                x = 0;
                top += chipHeight + lineSpacing;
            }
            // One rectangle is added for each tag, in the same order, because paint pairs them by
            // index.
            _chips.push_back(visual(QRect(x, top, w, chipHeight)));
            x += w + chipSpacing;
        }
        y = top + chipHeight;
    }
    _height = y;
}

QRect SecretDetailLayout::visual(const QRect &logical) const {
    if (logical.isNull())
        return logical;
    // Only the horizontal position mirrors.
    return QStyle::visualRect(_direction, QRect(0, 0, _width, 1), logical);
}

void SecretDetailLayout::paintItem(QPainter *painter, const QRect &area, const QString &image,
                                   const QString &text, const QColor &color, bool underline) const {
    if (area.width() <= 0)
        return;
    // Icon and text are placed as for left-to-right within the area, then mirrored inside it. The
    // caller has already mirrored the area within the whole line, so this second step only puts
    // the icon at the area's other end.
    const QRect icon(area.left(), area.top() + (area.height() - iconSize) / 2, iconSize, iconSize);
    const QRect textArea(area.left() + iconSize + iconGap, area.top(),
                         std::max(0, area.width() - iconSize - iconGap), area.height());
    const QRect base(area.left(), area.top(), area.width(), area.height());
    AssetImage::paint(painter, QStyle::visualRect(_direction, base, icon), image, color, iconSize);
    painter->setPen(color);
    QFont font = textFontFor(text);
    font.setUnderline(underline);
    painter->setFont(font);
    const QFontMetrics metrics(font);
    // Measured in the font that paints, after the underline is set, so the shortened text fits its
    // area.
    const QString shown = metrics.elidedText(text, Qt::ElideRight, textArea.width());
    const int direction =
        _direction == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
    painter->drawText(
        QStyle::visualRect(_direction, base, textArea),
        Qt::AlignVCenter | direction | QStyle::visualAlignment(_direction, Qt::AlignLeft), shown);
}

void SecretDetailLayout::paint(QPainter *painter, const QPoint &origin, const QPalette &palette,
                               bool folderAsLink) const {
    // Keeps the shifted origin, pens, fonts and antialiasing set below from leaking into what the
    // caller paints next.
    painter->save();
    painter->translate(origin);
    const QColor secondary = palette.color(QPalette::PlaceholderText);
    if (_content.folderName)
        paintItem(painter, folderRect(), AssetImage::folder, *_content.folderName,
                  folderAsLink ? palette.color(QPalette::Link) : secondary, folderAsLink);
    if (!_content.time.isEmpty())
        paintItem(painter, timeRect(), AssetImage::clock, _content.time, secondary, false);
    if (!_chips.empty()) {
        const QColor chip = QColor::fromRgba(TagChip::defaultColor);
        for (size_t i = 0; i < _chips.size(); ++i) {
            const QString &tag = _content.tags.at(qsizetype(i));
            const QFont font = textFontFor(tag);
            painter->setFont(font);
            const QFontMetrics metrics(font);
            const QRect r = _chips[i];
            painter->setPen(QPen(chip, 1));
            painter->setBrush(Qt::NoBrush);
            painter->setRenderHint(QPainter::Antialiasing, true);
            // Half a pixel inwards, the 1-pixel border runs along pixel centres: it stays sharp
            // and inside the chip.
            painter->drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
            // Takes off padding and border on both sides. A tag measuring 30 got a chip of 44,
            // which leaves 34 here, so the 4 pixels of slack keep it from being elided needlessly.
            const QRect text = r.adjusted(chipPaddingH + 1, 0, -chipPaddingH - 1, 0);
            painter->drawText(
                text, Qt::AlignCenter,
                metrics.elidedText(tag, Qt::ElideRight, text.width()));
        }
    }
    painter->restore();
}
