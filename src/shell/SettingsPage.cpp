#include "shell/SettingsPage.h"

#include "shell/DashboardLayout.h"
#include "shell/FocusReturn.h"

#include <QHideEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include <utility>

SettingsPage::SettingsPage(QWidget *title, QWidget *screen, bool showBack, bool bodyScrollsItself,
                           QWidget *parent)
    : QWidget(parent), _screen(screen) {
    setObjectName(QStringLiteral("settings-page"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    DashboardLayout::Options options;
    options.title = title;
    options.showBack = showBack;
    options.bodyScrollsItself = bodyScrollsItself;
    layout->addWidget(new DashboardLayout(screen, options, this));
}

void SettingsPage::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    // The page that opens over this one takes the focus before this one
    // hides: what this page last had is still known.
    QWidget *focus = focusWidget();
    _left = focus && _screen->isAncestorOf(focus) ? focus : nullptr;
}

void SettingsPage::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    const QPointer<QWidget> from = std::exchange(_left, nullptr);
    if (event->spontaneous())
        return;
    // Back from the page it opened: the control it was opened by, else the
    // page's first.
    returnFocusLater(this, from, _screen);
}
