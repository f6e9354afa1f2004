#pragma once

#include <QFrame>
#include <QList>
#include <QMargins>

#include <optional>

class QLabel;
class QPainter;

// The standard dialog body: an optional title, the content and an optional
// row of actions on a rounded surface. It takes its own presses, so a tap
// on it never reaches the frame's outside area.
//
// The surface has the window's colour with a border of the theme's outline
// variant, so that it stands out from whatever lies below in every theme,
// also from a page of the same colour under a dialog opened from it.
class AppDialog : public QFrame {
    Q_OBJECT
public:
    struct Options {
        QWidget *title = nullptr;
        QList<QWidget *> actions;
        bool compact = false;
        std::optional<QMargins> contentPadding;
    };

    AppDialog(QWidget *content, Options options, QWidget *parent = nullptr);
    // The usual case: a title text.
    AppDialog(const QString &title, QWidget *content, QList<QWidget *> actions = {},
              QWidget *parent = nullptr);

    QWidget *content() const { return _content; }

    // Paints a dialog surface of that fill over the whole area.
    static void paintSurface(QPainter &painter, const QRectF &area, qreal radius,
                             const QColor &fill);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *_content;
};
