#include "shell/DashboardLayout.h"

#include "colors/Breakpoint.h"
#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "navigation/OverlayLayer.h"
#include "navigation/RootNavigator.h"
#include "shell/AppDrawer.h"
#include "shell/BodyWrapper.h"
#include "shell/ModalDrawer.h"

#include <QEvent>
#include <QVBoxLayout>

DashboardLayout::DashboardLayout(QWidget *child, Options options, QWidget *parent)
    : QWidget(parent), _floating(options.floatingButton) {
    setObjectName(QStringLiteral("dashboard"));
    _body = new BodyWrapper(child,
                            {.appBar = options.appBar,
                             .bodyScrollsItself = options.bodyScrollsItself,
                             .showAppBar = true,
                             .showBack = options.showBack,
                             .onBack = std::move(options.onBack),
                             .title = options.title},
                            this);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(_body);
    if (_floating) {
        _floating->setParent(this);
        _floating->raise();
    }
}

DashboardLayout::~DashboardLayout() {
    // The drawer lives on the root's layer, not inside the page.
    if (_drawer)
        _drawer->close();
}

std::shared_ptr<PageStorageBucket> DashboardLayout::pageBucket(const QWidget *widget) {
    for (const QWidget *at = widget; at; at = at->parentWidget()) {
        if (qobject_cast<const DashboardLayout *>(at)) {
            AppModel *model = AppModelScope::of(at);
            return model ? model->accountPageBucket() : nullptr;
        }
    }
    return nullptr;
}

bool DashboardLayout::isSmall() const {
    return Breakpoint::isSmall(window()->width());
}

bool DashboardLayout::hasModalDrawer() const {
    AppModel *model = AppModelScope::of(this);
    return isSmall() && model && model->isSignedIn();
}

void DashboardLayout::openDrawer() {
    RootNavigator *navigator = RootNavigator::main();
    if (!hasModalDrawer() || isDrawerOpen() || !navigator)
        return;
    AppModel *model = AppModelScope::of(this);
    _drawer = new ModalDrawer(new AppDrawer(*model, *model->user(), navigator));
    _drawer->open(navigator->drawerLayer());
}

void DashboardLayout::closeDrawer() {
    if (_drawer)
        _drawer->close();
}

bool DashboardLayout::isDrawerOpen() const {
    RootNavigator *navigator = RootNavigator::main();
    return _drawer && navigator && navigator->drawerLayer()->holds(_drawer);
}

void DashboardLayout::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeFloatingButton();
}

void DashboardLayout::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (_watchedWindow != window()) {
        if (_watchedWindow)
            _watchedWindow->removeEventFilter(this);
        _watchedWindow = window();
        _watchedWindow->installEventFilter(this);
    }
    placeFloatingButton();
    followWidth();
}

bool DashboardLayout::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _watchedWindow && event->type() == QEvent::Resize)
        followWidth();
    return QWidget::eventFilter(watched, event);
}

void DashboardLayout::followWidth() {
    // Grown past the breakpoint the drawer docks; the modal one goes.
    if (!hasModalDrawer())
        closeDrawer();
}

void DashboardLayout::placeFloatingButton() {
    if (!_floating)
        return;
    const QSize size = _floating->sizeHint();
    const int x = layoutDirection() == Qt::RightToLeft ? floatingMargin
                                                       : width() - size.width() - floatingMargin;
    _floating->setGeometry(x, height() - size.height() - floatingMargin, size.width(),
                           size.height());
    _floating->raise();
}
