/*
 * Finds the closest enclosing widget of a given class, and swaps the single child that such a
 * widget shows.
 */
#pragma once

#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

// Shared by the scope widgets: the parent-chain walk and the one-child layout.
namespace scope_lookup {

// The search starts at the widget itself, so a scope finds itself; a null widget gives null.
template <typename Scope> const Scope *nearest(const QWidget *widget) {
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (const auto *scope = qobject_cast<const Scope *>(w))
            return scope;
    }
    return nullptr;
}

inline void setOnlyChild(QWidget *scope, QWidget *child) {
    QLayout *layout = scope->layout();
    if (!layout) {
        layout = new QVBoxLayout(scope);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    // takeAt hands over the item but deleting it leaves its widget alive, hence deleteLater. The
    // new child must not be the current one, which is scheduled for deletion here.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *old = item->widget())
            old->deleteLater();
        delete item;
    }
    if (child)
        layout->addWidget(child);
}

} // namespace scope_lookup
