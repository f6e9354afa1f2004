/*
 * Builds the widgets around a dialog's page from the inside out. The page and a messenger layer
 * share one stack, a barrier takes that stack as its content, and the monitor and the key handler
 * are put around it when they apply. The outermost widget then fills the caller's frame, and the
 * caller gets the messenger of the inner layer. Whether an account is signed in is read through
 * the main navigator's model.
 */
#include "dialogs/DialogFrame.h"

#include "controls/AutoLockMonitor.h"
#include "controls/DismissibleBarrier.h"
#include "controls/Messenger.h"
#include "dialogs/KeyAwareDialog.h"
#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "model/preferences/AuthPreferences.h"
#include "navigation/OverlayLayer.h"
#include "navigation/RootNavigator.h"

#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Null without a main navigator, so callers have to test the answer first.
AppModel *mainModel() {
    RootNavigator *navigator = RootNavigator::main();
    return navigator ? AppModelScope::of(navigator) : nullptr;
}

} // namespace

bool DialogFrame::isSignedIn() {
    AppModel *model = mainModel();
    return model && model->isSignedIn();
}

Messenger *DialogFrame::wrap(QWidget *frame, QWidget *page, bool monitored,
                             std::function<void()> onConfirm, std::function<void()> onCancel) {
    // The page and, above it, the dialog's own messenger layer.
    auto *stacked = new QWidget;
    stacked->setAttribute(Qt::WA_NoSystemBackground);
    auto *stack = new QStackedLayout(stacked);
    // Page and layer both stay shown; the default mode would show only the current one of the two.
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(page);
    auto *layer = new OverlayLayer(false, OverlayLayer::Placement::own, stacked);
    layer->setObjectName(QStringLiteral("dialog:messenger-layer"));
    stack->addWidget(layer);
    // A stacked layout puts a widget added later beneath the current one, so without this the
    // layer would lie under the page.
    layer->raise();
    layer->hide();
    Messenger *messenger = Messenger::forLayer(layer);

    QWidget *outer = new DismissibleBarrier(stacked);
    AppModel *model = mainModel();
    // Decided once, while the dialog is built: signing in later adds no monitor to a dialog
    // already open.
    if (monitored && model && model->isSignedIn())
        outer = new AutoLockMonitor(*model, model->authPreferences().autoLock(), outer);
    if (onConfirm || onCancel)
        outer = new KeyAwareDialog(outer, std::move(onConfirm), std::move(onCancel));

    // The frame must not have a layout yet, since a widget takes only one.
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(outer);
    return messenger;
}
