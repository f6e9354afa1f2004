/*
 * Lays out an app bar as a row of leading area, stretch, title, stretch and actions, and paints
 * its background and bottom line. The constructor makes the parts that stay, while rebuild()
 * replaces the leading control and the actions container. It runs at construction, on each show,
 * when the model's full-screen or signed-in state notifies, and when the window's width crosses
 * the small limit.
 */
#include "controls/AppBarFrame.h"

#include "colors/Breakpoint.h"
#include "colors/ThemeColors.h"
#include "controls/AppBarActionsContainer.h"
#include "controls/AppBarLeading.h"
#include "controls/TabOrder.h"
#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "model/Fullscreen.h"
#include "navigation/PageStack.h"
#include "navigation/RootNavigator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace {

// The scope around the widget comes first and the main navigator's is the fallback. The result is
// null when neither gives a model, so callers must check it.
AppModel *modelFor(const QWidget *widget) {
    if (AppModel *model = AppModelScope::of(widget))
        return model;
    RootNavigator *navigator = RootNavigator::main();
    return navigator ? AppModelScope::of(navigator) : nullptr;
}

} // namespace

AppBarFrame::AppBarFrame(Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options)) {
    setObjectName(QStringLiteral("app-bar"));
    setProperty(PageStack::chromeProperty, true);
    setFixedHeight(_options.height);
    _row = new QHBoxLayout(this);
    // The bottom margin keeps the row off the 2-pixel line that paintEvent() draws there.
    _row->setContentsMargins(0, 0, 0, 2);
    _row->setSpacing(0);
    _leadingArea = new QWidget(this);
    _leadingArea->setObjectName(QStringLiteral("app-bar:leading-area"));
    new QHBoxLayout(_leadingArea);
    _leadingArea->layout()->setContentsMargins(0, 0, 0, 0);
    _row->addWidget(_leadingArea);
    _row->addStretch(1);
    if (_options.title) {
        _options.title->setParent(this);
        _row->addWidget(_options.title, 0, Qt::AlignCenter);
    }
    _row->addStretch(1);
    for (QWidget *action : std::as_const(_options.actions))
        action->setParent(this);
    // These connections are made once, to the model found from the parent at construction;
    // rebuild() looks the model up afresh for the signed-in state.
    if (AppModel *model = modelFor(parent)) {
        connect(&model->fullscreen(), &Notifier::changed, this, &AppBarFrame::rebuild);
        connect(&model->authenticated(), &Notifier::changed, this, &AppBarFrame::rebuild);
    }
    rebuild();
}

int AppBarFrame::leadingWidth() const {
    return _leadingArea->width();
}

void AppBarFrame::rebuild() {
    const QWidget *frame = window();
    _small = Breakpoint::isSmall(frame && frame != this ? frame->width() : width());
    // Deleting the old control also takes it out of the layout; on the first run the pointer is
    // null and the delete does nothing.
    delete _leading;
    _leading = new AppBarLeading(_small, _options.onBack, _options.hideBack, _options.hideMenu,
                                 _leadingArea);
    _leadingArea->layout()->addWidget(_leading);
    // A child added to a parent that is already visible stays hidden until it is shown.
    _leading->show();
    _leadingArea->setFixedWidth(_small ? _options.leadingSmall : _options.leadingWide);
    if (!_options.hasActions) {
        keepTabOrder();
        return;
    }
    // The actions outlive their container, which is built anew.
    for (QWidget *action : std::as_const(_options.actions))
        action->setParent(this);
    delete _actions;
    // Without a model the bar counts as signed out, and the container then hides the actions.
    AppModel *model = modelFor(this);
    _actions =
        new AppBarActionsContainer(_options.actions, model && model->isSignedIn(), _small, this);
    _row->addWidget(_actions);
    _actions->show();
    keepTabOrder();
}

void AppBarFrame::keepTabOrder() {
    // The rebuilt back button joins the end of the window's focus chain,
    // while actions made before it keep their places: Tab follows the bar
    // from its start (the back button) to its end (the actions) instead.
    QList<QWidget *> stops;
    for (QWidget *part :
         {static_cast<QWidget *>(_leadingArea), _options.title, static_cast<QWidget *>(_actions)}) {
        // The title is optional, and there is no container when hasActions is false.
        if (!part)
            continue;
        for (QWidget *stop : TabOrder::stopsIn(part, this))
            if (!stops.contains(stop))
                stops << stop;
    }
    TabOrder::chain(stops);
}

void AppBarFrame::showEvent(QShowEvent *) {
    // The bar may have moved to another window since it was last shown, so the filter is set on
    // the window it is in now.
    window()->removeEventFilter(this);
    window()->installEventFilter(this);
    rebuild();
}

bool AppBarFrame::eventFilter(QObject *watched, QEvent *event) {
    // Only a resize that changes the small flag rebuilds; others leave the controls alone.
    // Comparing with window() ignores a window the bar has since left, and returning false lets
    // the event go on to its receiver.
    if (event->type() == QEvent::Resize && watched == window() &&
        Breakpoint::isSmall(window()->width()) != _small)
        rebuild();
    return false;
}

void AppBarFrame::paintEvent(QPaintEvent *) {
    const ThemeColors colors = ThemeColors::current();
    QPainter painter(this);
    painter.fillRect(rect(), colors.appBarBackgroundColor(_small));
    // Painted after the background so that it stays on top: at a height of 56 it covers rows 54
    // and 55.
    painter.fillRect(QRect(0, height() - 2, width(), 2), colors.borderColor());
}
