#include "router/PageAppBar.h"

#include "icons/GlyphIcon.h"
#include "router/AppContext.h"
#include "router/Router.h"

#include <QHBoxLayout>
#include <QToolButton>

QWidget *buildPageAppBar(QWidget *title, bool showBack, std::function<void()> onBack,
                         QWidget *parent) {
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("page:app-bar"));
    bar->setMinimumHeight(56);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 4, 16, 4);
    layout->setSpacing(8);
    if (showBack) {
        auto *back = new QToolButton(bar);
        back->setObjectName(QStringLiteral("page:back"));
        back->setAutoRaise(true);
        back->setText(QStringLiteral("←"));
        back->setAccessibleName(QStringLiteral("Back"));
        layout->addWidget(back);
        QObject::connect(back, &QToolButton::clicked, bar, [onBack = std::move(onBack)] {
            if (onBack)
                onBack();
            else
                AppContext::router().pop();
        });
    }
    if (title) {
        title->setParent(bar);
        layout->addWidget(title, 1);
    } else {
        layout->addStretch(1);
    }
    return bar;
}
