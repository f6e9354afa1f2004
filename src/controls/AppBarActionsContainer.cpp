#include "controls/AppBarActionsContainer.h"

#include <QHBoxLayout>

AppBarActionsContainer::AppBarActionsContainer(QList<QWidget *> actions, bool signedIn, bool small,
                                               QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("app-bar:actions"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!signedIn) {
        for (QWidget *action : std::as_const(actions))
            action->hide();
        setFixedWidth(0);
        return;
    }
    if (actions.isEmpty()) {
        setFixedWidth(small ? 16 : 0);
        return;
    }
    layout->setSpacing(small ? 0 : 8);
    for (QWidget *action : std::as_const(actions)) {
        layout->addWidget(action);
        action->show();
    }
    // Room at the window's edge for the last action's focus ring: a spacing
    // follows the row's direction, so it stands at the edge in a
    // right-to-left window too.
    if (small)
        layout->addSpacing(8);
}
