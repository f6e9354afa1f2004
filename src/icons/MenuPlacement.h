#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a popup menu opens so that it stays inside its window: at the
// anchor's start edge and below the anchor's top, turned inward where the
// window ends (a menu of a button at the right edge opens to the left of
// the button's end, one near the bottom opens upwards).
class MenuPlacement {
public:
    MenuPlacement() = delete;

    // In global coordinates; `area` is the window's rectangle. Right to
    // left, the menu's right edge starts at the anchor's right edge.
    static QPoint inside(QSize menu, QRect anchor, QRect area, bool rightToLeft);
    // The same inside the window of `context`.
    static QPoint inWindow(QSize menu, QRect anchor, const QWidget *context);
};
