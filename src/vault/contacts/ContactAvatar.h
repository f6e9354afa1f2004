#pragma once

#include "ffi/api/types/Summary.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class User;

// A contact's round avatar: its photo fitted in the circle, a tick while
// selected, or else its initials, on the surface-3 colour. With loading on,
// the photo is asked of the core library once, after the first frame;
// no photo, bytes that are no image, or a failure leave the initials.
// Control key: "contact:avatar".
class ContactAvatar : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultRadius = 24;
    static constexpr char32_t tickGlyph = 0xE5CA;

    ContactAvatar(User *user, Summary folder, QUuid secretId, QString initials,
                  int radius = defaultRadius, bool selected = false, bool loadAvatar = true,
                  QWidget *parent = nullptr);

    bool hasPhoto() const { return _photo.has_value(); }
    QString initials() const { return _initials; }

    QSize sizeHint() const override { return {2 * _radius, 2 * _radius}; }

    // Paints an avatar into the circle's box; the list's painter uses it too.
    static void paint(QPainter *painter, const QRect &box, const QImage *photo, bool selected,
                      const QString &initials, const QPalette &palette);
    // The photo of the bytes; none for bytes that do not decode.
    static std::optional<QImage> decode(const QByteArray &bytes);

signals:
    // The photo arrived and is shown.
    void photoLoaded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> load();

    QPointer<User> _user;
    Summary _folder;
    QUuid _secretId;
    QString _initials;
    int _radius;
    bool _selected;
    bool _loadAvatar;
    bool _asked = false;
    std::optional<QImage> _photo;
};
