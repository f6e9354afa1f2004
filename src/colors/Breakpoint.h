#pragma once

#include <QtGlobal>

// The two widths, in logical pixels, at which the layout changes: below 768
// the navigation drawer is modal; from 1200 a secret stands beside its list.
class Breakpoint {
public:
    enum class Size { Small, Medium, Large };

    static constexpr qreal mediumWidth = 768;
    static constexpr qreal largeWidth = 1200;

    static Size forWidth(qreal width);
    static bool isSmall(qreal width) { return width < mediumWidth; }
    static bool isMedium(qreal width) { return width >= mediumWidth && width < largeWidth; }
    static bool isLarge(qreal width) { return width >= largeWidth; }
};
