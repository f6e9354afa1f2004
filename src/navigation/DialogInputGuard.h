#pragma once

#include <QObject>

// Drops input aimed below the top dialog of the main navigator: keys,
// shortcuts, presses and the wheel reaching the pages, the drawer or a
// lower dialog while a dialog is open. Popup menus, other windows and the
// navigator's messenger above the dialogs keep theirs.
class DialogInputGuard : public QObject {
    Q_OBJECT
public:
    // Installed once on the application, on the first dialog.
    static void ensureInstalled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
