#pragma once

#include <QWidget>

// Stands around the content of a page: a primary press anywhere on it,
// its child included, removes any open context menu. The press still goes
// where it was going.
class DismissibleBarrier : public QWidget {
    Q_OBJECT
public:
    explicit DismissibleBarrier(QWidget *child, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
