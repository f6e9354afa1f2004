/*
 * Passes its arguments to the shared app bar frame along with fixed dialog sizes, and adds only an
 * object name. hasActions is set even when the list of actions is empty.
 */
#include "controls/DialogAppBar.h"

DialogAppBar::DialogAppBar(QWidget *title, QList<QWidget *> actions, bool hideBack, bool hideMenu,
                           QWidget *parent, std::function<void()> onBack)
    : AppBarFrame(Options{.title = title,
                          .actions = std::move(actions),
                          .hasActions = true,
                          .hideBack = hideBack,
                          .hideMenu = hideMenu,
                          .onBack = std::move(onBack),
                          .leadingSmall = 56,
                          .leadingWide = 56,
                          .height = 52},
                  parent) {
    setObjectName(QStringLiteral("dialog-app-bar"));
}
