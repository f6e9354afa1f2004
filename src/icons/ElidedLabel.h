#pragma once

#include <QWidget>

// One line of text that shortens itself with an ellipsis (or is clipped, with
// Qt::ElideNone) when it gets less room than it needs.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString &text);

    Qt::TextElideMode elideMode() const { return _elideMode; }
    void setElideMode(Qt::TextElideMode mode);

    // A value such as an address or a name, not a text of the page: it
    // reads in its own direction (a Latin address in a right-to-left page
    // keeps its trailing "/" at its end) while standing at the page's
    // leading edge.
    void setOwnDirection(bool own);

    // The text as it is drawn at the current width.
    QString displayedText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString _text;
    Qt::TextElideMode _elideMode = Qt::ElideRight;
    bool _ownDirection = false;
};
