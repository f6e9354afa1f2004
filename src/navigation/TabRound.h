#pragma once

#include <QList>

class QWidget;

// Tab (next) or Shift+Tab inside a closed round of controls, such as those of
// an open dialog or drawer: the focus goes from the last of the stops to the
// first and back, and from outside them to the first (or the last).
void focusRound(const QList<QWidget *> &stops, const QWidget *focus, bool next);
