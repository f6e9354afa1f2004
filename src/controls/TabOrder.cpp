#include "controls/TabOrder.h"

#include <QLayout>
#include <QScopeGuard>
#include <QWidget>

#include <algorithm>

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

namespace {

// The widgets a layout holds, in its order, those of the layouts inside it
// included.
void laidOut(const QLayout *layout, QList<QWidget *> &widgets) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (!item)
            continue;
        if (QWidget *widget = item->widget())
            widgets << widget;
        else if (const QLayout *inner = item->layout())
            laidOut(inner, widgets);
    }
}

bool isStop(const QWidget *at, const QWidget *window) {
    return (at->focusPolicy() & Qt::TabFocus) && !at->focusProxy() && at->isVisibleTo(window);
}

// The first or the last control Tab stops at in the widget (the widget
// itself, when it is one and holds none), in the order Tab reads it.
QWidget *edgeStopIn(QWidget *widget, bool last) {
    const QWidget *window = widget->window();
    QList<QWidget *> stops;
    for (QWidget *stop : TabOrder::stopsIn(widget, widget))
        if (isStop(stop, window))
            stops << stop;
    if (stops.isEmpty())
        return isStop(widget, window) ? widget : nullptr;
    return last ? stops.last() : stops.first();
}

// The stop nearest the part in the layouts that hold it: the last one of
// the widget laid out right before it (`after` true) or, when the part is
// the first of its layout, the first one of the widget right after it,
// looking in the part's own layout first, then in those holding it.
struct Neighbour {
    QWidget *stop = nullptr;
    bool after = true;
};

Neighbour neighbourOf(QWidget *part) {
    QWidget *child = part;
    for (QWidget *holder = part->parentWidget(); holder;
         child = holder, holder = holder->parentWidget()) {
        if (const QLayout *layout = holder->layout()) {
            QList<QWidget *> widgets;
            laidOut(layout, widgets);
            const qsizetype at = widgets.indexOf(child);
            for (qsizetype i = at - 1; at >= 0 && i >= 0; --i)
                if (QWidget *stop =
                        widgets.at(i)->isHidden() ? nullptr : edgeStopIn(widgets.at(i), true))
                    return {stop, true};
            for (qsizetype i = at + 1; at >= 0 && i < widgets.size(); ++i)
                if (QWidget *stop =
                        widgets.at(i)->isHidden() ? nullptr : edgeStopIn(widgets.at(i), false))
                    return {stop, false};
        }
        if (holder->isWindow())
            break;
    }
    return {};
}

} // namespace

void TabOrder::placeInLayoutOrder(QWidget *part) {
    if (part->isWindow())
        return;
    QList<QWidget *> stops = stopsIn(part, part);
    // A part that is one control (a row) is its own stop.
    if (stops.isEmpty() && (part->focusPolicy() & Qt::TabFocus))
        stops << part;
    if (stops.isEmpty())
        return;
    const Neighbour neighbour = neighbourOf(part);
    QWidget *before = neighbour.after ? neighbour.stop : nullptr;
    // Before a stop: right after the widget that leads to it in the chain,
    // whatever it is, so that the part keeps the place of the stop in the
    // page's order. Qt moves controls only after one that takes the focus
    // on Tab and is no compound control: a widget that is neither lends
    // its focus policy for the move.
    for (QWidget *at = neighbour.stop && !neighbour.after ? neighbour.stop->previousInFocusChain()
                                                          : nullptr;
         at && at != neighbour.stop; at = at->previousInFocusChain()) {
        const QList<QWidget *> children = at->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        const bool leadsInside =
            std::any_of(children.begin(), children.end(),
                        [at](const QWidget *c) { return c->focusProxy() == at; });
        if (at->isWindow() || at == part || part->isAncestorOf(at) || at->focusProxy() ||
            leadsInside)
            continue;
        before = at;
        break;
    }
    if (!before)
        return;
    const Qt::FocusPolicy beforePolicy = before->focusPolicy();
    if (!(beforePolicy & Qt::TabFocus))
        before->setFocusPolicy(Qt::TabFocus);
    const auto restore =
        qScopeGuard([before, beforePolicy] { before->setFocusPolicy(beforePolicy); });
    if (stops.first() == part) {
        QWidget::setTabOrder(before, part);
        return;
    }
    // Qt moves a compound control (one whose focus goes to a control inside
    // it) together with the controls inside it that follow it: the part,
    // made such a control for the move, goes whole, in the order it was
    // built, and no control of it is left behind where it was.
    const Qt::FocusPolicy policy = part->focusPolicy();
    QWidget *proxy = part->focusProxy();
    part->setFocusPolicy(Qt::TabFocus);
    part->setFocusProxy(stops.first());
    QWidget::setTabOrder(before, part);
    part->setFocusProxy(proxy);
    part->setFocusPolicy(policy);
}
