#pragma once

#include "ffi/api/types/Document.h"
#include "ffi/api/types/Summary.h"

#include <QPalette>
#include <QRect>

#include <functional>

class QPainter;
class QWidget;
class User;

// The contact row and avatar of vault browsing, which the members of a
// group show; vault browsing installs them (it lies above the forms). Until
// then a row is the contact's name and an avatar is not drawn.
class ContactViews {
public:
    using TapAction = std::function<void(const Document &)>;
    using RowFactory = std::function<QWidget *(User &user, const Summary &folder,
                                               const Document &document, TapAction onTap)>;
    // Paints the avatar of the named contact: its initials, or a tick when selected.
    using AvatarPainter = std::function<void(QPainter *painter, const QRect &box, bool selected,
                                             const QString &name, const QPalette &palette)>;

    static void install(RowFactory row, AvatarPainter avatar);

    static QWidget *row(User &user, const Summary &folder, const Document &document,
                        TapAction onTap);
    static void paintAvatar(QPainter *painter, const QRect &box, bool selected, const QString &name,
                            const QPalette &palette);
};
