#include "shell/DrawerDelegate.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"
#include "controls/RevealIcon.h"
#include "controls/SyncRotatingIcon.h"
#include "icons/FolderIcon.h"
#include "icons/IconFont.h"
#include "icons/SecretIcon.h"
#include "shell/DrawerModel.h"
#include "vault/lists/SecretDetailLayout.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int radius = 24;
constexpr int iconSize = 20;
constexpr int leadingWidth = 40;
constexpr int sidePadding = 16;
constexpr int footerGap = 16;
constexpr int footerMargin = 24;

QFont labelLarge() {
    QFont font = TextStyles::bodyMedium();
    font.setPixelSize(14);
    font.setWeight(QFont::Medium);
    return font;
}

QFont countFont() {
    QFont font = TextStyles::bodySmall();
    font.setFamilies(QStringList{QStringLiteral("Consolas")} + TextStyles::monospaceFamilies());
    font.setStyleHint(QFont::Monospace);
    return font;
}

QPixmap logo() {
    return QPixmap(ThemeColors::current().resolveThemeAsset());
}

void drawGlyph(QPainter *painter, const QRect &box, char32_t glyph, const QColor &color,
               qreal angle = 0) {
    painter->save();
    painter->setFont(IconFont::font(iconSize));
    painter->setPen(color);
    if (angle != 0) {
        painter->translate(QRectF(box).center());
        painter->rotate(angle);
        painter->translate(-QRectF(box).center());
    }
    painter->drawText(box, Qt::AlignCenter, IconFont::text(glyph));
    painter->restore();
}

// The row's start, where its icon is: a name keeps its own reading
// direction but sits by the icon whatever script it is in (a forced text
// direction would otherwise align a Latin name to the far end of a
// right-to-left row).
Qt::Alignment startOf(Qt::LayoutDirection direction) {
    return Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}

} // namespace

DrawerDelegate::DrawerDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QSize DrawerDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const int width = option.rect.width();
    switch (DrawerRow::Kind(index.data(DrawerModel::KindRole).toInt())) {
    case DrawerRow::Kind::accountName:
        return {width, accountNameHeight};
    case DrawerRow::Kind::header:
        return {width, headerHeight};
    case DrawerRow::Kind::divider:
        return {width, dividerHeight};
    case DrawerRow::Kind::footer: {
        const int text = QFontMetrics(TextStyles::bodyMedium()).height() +
                         QFontMetrics(TextStyles::monoSmall()).height() + 2;
        return {width, footerMargin + logoHeight + footerGap + text + footerMargin};
    }
    case DrawerRow::Kind::tile:
        break;
    }
    return {width, tileHeight};
}

void DrawerDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    const ThemeColors colors = ThemeColors::current();
    switch (DrawerRow::Kind(index.data(DrawerModel::KindRole).toInt())) {
    case DrawerRow::Kind::accountName: {
        painter->setFont(TextStyles::titleMedium());
        painter->setPen(option.palette.color(QPalette::WindowText));
        const QRect text = option.rect.adjusted(sidePadding, 0, -sidePadding, 0);
        const QString name = index.data(Qt::DisplayRole).toString();
        const QString title = painter->fontMetrics().elidedText(name, Qt::ElideRight, text.width());
        painter->drawText(text,
                          Qt::AlignVCenter | startOf(option.direction) | Qt::TextSingleLine |
                              SecretDetailLayout::ownDirection(name),
                          title);
        break;
    }
    case DrawerRow::Kind::divider: {
        const QRect line(option.rect.left(), option.rect.center().y() - 1, option.rect.width(), 2);
        painter->fillRect(line, colors.surface3());
        break;
    }
    case DrawerRow::Kind::footer:
        paintFooter(painter, option, index);
        break;
    case DrawerRow::Kind::header:
        paintTile(painter, option, index, true);
        break;
    case DrawerRow::Kind::tile:
        paintTile(painter, option, index, false);
        break;
    }
    painter->restore();
}

void DrawerDelegate::paintTile(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index, bool header) const {
    const ThemeColors colors = ThemeColors::current();
    const bool rtl = option.direction == Qt::RightToLeft;
    const QRect rect = option.rect;
    const bool selected = !header && index.data(DrawerModel::SelectedRole).toBool();
    const bool hovered = option.state & QStyle::State_MouseOver;
    if (selected || hovered) {
        QPainterPath shape;
        const qreal r = qMin<qreal>(radius, rect.height() / 2.0);
        shape.addRoundedRect(QRectF(rect), r, r);
        painter->fillPath(shape, selected ? colors.surface3() : colors.focusColor());
    }
    if (option.state & QStyle::State_HasFocus) {
        const qreal r = qMin<qreal>(radius, rect.height() / 2.0) - 1;
        painter->setPen(QPen(colors.focusRingColor(), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(rect).adjusted(1, 1, -1, -1), r, r);
    }

    const QColor iconColor = option.palette.color(QPalette::PlaceholderText);
    QRect leading(rect.left() + sidePadding / 2, rect.top(), leadingWidth, rect.height());
    if (rtl)
        leading.moveRight(rect.right() - sidePadding / 2);
    const QRect iconBox(leading.center().x() - iconSize / 2, leading.center().y() - iconSize / 2,
                        iconSize, iconSize);

    if (header) {
        const bool open = index.data(DrawerModel::OpenRole).toBool();
        drawGlyph(painter, iconBox, open ? RevealIcon::openGlyph : RevealIcon::closedGlyph,
                  colors.textSecondary());
    } else {
        const auto *model = qobject_cast<const DrawerModel *>(index.model());
        const DrawerRow &row = model->row(index.row());
        switch (row.leading) {
        case DrawerRow::Leading::glyph:
            drawGlyph(painter, iconBox, row.glyph, iconColor);
            break;
        case DrawerRow::Leading::folder:
            drawGlyph(painter, iconBox, FolderIcon::codePointFor(row.folderFlags, false),
                      iconColor);
            break;
        case DrawerRow::Leading::secret:
            drawGlyph(painter, iconBox, SecretIcon::codePointFor(row.secretTypeId), iconColor);
            break;
        case DrawerRow::Leading::sync:
            drawGlyph(painter, iconBox, SyncRotatingIcon::syncGlyph, iconColor, _syncAngle);
            break;
        case DrawerRow::Leading::none:
            break;
        }
    }

    const QString countText = index.data(DrawerModel::CountTextRole).toString();
    int countWidth = 0;
    if (!countText.isEmpty()) {
        const QFont font = countFont();
        countWidth = QFontMetrics(font).horizontalAdvance(countText);
        QRect box(rect.right() - sidePadding - countWidth, rect.top(), countWidth, rect.height());
        if (rtl)
            box.moveLeft(rect.left() + sidePadding);
        painter->setFont(font);
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        painter->drawText(box, Qt::AlignVCenter | Qt::AlignHCenter, countText);
        countWidth += 8;
    }

    const QFont font = header ? TextStyles::bodySmall() : labelLarge();
    QRect text(leading.right() + 8, rect.top(), 0, rect.height());
    text.setRight(rect.right() - sidePadding - countWidth);
    if (rtl)
        text = QRect(rect.left() + sidePadding + countWidth, rect.top(),
                     leading.left() - 8 - (rect.left() + sidePadding + countWidth), rect.height());
    painter->setFont(font);
    painter->setPen(colors.textSecondary());
    // Names come from the account (folders, tags): always plain, elided text.
    // Each name is cut at its own end, in its own direction: a Latin name in a
    // right-to-left drawer loses its last letters, not its first.
    const QString name = index.data(Qt::DisplayRole).toString();
    const QString title = QFontMetrics(font).elidedText(name, Qt::ElideRight, qMax(0, text.width()));
    painter->setLayoutDirection(option.direction);
    painter->drawText(text,
                      Qt::AlignVCenter | startOf(option.direction) | Qt::TextSingleLine |
                          SecretDetailLayout::ownDirection(name),
                      title);
}

void DrawerDelegate::paintFooter(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const {
    const QRect rect = option.rect;
    int y = rect.top() + footerMargin;
    const QPixmap image = logo();
    if (!image.isNull()) {
        const QPixmap scaled =
            image.scaledToHeight(logoHeight * image.devicePixelRatio(), Qt::SmoothTransformation);
        const QSizeF size = scaled.deviceIndependentSize();
        painter->drawPixmap(QPointF(rect.center().x() - size.width() / 2, y), scaled);
    }
    y += logoHeight + footerGap;
    const QFont nameFont = TextStyles::bodyMedium();
    const int nameHeight = QFontMetrics(nameFont).height();
    painter->setFont(nameFont);
    painter->setPen(option.palette.color(QPalette::WindowText));
    painter->drawText(QRect(rect.left(), y, rect.width(), nameHeight), Qt::AlignCenter,
                      index.data(Qt::DisplayRole).toString());
    y += nameHeight + 2;
    const QFont versionFont = TextStyles::monoSmall();
    painter->setFont(versionFont);
    painter->setPen(
        QColor::fromRgba(ThemeColors::current().isDarkTheme() ? 0xFF71768B : 0xFFA5AAC1));
    painter->drawText(QRect(rect.left(), y, rect.width(), QFontMetrics(versionFont).height()),
                      Qt::AlignCenter, _version);
}
