#include "controls/TabOrder.h"

#include <QWidget>

QList<QWidget *> TabOrder::stopsIn(const QWidget *part, const QWidget *from) {
    QList<QWidget *> stops;
    for (QWidget *at = from->nextInFocusChain(); at && at != from; at = at->nextInFocusChain())
        if ((at == part || part->isAncestorOf(at)) && (at->focusPolicy() & Qt::TabFocus))
            stops << at;
    return stops;
}

void TabOrder::chain(const QList<QWidget *> &stops) {
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}
