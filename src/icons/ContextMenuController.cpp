/*
 * Keeps track of the open context menu and the object that asked for it. Both pointers are
 * guarded, so either one reads as null once its object is deleted elsewhere.
 */
#include "icons/ContextMenuController.h"

#include "icons/MenuPlacement.h"

#include <QMenu>

ContextMenuController &ContextMenuController::instance() {
    static ContextMenuController controller;
    return controller;
}

void ContextMenuController::show(QMenu *menu, const QPoint &globalPos, QObject *owner) {
    hide();
    _menu = menu;
    _owner = owner;
    // Deletion waits for the event loop, so an action triggered as the menu closes can still run.
    QObject::connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    QWidget *context = menu->parentWidget();
    menu->popup(
        context ? MenuPlacement::inWindow(menu->sizeHint(), QRect(globalPos, QSize(0, 0)), context)
                : globalPos);
}

void ContextMenuController::hide() {
    // The members are cleared first, so code run by the hiding already finds no menu.
    QMenu *menu = _menu;
    _menu = nullptr;
    _owner = nullptr;
    if (menu)
        menu->hide();
}

void ContextMenuController::hideFor(const QObject *owner) {
    if (isShownFor(owner))
        hide();
}

QMenu *ContextMenuController::shownMenu() const {
    return _menu && _menu->isVisible() ? _menu.data() : nullptr;
}

bool ContextMenuController::isShownFor(const QObject *owner) const {
    // A null owner never matches, although _owner is null when nothing is shown.
    return owner && _owner == owner && shownMenu();
}
