#pragma once

#include <QColor>

#include <optional>

// How a cell's frame joins the frames of its neighbours. The default is a
// cell in the middle of a group with its frame drawn.
struct CellDecoration {
    // Draw the frame in colour; off leaves every side transparent (still 2 pixels).
    bool border = true;
    // Draw the top side although the cell does not start a group.
    bool topSide = false;
    // Leave the left side transparent while not focused (the right half of a pair).
    bool hideLeftSide = false;
    // Starts a group: top side drawn, top corners rounded.
    bool first = false;
    // Ends a group: bottom corners rounded.
    bool last = false;
    bool squareTopLeft = false;
    bool squareTopRight = false;
    bool squareBottomLeft = false;
    bool squareBottomRight = false;
    // Colour of an unfocused frame; the theme's divider colour when absent.
    std::optional<QColor> frameColor;

    static CellDecoration lone() {
        CellDecoration d;
        d.first = true;
        d.last = true;
        return d;
    }
};
