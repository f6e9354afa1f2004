#pragma once

#include <QWidget>

// The bar above a log list: its content inside the page margin over a
// 2-pixel rule in the border colour.
class ActionBar : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `content`.
    explicit ActionBar(QWidget *content, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
