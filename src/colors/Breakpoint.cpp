/*
 * Tests the two ends first and lets the rest be medium: 767.5 is Small, 768 Medium, 1200 Large.
 */
#include "colors/Breakpoint.h"

Breakpoint::Size Breakpoint::forWidth(qreal width) {
    if (isSmall(width))
        return Size::Small;
    return isLarge(width) ? Size::Large : Size::Medium;
}
