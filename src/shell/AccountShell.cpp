#include "shell/AccountShell.h"

#include "controls/AutoLockMonitor.h"
#include "controls/DismissibleBarrier.h"
#include "controls/UserGuard.h"
#include "model/AppModel.h"
#include "model/AutoLock.h"
#include "model/user/Authenticated.h"
#include "navigation/AppContext.h"
#include "navigation/KeyedSlot.h"
#include "shell/AppDrawer.h"

#include <QLayout>
#include <QHBoxLayout>
#include <QResizeEvent>

QWidget *buildDockedDrawer(QWidget *parent) {
    return new AppDrawer(parent);
}

AccountShell::AccountShell(QWidget *parent) : ShellView(parent) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    AppModel &model = AppContext::model();
    // The drawer and the branch exist only while an account is signed in;
    // the branch's navigator belongs to the shell, so it moves in and out.
    auto *guard = new UserGuard(
        model.authenticated(),
        [this, &model](QWidget *scope) {
            // Around the drawer too: activity anywhere in the window counts.
            // Made first, inside the scope, so that the drawer finds its user.
            auto *monitor = new AutoLockMonitor(model, AutoLock::instance(), nullptr, scope);
            auto *row = new QWidget(monitor);
            monitor->layout()->addWidget(row);
            auto *rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            rowLayout->setSpacing(0);
            _drawer = buildDockedDrawer(row);
            _drawer->setObjectName(QStringLiteral("account:drawer"));
            rowLayout->addWidget(_drawer);
            branchArea()->show();
            auto *content = new DismissibleBarrier(branchArea(), row);
            content->setObjectName(QStringLiteral("account:content"));
            rowLayout->addWidget(content, 1);
            placeDrawer();
            return monitor;
        },
        this);
    layout->addWidget(guard);
    connect(&model.authenticated(), &Notifier::changed, this, [this, &model] {
        if (model.authenticated().user())
            return;
        // Signed out: the guard lets its content go; the navigator stays.
        branchArea()->hide();
        branchArea()->setParent(this);
    });
}

void AccountShell::resizeEvent(QResizeEvent *event) {
    ShellView::resizeEvent(event);
    placeDrawer();
}

void AccountShell::placeDrawer() {
    if (_drawer)
        _drawer->setVisible(window()->width() >= dockedFrom);
}
