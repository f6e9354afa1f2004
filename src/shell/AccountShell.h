#pragma once

#include "navigation/ShellView.h"

#include <QPointer>

class QWidget;

// The frame of every signed-in page, guarded by the signed-in user: the
// drawer docked at the start edge from a window 768 wide, and the active
// branch beside it inside the barrier that closes context menus; both
// inside the inactivity monitor.
// Control keys: "account:drawer", "account:content".
class AccountShell : public ShellView {
    Q_OBJECT
public:
    static constexpr int dockedFrom = 768;

    explicit AccountShell(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeDrawer();

    QPointer<QWidget> _drawer;
};

// The drawer docked beside the account's pages.
QWidget *buildDockedDrawer(QWidget *parent);
