/*
 * Sizes and paints the rows by the type the model reports under TypeRole. A contact is drawn from
 * the document pointer that the model hands over, while a header goes through paintHeader, which
 * is static and needs no row, so the same code can draw a header anywhere in a view. Painting also
 * drives the photos: a contact's photo is requested first, then whatever the store holds at that
 * moment is drawn.
 */
#include "vault/contacts/ContactListDelegate.h"

#include "controls/FocusRing.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"
#include "model/TextHelpers.h"
#include "model/user/MemoryDocument.h"
#include "vault/contacts/ContactAvatar.h"
#include "vault/contacts/ContactAvatarStore.h"
#include "vault/contacts/ContactListModel.h"
#include "vault/lists/SecretDetailLayout.h"

#include <QPainter>
#include <QStyle>

ContactListDelegate::ContactListDelegate(ContactAvatarStore *avatars, FolderOf folderOf,
                                         QObject *parent)
    : QStyledItemDelegate(parent), _avatars(avatars), _folderOf(std::move(folderOf)) {}

QSize ContactListDelegate::sizeHint(const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const {
    // An option without a laid-out rect still gets a width of 1, so the hint is not empty.
    const int width = option.rect.width() > 0 ? option.rect.width() : 1;
    switch (ContactListModel::RowType(index.data(ContactListModel::TypeRole).toInt())) {
    case ContactListModel::RowType::bar:
        return {width, barHeight};
    case ContactListModel::RowType::header:
        return {width, headerHeight};
    case ContactListModel::RowType::contact:
        // Two paddings of 8 and an avatar of 2 * 24 make 64.
        return {width, rowHeight()};
    }
    return {width, 0};
}

void ContactListDelegate::paintHeader(QPainter *painter, const QRect &rect, const QString &key,
                                      Qt::LayoutDirection direction, const QPalette &palette) {
    painter->save();
    painter->fillRect(rect, ThemeColors::current().surface1());
    // Laid out for left-to-right and mirrored below: in a right-to-left rect from 0 to 399 the box
    // at 16 to 63 moves to 336 to 383.
    const QRect box(rect.left() + rowPaddingH, rect.top(), headerBoxWidth, rect.height());
    painter->setFont(TextStyles::titleMedium());
    painter->setPen(palette.color(QPalette::Text));
    painter->drawText(QStyle::visualRect(direction, rect, box), Qt::AlignCenter, key);
    painter->restore();
}

void ContactListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const {
    // An index without data reads as 0, the value of RowType::bar, so nothing is painted for it.
    const auto type = ContactListModel::RowType(index.data(ContactListModel::TypeRole).toInt());
    if (type == ContactListModel::RowType::bar)
        return;
    if (type == ContactListModel::RowType::header) {
        paintHeader(painter, option.rect, index.data(Qt::DisplayRole).toString(), option.direction,
                    option.palette);
        return;
    }
    // The pointer is borrowed from the model, and the cast must name the type the model put in.
    const auto *row = static_cast<const MemoryDocument *>(
        index.data(ContactListModel::DocumentRole).value<const void *>());
    if (!row)
        return;
    const Document &document = row->document();
    painter->save();
    const QRect all = option.rect;
    // Filled first, so that the ring, the avatar and the name lie on top of it.
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(all, ThemeColors::current().focusColor());
    // The current row of the focused list: the keyboard's place.
    FocusRing::paintRowRing(painter, option);
    const auto visual = [&](const QRect &logical) {
        return QStyle::visualRect(option.direction, all, logical);
    };
    const QRect avatar(all.left() + rowPaddingH, all.top() + rowPaddingV, 2 * avatarRadius,
                       2 * avatarRadius);
    // Without a folder no photo is requested, but one the store already holds is still drawn.
    const std::optional<Summary> folder = _folderOf ? _folderOf(document.folderId) : std::nullopt;
    if (folder && _avatars)
        _avatars->request(*folder, document.secretId);
    const QImage *photo = _avatars ? _avatars->photo(document.secretId) : nullptr;
    ContactAvatar::paint(painter, visual(avatar), photo, false,
                         toInitialString(document.meta.label), option.palette);
    // right() is the last pixel inside, hence the + 1. In a row from 0 to 399 the avatar covers 16
    // to 63 and the name 80 to 383, which is 304 wide; a row too narrow for it gives 0 instead of
    // a negative width.
    const int textLeft = avatar.right() + 1 + rowPaddingH;
    const QRect name(textLeft, all.top(), std::max(0, all.right() - rowPaddingH - textLeft + 1),
                     all.height());
    // One font both measures the elision and draws, so the shortened name fits its rect.
    const QFont font = TextStyles::bodyMedium();
    painter->setFont(font);
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    // A name runs in its own direction, placed at the start of the row.
    painter->drawText(
        visual(name),
        Qt::AlignVCenter | SecretDetailLayout::ownDirection(document.meta.label) |
            QStyle::visualAlignment(option.direction, Qt::AlignLeft),
        QFontMetrics(font).elidedText(document.meta.label, Qt::ElideRight, name.width()));
    painter->restore();
}
