/*
 * Builds a fixed-height bar from a menu button, an optional back button and the title, and keeps
 * it in step with the width of its window. Showing the bar installs an event filter on the window;
 * each resize seen there runs followWidth(), which shows or hides the menu button. Painting asks
 * the same breakpoint for the background colour, so button and colour change at the same width.
 */
#include "router/AppBarStandIn.h"

#include "colors/Breakpoint.h"
#include "colors/ThemeColors.h"
#include "controls/AppIconButton.h"
#include "l10n/AppLocalizations.h"
#include "model/ports/AppNavigator.h"
#include "router/AppContext.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

AppBarStandIn::AppBarStandIn(QWidget *title, bool showBack, std::function<void()> onBack,
                             QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("app-bar"));
    setFixedHeight(height);
    const AppLocalizations &intl = AppContext::intlOf(parent);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    AppIconButton::Options menu;
    menu.icon = 0xE5D2;
    menu.buttonKey = QStringLiteral("drawer:menu");
    menu.onPressed = [this] { AppNavigator::openDrawer(this); };
    menu.tooltip = intl.menu();
    _menu = new AppIconButton(std::move(menu), this);
    row->addWidget(_menu);
    // Without showBack the onBack callback is dropped unused.
    if (showBack) {
        AppIconButton::Options back;
        back.icon = 0xE5C4;
        back.buttonKey = QStringLiteral("app-bar:back");
        back.onPressed = std::move(onBack);
        back.tooltip = intl.back();
        row->addWidget(new AppIconButton(std::move(back), this));
    }
    // Either the title or an empty stretch takes the spare width, which keeps the buttons at the
    // start edge.
    if (title)
        row->addWidget(title, 1);
    else
        row->addStretch(1);
}

void AppBarStandIn::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Done on show rather than in the constructor, because the top-level window can change when
    // the bar is given a parent later.
    window()->removeEventFilter(this);
    window()->installEventFilter(this);
    followWidth();
}

bool AppBarStandIn::eventFilter(QObject *watched, QEvent *event) {
    // Checks the sender against the present window, so events of another watched object change
    // nothing here.
    if (watched == window() && event->type() == QEvent::Resize)
        followWidth();
    return QWidget::eventFilter(watched, event);
}

void AppBarStandIn::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), ThemeColors::current().appBarBackgroundColor(
                                 Breakpoint::isSmall(window()->width())));
}

void AppBarStandIn::followWidth() {
    // A wide window docks the drawer: no menu button there.
    _menu->setVisible(Breakpoint::isSmall(window()->width()));
}

QWidget *makeStandardAppBar(QWidget *title, bool showBack, std::function<void()> onBack,
                            QWidget *parent) {
    return new AppBarStandIn(title, showBack, std::move(onBack), parent);
}
