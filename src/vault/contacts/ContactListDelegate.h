#pragma once

#include "ffi/api/types/Summary.h"

#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class ContactAvatarStore;

// Paints the address book's rows: a section's letter header on surface-1,
// centred in a 48-wide box at the start, and a contact as its avatar and
// its name on one line in the secondary text colour. Painting a contact asks
// the avatar store for its photo (once per contact).
class ContactListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The folder of a contact's document; none for a folder the account lacks.
    using FolderOf = std::function<std::optional<Summary>(const QUuid &)>;

    static constexpr int barHeight = 48;
    static constexpr int headerHeight = 40;
    static constexpr int headerBoxWidth = 48;
    static constexpr int rowPaddingH = 16;
    static constexpr int rowPaddingV = 8;
    static constexpr int avatarRadius = 24;

    ContactListDelegate(ContactAvatarStore *avatars, FolderOf folderOf, QObject *parent = nullptr);

    static int rowHeight() { return 2 * rowPaddingV + 2 * avatarRadius; }
    // Paints a header in the rect (also the pinned one).
    static void paintHeader(QPainter *painter, const QRect &rect, const QString &key,
                            Qt::LayoutDirection direction, const QPalette &palette);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    ContactAvatarStore *_avatars;
    FolderOf _folderOf;
};
