#pragma once

#include <QList>

class QWidget;

// Keeping Tab in a page's reading order. A widget built after the others
// joins the end of the window's focus chain, so content rebuilt in place
// would otherwise be reached last.
namespace TabOrder {

// The controls Tab stops at in `part`, in the order of the window's focus
// chain walked from `from` round to it (`part` itself included unless it is
// `from`).
QList<QWidget *> stopsIn(const QWidget *part, const QWidget *from);

// Makes Tab go through the controls in the order given.
void chain(const QList<QWidget *> &stops);

// Puts a part built after its neighbours (rows that came with an answer,
// chips, a rebuilt section) in Tab order where it stands in the window's
// layouts: right after the control laid out before it. Within the part, Tab
// keeps the order the part was built in; a part may be one control. Call it
// once the part is in its layout.
void placeInLayoutOrder(QWidget *part);

} // namespace TabOrder
