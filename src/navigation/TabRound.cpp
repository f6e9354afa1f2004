/*
 * Moves the keyboard focus one step round a list of widgets, wrapping at both ends; an empty list
 * leaves the focus alone.
 */
#include "navigation/TabRound.h"

#include <QWidget>

void focusRound(const QList<QWidget *> &stops, const QWidget *focus, bool next) {
    if (stops.isEmpty())
        return;
    const qsizetype at = stops.indexOf(focus);
    // Adding size - 1 steps back without a negative remainder: of 3 stops, 0 goes to (0 + 2) % 3 =
    // 2.
    qsizetype to;
    if (at < 0)
        to = next ? 0 : stops.size() - 1;
    else
        to = (at + (next ? 1 : stops.size() - 1)) % stops.size();
    stops.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}
