#pragma once

#include "router/ShellView.h"

class QWidget;

// The frame of every signed-in page: the drawer docked at the start edge
// from a window 768 wide, and the active branch beside it inside the
// inactivity monitor and the barrier that closes context menus.
// Control keys: "account:drawer", "account:content".
class AccountShell : public ShellView {
    Q_OBJECT
public:
    static constexpr int dockedFrom = 768;
    static constexpr int drawerWidth = 304;

    explicit AccountShell(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeDrawer();

    QWidget *_drawer;
};

// The drawer docked beside the account's pages. This is the one place the
// shell takes its drawer from.
QWidget *buildDockedDrawer(QWidget *parent);
