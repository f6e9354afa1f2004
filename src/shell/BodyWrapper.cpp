/*
 * Stacks a page in one column: the app bar when asked for, a strip for banners, then the content
 * with all the spare height. The finished column goes into the file drop zone, which alone fills
 * this widget.
 */
#include "shell/BodyWrapper.h"

#include "controls/Messenger.h"
#include "controls/SearchButton.h"
#include "controls/StandardAppBar.h"
#include "dialogs/messages/SystemMessagesButton.h"
#include "model/UserScope.h"
#include "model/user/MessageManager.h"
#include "model/user/User.h"
#include "shell/FileDropLayout.h"

#include <QScrollArea>
#include <QVBoxLayout>

BodyWrapper::BodyWrapper(QWidget *child, Options options, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("body-wrapper"));
    auto *column = new QWidget;
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    if (options.showAppBar) {
        QWidget *bar = options.appBar;
        if (!bar) {
            // Signed in, the system messages and the search go with every page.
            QList<QWidget *> actions;
            // Looked up from the parent passed in. Without a user the bar gets neither button.
            if (User *user = UserScope::of(parent)) {
                actions.append(new SystemMessagesButton(user->messages().count()));
                actions.append(new SearchButton);
            }
            bar = new StandardAppBar(options.title, actions, options.showBack,
                                     std::move(options.onBack), this);
        }
        rows->addWidget(bar);
        _appBar = bar;
    } else if (options.appBar) {
        // A bar that is not shown never enters the layout, so nothing else here would take it over
        // and delete it.
        options.appBar->deleteLater();
    }
    rows->addWidget(new BannerRoom);
    if (options.bodyScrollsItself) {
        rows->addWidget(child, 1);
    } else {
        auto *scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("page-scroll"));
        // The page's controls take the focus and scroll themselves into view.
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setFrameShape(QFrame::NoFrame);
        // Lets the content follow the viewport's width and fill its height when it is shorter;
        // otherwise it would keep its own size inside the scroll view.
        scroll->setWidgetResizable(true);
        scroll->setWidget(child);
        rows->addWidget(scroll, 1);
    }
    _drop = new FileDropLayout(column, this);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(_drop);
}
