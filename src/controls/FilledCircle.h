#pragma once

#include <QColor>
#include <QWidget>

// An 8 by 8 dot (the unread mark of messages).
class FilledCircle : public QWidget {
    Q_OBJECT
public:
    explicit FilledCircle(const QColor &color, QWidget *parent = nullptr);

    QColor color() const { return _color; }
    // Repaints only when the colour value changes.
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _color;
};
