#include "router/SettingsPage.h"

#include "router/PageAppBar.h"

#include <QScrollArea>
#include <QVBoxLayout>

SettingsPage::SettingsPage(QWidget *title, QWidget *screen, bool showBack, bool bodyScrollsItself,
                           QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("settings-page"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildPageAppBar(title, showBack, {}, this));
    if (bodyScrollsItself) {
        screen->setParent(this);
        layout->addWidget(screen, 1);
        return;
    }
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("settings-page:body"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(screen);
    layout->addWidget(scroll, 1);
}
