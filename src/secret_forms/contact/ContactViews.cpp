/*
 * Holds one pair of process-wide callbacks and forwards row building and avatar painting to them,
 * with a plain label standing in while no row callback is set.
 */
#include "secret_forms/contact/ContactViews.h"

#include <QLabel>

namespace {
// A function-local static is built on first use, so install() works even when called while other
// static objects are still being initialised.
ContactViews::RowFactory &rowFactory() {
    static ContactViews::RowFactory factory;
    return factory;
}
ContactViews::AvatarPainter &avatarPainter() {
    static ContactViews::AvatarPainter painter;
    return painter;
}
} // namespace

void ContactViews::install(RowFactory row, AvatarPainter avatar) {
    rowFactory() = std::move(row);
    avatarPainter() = std::move(avatar);
}

QWidget *ContactViews::row(User &user, const Summary &folder, const Document &document,
                           TapAction onTap) {
    if (rowFactory())
        return rowFactory()(user, folder, document, std::move(onTap));
    auto *label = new QLabel(document.meta.label);
    label->setObjectName(QStringLiteral("contact:row"));
    // Plain text stops a contact name that contains markup from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void ContactViews::paintAvatar(QPainter *painter, const QRect &box, bool selected,
                               const QString &name, const QPalette &palette) {
    if (avatarPainter())
        avatarPainter()(painter, box, selected, name, palette);
}
