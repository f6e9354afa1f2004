#pragma once

#include "controls/CustomRoundedRectangleBorder.h"

#include <QWidget>

// The frame over a drop zone while files are dragged over it: 2 px of blue
// with square top corners and rounded bottom ones. It never takes the mouse.
class FileDropFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb color = 0xFF3970E9;
    static constexpr qreal width = 2;
    static constexpr qreal bottomRadius = 10;

    explicit FileDropFrame(QWidget *parent = nullptr);

    static CustomRoundedRectangleBorder border();

protected:
    void paintEvent(QPaintEvent *event) override;
};
