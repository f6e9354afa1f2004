#pragma once

#include <functional>

class QWidget;

// The app bar of a routed page: the title control and, when asked for, a
// back button (control key "page:back") that runs onBack, or pops the
// router's top page when onBack is empty. Control key "page:app-bar"; the
// title keeps its own key. This is the one place the pages take their app
// bar from, so the standard app bar replaces it here alone.
QWidget *buildPageAppBar(QWidget *title, bool showBack, std::function<void()> onBack,
                         QWidget *parent);
