#pragma once

#include <QPointer>

class QMenu;
class QObject;
class QPoint;

// The application's single context-menu controller: at most one context menu
// is shown at a time, and showing one removes any other.
class ContextMenuController {
public:
    static ContextMenuController &instance();

    // Shows `menu` at the global position on behalf of `owner`, after hiding
    // any menu shown before. The menu is deleted once hidden.
    void show(QMenu *menu, const QPoint &globalPos, QObject *owner);

    // Removes any shown context menu.
    void hide();
    // Removes the shown context menu when `owner` showed it.
    void hideFor(const QObject *owner);

    // The menu on screen, or null.
    QMenu *shownMenu() const;
    bool isShownFor(const QObject *owner) const;

private:
    ContextMenuController() = default;

    QPointer<QMenu> _menu;
    QPointer<QObject> _owner;
};
