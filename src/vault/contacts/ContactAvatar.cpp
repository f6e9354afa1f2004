/*
 * Draws a contact's avatar and fetches its photo in the background. The first show event queues
 * load, which awaits the bytes, decodes them and asks for a repaint; until then paint falls back
 * to the tick or the initials. paint and decode are static and use no widget state, so they also
 * serve code that has no avatar widget.
 */
#include "vault/contacts/ContactAvatar.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"
#include "ffi/api/user/AccountUser.h"
#include "icons/IconFont.h"
#include "model/Detached.h"
#include "model/user/User.h"

#include <QCoro/QCoroFuture>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

ContactAvatar::ContactAvatar(User *user, Summary folder, QUuid secretId, QString initials,
                             int radius, bool selected, bool loadAvatar, QWidget *parent)
    : QWidget(parent), _user(user), _folder(std::move(folder)), _secretId(secretId),
      _initials(std::move(initials)), _radius(radius), _selected(selected),
      _loadAvatar(loadAvatar) {
    setObjectName(QStringLiteral("contact:avatar"));
    setFixedSize(2 * radius, 2 * radius);
}

// The image format is detected from the bytes themselves.
std::optional<QImage> ContactAvatar::decode(const QByteArray &bytes) {
    if (bytes.isEmpty())
        return std::nullopt;
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return std::nullopt;
    return image;
}

// A photo takes precedence over the tick, and the tick over the initials. The painter's state is
// saved and restored, so the clip, font and pen set here do not leak into whatever a shared
// painter draws next.
void ContactAvatar::paint(QPainter *painter, const QRect &box, const QImage *photo, bool selected,
                          const QString &initials, const QPalette &palette) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    QPainterPath circle;
    circle.addEllipse(QRectF(box));
    painter->fillPath(circle, ThemeColors::current().surface3());
    if (photo && !photo->isNull()) {
        // Fitted inside the circle, centred.
        const QSize fitted = photo->size().scaled(box.size(), Qt::KeepAspectRatio);
        // In a 48 by 48 box a 200 by 100 photo is scaled to 48 by 24 and starts 12 pixels down,
        // with the surface colour above and below it.
        const QRect target(box.left() + (box.width() - fitted.width()) / 2,
                           box.top() + (box.height() - fitted.height()) / 2, fitted.width(),
                           fitted.height());
        // A square photo fills the whole box, so the clip cuts its corners to the circle.
        painter->setClipPath(circle);
        painter->drawImage(target, *photo);
    } else if (selected) {
        painter->setFont(IconFont::font(box.height() / 2));
        painter->setPen(palette.color(QPalette::Text));
        const char32_t tick = tickGlyph;
        painter->drawText(box, Qt::AlignCenter, QString::fromUcs4(&tick, 1));
    } else {
        painter->setFont(TextStyles::bodySmall());
        painter->setPen(palette.color(QPalette::Text));
        painter->drawText(box, Qt::AlignCenter, initials);
    }
    painter->restore();
}

void ContactAvatar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    paint(&painter, rect(), _photo ? &*_photo : nullptr, _selected, _initials, palette());
}

void ContactAvatar::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (_asked || !_loadAvatar)
        return;
    // Set before the request starts, so hiding and showing the avatar again does not ask twice,
    // even after a failure.
    _asked = true;
    // After the first frame, and only while the avatar is still there.
    QPointer<ContactAvatar> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            detached(self->load(), QStringLiteral("load a contact avatar"));
    });
}

QCoro::Task<void> ContactAvatar::load() {
    // The widget may be destroyed while the coroutine is suspended, so no member may be touched
    // after the co_await until this pointer has been checked.
    QPointer<ContactAvatar> self(this);
    if (!_user)
        co_return;
    std::optional<QByteArray> bytes;
    try {
        QFuture<std::optional<QByteArray>> future = _user->account().loadAvatar(_folder, _secretId);
        bytes = co_await future;
    } catch (...) {
        co_return; // the initials stay
    }
    if (!self || !bytes)
        co_return;
    _photo = decode(*bytes);
    if (_photo) {
        update();
        emit photoLoaded();
    }
}
