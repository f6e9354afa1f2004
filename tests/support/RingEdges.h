#pragma once

// Whether a focus ring is drawn whole: the ring's colour along each of the
// four sides of where it should stand, as the person sees it.

#include "colors/ThemeColors.h"
#include "controls/FocusRing.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QStringList>
#include <QWidget>

namespace tvmtest {

// The sides ("top", "bottom", "left", "right") of `ring` in `surface` along
// whose middle third no pixel of the ring's colour shows within `depth`
// pixels inside the side; empty when the ring shows all round. The surface
// is grabbed as drawn, its children included.
inline QStringList ringGaps(QWidget *surface, const QRect &ring, int depth = 3) {
    const QColor wanted = ThemeColors::current().focusRingColor();
    const QImage drawn = surface->grab().toImage();
    const auto near = [&wanted](QColor c) {
        return qAbs(c.red() - wanted.red()) + qAbs(c.green() - wanted.green()) +
                   qAbs(c.blue() - wanted.blue()) <=
               60;
    };
    // Each side's samples: along it, then inwards from it.
    const auto shows = [&](bool horizontal, int edge, int inward) {
        const int from =
            horizontal ? ring.left() + ring.width() / 3 : ring.top() + ring.height() / 3;
        const int to =
            horizontal ? ring.right() - ring.width() / 3 : ring.bottom() - ring.height() / 3;
        for (int along = from; along <= to; ++along) {
            bool found = false;
            for (int in = 0; in < depth && !found; ++in) {
                const QPoint at = horizontal ? QPoint(along, edge + in * inward)
                                             : QPoint(edge + in * inward, along);
                found = drawn.rect().contains(at) && near(drawn.pixelColor(at));
            }
            if (!found)
                return false;
        }
        return true;
    };
    QStringList gaps;
    if (!shows(true, ring.top(), 1))
        gaps << QStringLiteral("top");
    if (!shows(true, ring.bottom(), -1))
        gaps << QStringLiteral("bottom");
    if (!shows(false, ring.left(), 1))
        gaps << QStringLiteral("left");
    if (!shows(false, ring.right(), -1))
        gaps << QStringLiteral("right");
    return gaps;
}

// Where a list's row ring stands: inside the row, as far from its sides as
// a control's ring stands from the control, so that a row running to the
// window's edge keeps its ring off that edge.
inline QRect rowRing(const QRect &row) {
    return row.adjusted(FocusRing::margin, 0, -FocusRing::margin, 0);
}

} // namespace tvmtest
