#include "shell/SettingsPage.h"

#include "shell/DashboardLayout.h"

#include <QApplication>
#include <QHideEvent>
#include <QShowEvent>
#include <QTimer>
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
    if (event->spontaneous() || !from)
        return;
    // Back from the page it opened: the page going hands the focus on to
    // the first control of this one (☰, the back arrow) once it has gone.
    // A focus taken outside this page meanwhile (the drawer that chose it,
    // a dialog) stays where it is.
    QTimer::singleShot(0, this, [this, from] {
        QWidget *now = QApplication::focusWidget();
        if (!from || !from->isVisible() || !from->isEnabled() || (now && !isAncestorOf(now)))
            return;
        from->setFocus(Qt::OtherFocusReason);
    });
}
