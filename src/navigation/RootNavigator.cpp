/*
 * Stacks the router's pages and three overlay layers in one widget and keeps the pages in step
 * with the router. Each stateChanged runs showState(), which hands the state to the view and then
 * announces the page. Dialogs and the drawer live on their own layers, so closing them leaves the
 * router's state alone.
 */
#include "navigation/RootNavigator.h"

#include "navigation/OverlayLayer.h"
#include "navigation/Router.h"
#include "navigation/RouterView.h"

#include <QApplication>
#include <QFileDialog>
#include <QStackedLayout>

namespace {
// A QPointer clears itself when its navigator is destroyed. If a new navigator is built before the
// old one goes, it already points to the new one and stays set.
QPointer<RootNavigator> mainNavigator;
}

RootNavigator::RootNavigator(Router &router, const ScreenFactories &factories, QWidget *parent)
    : QWidget(parent), _router(router) {
    setObjectName(QStringLiteral("root:navigator"));
    auto *stack = new QStackedLayout(this);
    // Keeps all layers visible together; the default mode would show the current one alone.
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->setContentsMargins(0, 0, 0, 0);
    _view = new RouterView(factories, this);
    _view->setObjectName(QStringLiteral("root:pages"));
    _drawer = new OverlayLayer(true, OverlayLayer::Placement::start, this);
    _drawer->setObjectName(QStringLiteral("root:drawer-layer"));
    _dialogs = new OverlayLayer(true, OverlayLayer::Placement::fill, this);
    _dialogs->setObjectName(QStringLiteral("root:dialog-layer"));
    _messenger = new OverlayLayer(false, OverlayLayer::Placement::own, this);
    _messenger->setObjectName(QStringLiteral("root:messenger-layer"));
    for (QWidget *layer : {static_cast<QWidget *>(_view), static_cast<QWidget *>(_drawer),
                           static_cast<QWidget *>(_dialogs), static_cast<QWidget *>(_messenger)})
        stack->addWidget(layer);
    // The layout lowers every widget added after the first; the layers go
    // back above the pages in their order.
    _drawer->raise();
    _dialogs->raise();
    _messenger->raise();
    _drawer->hide();
    _dialogs->hide();
    _messenger->hide();

    mainNavigator = this;
    connect(&_router, &Router::stateChanged, this, &RootNavigator::showState);
    // A router that already has a state may send no signal, so the state is shown directly. This
    // happens inside the constructor, before a caller can connect to pageShown or firstPageShown;
    // hasShownPage() tells it afterwards.
    if (_router.hasState())
        showState();
    else
        _router.start();
}

RootNavigator::~RootNavigator() = default;

RootNavigator *RootNavigator::main() {
    return mainNavigator;
}

void RootNavigator::showState() {
    _view->present(_router.state());
    const bool first = !_shownPage;
    _shownPage = true;
    emit pageShown();
    if (first)
        emit firstPageShown();
}

bool RootNavigator::canPop() const {
    return _dialogs->count() > 0;
}

bool RootNavigator::pop(const std::any &result) {
    return _dialogs->pop(result);
}

void RootNavigator::dismissAllDialogs() {
    // Popup menus first: they sit above everything else.
    for (int left = 16; left > 0; --left) {
        // The limit of 16 rounds ends the loop even when a popup refuses to close.
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->close();
    }
    _dialogs->popAll();
    // A file chooser opened over the window closes too, the newest first.
    const QList<QFileDialog *> windows = window()->findChildren<QFileDialog *>();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if ((*it)->isVisible())
            (*it)->reject();
    }
}

void RootNavigator::closeDrawer() {
    _drawer->popAll();
}
