/*
 * Scales and blends border sides, returning new values whose width is kept from going negative.
 */
#include "controls/BorderSide.h"

#include <algorithm>

BorderSide BorderSide::scaled(qreal t) const {
    return {color, std::max<qreal>(0, width * t)};
}

BorderSide BorderSide::lerp(const BorderSide &a, const BorderSide &b, qreal t) {
    auto mix = [t](qreal x, qreal y) { return x + (y - x) * t; };
    // Rounded, then clamped, because t outside 0 to 1 can overshoot: 200 to 250 at t = 2 gives
    // 300, held at 255.
    auto channel = [&mix](int x, int y) { return qBound(0, qRound(mix(x, y)), 255); };
    const QColor color(
        channel(a.color.red(), b.color.red()), channel(a.color.green(), b.color.green()),
        channel(a.color.blue(), b.color.blue()), channel(a.color.alpha(), b.color.alpha()));
    return {color, std::max<qreal>(0, mix(a.width, b.width))};
}
