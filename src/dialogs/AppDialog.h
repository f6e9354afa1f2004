#pragma once

#include <QFrame>
#include <QList>
#include <QMargins>

#include <optional>

class QLabel;

// The standard dialog body: an optional title, the content and an optional
// row of actions on a rounded surface. It takes its own presses, so a tap
// on it never reaches the frame's outside area.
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

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *_content;
};
