#pragma once

#include <QWidget>

class QVariantAnimation;

// An arc turning without end in a 16 by 16 box, stroke width 2.
class AppCircularProgress : public QWidget {
    Q_OBJECT
public:
    static constexpr int size = 16;

    explicit AppCircularProgress(QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(size, size); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation *_turn;
};
