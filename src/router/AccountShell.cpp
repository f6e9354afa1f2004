/*
 * Lays out the signed-in frame as a row: a fixed-width drawer, then the branch area, which takes
 * the rest. The constructor places the drawer once and each later resize places it again, so its
 * visibility follows the window.
 */
#include "router/AccountShell.h"

#include "controls/AutoLockMonitor.h"
#include "controls/DismissibleBarrier.h"
#include "model/AutoLock.h"
#include "router/AppContext.h"
#include "router/KeyedSlot.h"
#include "router/PlaceholderScreen.h"

#include <QHBoxLayout>
#include <QResizeEvent>

QWidget *buildDockedDrawer(QWidget *parent) {
    return new PlaceholderScreen(QStringLiteral("AppDrawer"), parent);
}

AccountShell::AccountShell(QWidget *parent) : ShellView(parent) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _drawer = buildDockedDrawer(this);
    _drawer->setObjectName(QStringLiteral("account:drawer"));
    _drawer->setFixedWidth(drawerWidth);
    layout->addWidget(_drawer);
    // The branch area sits inside the monitor and the monitor inside the barrier, so both surround
    // the pages but not the drawer.
    auto *monitor = new AutoLockMonitor(AppContext::model(), AutoLock::instance(), branchArea());
    auto *content = new DismissibleBarrier(monitor, this);
    content->setObjectName(QStringLiteral("account:content"));
    layout->addWidget(content, 1);
    placeDrawer();
}

void AccountShell::resizeEvent(QResizeEvent *event) {
    ShellView::resizeEvent(event);
    placeDrawer();
}

void AccountShell::placeDrawer() {
    // Measures the whole window, not this widget: at 768 the drawer shows, at 767 it hides.
    _drawer->setVisible(window()->width() >= dockedFrom);
}
