#include "shell/DashboardLayout.h"

#include "colors/Breakpoint.h"
#include "forms/EditExit.h"
#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "model/Detached.h"
#include "navigation/OverlayLayer.h"
#include "navigation/RootNavigator.h"
#include "shell/AppDrawer.h"
#include "shell/BodyWrapper.h"
#include "shell/ModalDrawer.h"
#include "shell/SplitListShellView.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>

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

QList<QWidget *> DashboardLayout::tabStops() const {
    // Content built after the bar or the floating button (a list rebuilt
    // for its results, the columns another dashboard handed over) joins the
    // end of the window's focus chain; Tab follows the page instead.
    QWidget *bar = _body->appBar();
    const auto inside = [](const QWidget *part, const QWidget *at) {
        return part && (at == part || part->isAncestorOf(at));
    };
    const auto inDetail = [](const QWidget *w) {
        for (const QWidget *at = w->parentWidget(); at; at = at->parentWidget())
            if (const auto *split = qobject_cast<const SplitListShellView *>(at))
                return split->detailArea() && split->detailArea()->isAncestorOf(w);
        return false;
    };
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Where a stop reads: first the bar, one row, its controls in the order
    // they stand from the start edge (the right one in right-to-left); then
    // the content, where beside a list the list's column reads before the
    // secret in the other one; the floating button last. Stops in the same
    // place keep their chain order.
    const auto place = [&](const QWidget *at) -> std::pair<int, int> {
        if (inside(bar, at)) {
            const int x = at->mapTo(this, at->rect().center()).x();
            return {0, rtl ? -x : x};
        }
        if (inside(_floating, at))
            return {2, 0};
        return {1, inDetail(at) ? 1 : 0};
    };
    QList<std::pair<std::pair<int, int>, QWidget *>> placed;
    for (QWidget *at = nextInFocusChain(); at && at != this; at = at->nextInFocusChain()) {
        // A control that hands its focus to another is no stop of its own.
        if (!(at->focusPolicy() & Qt::TabFocus) || at->focusProxy() || !isAncestorOf(at) ||
            !at->isVisibleTo(this) || !at->isEnabled())
            continue;
        placed.append({place(at), at});
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<QWidget *> stops;
    for (const auto &[where, stop] : std::as_const(placed))
        stops << stop;
    return stops;
}

void DashboardLayout::tabbedIn(const QWidget *before, QWidget *now, bool next) {
    DashboardLayout *page = nullptr;
    for (QWidget *at = now; at && !page; at = at->parentWidget())
        page = qobject_cast<DashboardLayout *>(at);
    if (!page || (before && page->isAncestorOf(before)))
        return;
    const QList<QWidget *> stops = page->tabStops();
    if (!stops.isEmpty())
        (next ? stops.first() : stops.last())
            ->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool DashboardLayout::focusNextPrevChild(bool next) {
    QWidget *focus = QApplication::focusWidget();
    const QList<QWidget *> stops = tabStops();
    const qsizetype at = focus ? stops.indexOf(focus) : -1;
    if (at < 0)
        return QWidget::focusNextPrevChild(next);
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    const qsizetype to = at + (next ? 1 : -1);
    if (to >= 0 && to < stops.size()) {
        stops.at(to)->setFocus(reason);
        return true;
    }
    // Past the page's last stop (or before its first): the next control
    // outside the page along the window's chain, the drawer as a rule.
    for (QWidget *w = next ? focus->nextInFocusChain() : focus->previousInFocusChain();
         w && w != focus; w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (w == this || isAncestorOf(w) || w->isWindow() || w->window() != window())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisible() &&
            w->isEnabled()) {
            w->setFocus(reason);
            return true;
        }
    }
    // Nothing else takes the focus: round the page again.
    (next ? stops.first() : stops.last())->setFocus(reason);
    return true;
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

void DashboardLayout::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        if (EditExit *exit = EditExit::shownIn(this)) {
            event->accept();
            detached(exit, exit->escape(), QStringLiteral("leave an edit"));
            return;
        }
    }
    QWidget::keyPressEvent(event);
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
