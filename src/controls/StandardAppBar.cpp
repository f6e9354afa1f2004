/*
 * Turns the page's arguments into the options of the base bar, which does the rest. An absent
 * action list and an empty one both become an empty list, so hasActions carries the difference.
 */
#include "controls/StandardAppBar.h"

StandardAppBar::StandardAppBar(QWidget *title, std::optional<QList<QWidget *>> actions,
                               bool showBack, std::function<void()> onBack, QWidget *parent)
    : AppBarFrame(Options{.title = title,
                          .actions = actions.value_or(QList<QWidget *>()),
                          .hasActions = actions.has_value(),
                          .hideBack = !showBack,
                          .hideMenu = false,
                          .onBack = std::move(onBack),
                          .leadingSmall = 56,
                          .leadingWide = showBack ? 56 : 8,
                          .height = 56},
                  parent) {
    setObjectName(QStringLiteral("app-bar"));
}
