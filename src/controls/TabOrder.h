#pragma once

#include <QList>

class QWidget;

// Keeping Tab in a page's reading order. A widget built after the others
// joins the end of the window's focus chain, so content rebuilt in place
// would otherwise be reached last.
namespace TabOrder {

// The controls Tab stops at in `part` (`part` itself included), in the
// order of the window's focus chain walked from `from` round to it.
QList<QWidget *> stopsIn(const QWidget *part, const QWidget *from);

// Makes Tab go through the controls in the order given.
void chain(const QList<QWidget *> &stops);

} // namespace TabOrder
