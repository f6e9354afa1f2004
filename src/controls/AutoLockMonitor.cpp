#include "controls/AutoLockMonitor.h"

#include "controls/AutoLockActivity.h"
#include "icons/ContextMenuController.h"
#include "model/AppModel.h"
#include "model/AutoLock.h"
#include "model/Detached.h"
#include "model/ports/AppNavigator.h"

#include <QVBoxLayout>

AutoLockMonitor::AutoLockMonitor(AppModel &model, AutoLock &lock, QWidget *child, QWidget *parent)
    : QWidget(parent), _model(model), _lock(lock) {
    setObjectName(QStringLiteral("auto-lock-monitor"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) {
        child->setParent(this);
        layout->addWidget(child);
    }
    AutoLockActivity::instance().add(this);
    connect(&lock, &Notifier::changed, this, &AutoLockMonitor::onLockChanged);
}

AutoLockMonitor::~AutoLockMonitor() {
    AutoLockActivity::instance().remove(this);
}

void AutoLockMonitor::onLockChanged() {
    if (!_lock.isRunning() || !_lock.isExpired())
        return;
    // Cleared here at once, so that other monitors find nothing to do.
    _lock.cancel();
    // Every dialog and menu goes, so nothing of the account stays on
    // screen over the signed-out page.
    ContextMenuController::instance().hide();
    if (AppNavigator *navigator = AppNavigator::attached())
        navigator->dismissAllDialogs();
    detached(_model.onAutoLockExpired(), QStringLiteral("sign out after the inactivity lock"));
}
