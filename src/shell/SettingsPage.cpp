#include "shell/SettingsPage.h"

#include "shell/DashboardLayout.h"

#include <QVBoxLayout>

SettingsPage::SettingsPage(QWidget *title, QWidget *screen, bool showBack, bool bodyScrollsItself,
                           QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("settings-page"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    DashboardLayout::Options options;
    options.title = title;
    options.showBack = showBack;
    options.bodyScrollsItself = bodyScrollsItself;
    layout->addWidget(new DashboardLayout(screen, options, this));
}
