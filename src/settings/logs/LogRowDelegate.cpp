#include "settings/logs/LogRowDelegate.h"

#include "controls/FocusRing.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"
#include "icons/IconFont.h"
#include "model/TextHelpers.h"
#include "settings/logs/LogFileStream.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include <cmath>
#include <stdexcept>

namespace {

constexpr char32_t warningGlyph = 0xE002;
constexpr char32_t errorGlyph = 0xE000;
constexpr char32_t infoGlyph = 0xE88E;
constexpr int iconSize = 20;
constexpr int padding = 8;
constexpr int gap = 12;

QString shownTime(const QString &timestamp) {
    try {
        return formatDateTime(timestamp);
    } catch (const std::invalid_argument &) {
        return timestamp; // not a time: shown as written
    }
}

// Draws the text in the rectangle, elided at its end, mirrored with the row.
void drawLine(QPainter *painter, const QStyleOptionViewItem &option, QRect area,
              const QString &text, const QFont &font, const QColor &color,
              Qt::Alignment align = Qt::AlignLeading) {
    painter->setFont(font);
    painter->setPen(color);
    const QString elided = QFontMetrics(font).elidedText(text, Qt::ElideRight, area.width());
    const QRect shown = QStyle::visualRect(option.direction, option.rect, area);
    painter->drawText(shown,
                      int(QStyle::visualAlignment(option.direction, align | Qt::AlignVCenter)),
                      elided);
}

} // namespace

LogRowDelegate::LogRowDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

LogRowDelegate::LevelLook LogRowDelegate::look(const QString &level, bool darkTheme) {
    if (level == QLatin1String("WARN"))
        return {warningGlyph, QColor::fromRgba(darkTheme ? 0xFFFFAD33 : 0xFFD3830D)};
    if (level == QLatin1String("ERROR"))
        return {errorGlyph, QColor::fromRgba(darkTheme ? 0xFFFF5449 : 0xFFBA1A1A)};
    if (level == QLatin1String("DEBUG"))
        return {infoGlyph, QColor::fromRgba(0xFF71768B)};
    if (level == QLatin1String("TRACE"))
        return {infoGlyph, QColor::fromRgba(darkTheme ? 0xFFA5AAC1 : 0xFF404659)};
    return {infoGlyph, QColor::fromRgba(darkTheme ? 0xFF5D8BFF : 0xFF1056CF)};
}

QSize LogRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    const int first = QFontMetrics(TextStyles::bodySmall()).height();
    const int second = QFontMetrics(TextStyles::monoSmall()).height();
    // No width of its own: the list gives every row its viewport's width,
    // so that a row laid out at one width never runs past the view at
    // another, its trailing end (and its ring) cut off.
    Q_UNUSED(option);
    return {0, padding + first + 2 + second + padding};
}

void LogRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const {
    const auto *stream = qobject_cast<const LogFileStream *>(index.model());
    if (!stream)
        return;
    const LogRecord &record = stream->record(index.row());
    const ThemeColors colors = ThemeColors::current();
    const LevelLook level = look(record.level, colors.isDarkTheme());
    const QColor text = option.palette.color(QPalette::Text);
    const QFont body = TextStyles::bodySmall();
    const QFont small = TextStyles::monoSmall();
    const int firstHeight = QFontMetrics(body).height();
    const int secondHeight = QFontMetrics(small).height();

    painter->save();
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, option.palette.color(QPalette::AlternateBase));
    const QRect row = option.rect.adjusted(16, padding, -16, -padding);
    const int top = row.top();

    // The level's icon.
    const QRect icon(row.left(), top, iconSize, iconSize);
    painter->setFont(IconFont::font(iconSize));
    painter->setPen(level.color);
    painter->drawText(QStyle::visualRect(option.direction, option.rect, icon), Qt::AlignCenter,
                      IconFont::text(level.glyph));

    // The time above the target, at the far end.
    const QString time = record.isRaw ? QString() : shownTime(record.timestamp);
    const QFontMetrics smallMetrics(small);
    // A few pixels to spare: the advance is rounded, and a time cut by one
    // pixel would lose its seconds to the ellipsis.
    const int endWidth =
        qMin(row.width() / 3, 4 + qMax(smallMetrics.horizontalAdvance(time),
                                       smallMetrics.horizontalAdvance(record.target)));
    const QRect end(row.right() - endWidth + 1, top, endWidth, firstHeight);
    drawLine(painter, option, end, time, small, colors.textSecondary(), Qt::AlignTrailing);
    drawLine(painter, option, end.translated(0, firstHeight + 2),
             record.target, small, colors.textSecondary(), Qt::AlignTrailing);

    // The message line and the details under it.
    const int textLeft = icon.right() + 1 + gap;
    const int textRight = end.left() - gap;
    // A line that was not a log object shows its raw text without a level.
    const QString levelWord = record.isRaw ? QString() : record.level + QLatin1Char(' ');
    // The fractional advance, rounded up: the rounded one can fall short by
    // a fraction of a pixel, and the word would lose its end to an ellipsis.
    const int levelWidth = qMin(
        int(std::ceil(QFontMetricsF(body).horizontalAdvance(levelWord))) + 1, textRight - textLeft);
    const QRect levelArea(textLeft, top, levelWidth, firstHeight);
    if (!levelWord.isEmpty())
        drawLine(painter, option, levelArea, levelWord, body, level.color);
    const QString message = record.isRaw ? record.raw : record.message().value_or(QString());
    if (!message.isEmpty()) {
        const QRect messageArea(levelArea.right() + 1, top,
                                qMax(0, textRight - levelArea.right()), firstHeight);
        drawLine(painter, option, messageArea, message, body, text);
    }
    if (record.hasCustomFields()) {
        const QRect details(textLeft, top + firstHeight + 2, qMax(0, textRight - textLeft),
                            secondHeight);
        drawLine(painter, option, details, record.fieldsAsString(), small, colors.textSecondary());
    }
    painter->restore();
    FocusRing::paintRowRing(painter, option);
}
