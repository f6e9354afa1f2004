#pragma once

#include <functional>

class QWidget;

// The app bar of a routed page: the standard app bar with the title control
// and, when asked for, a back button that runs onBack, or goes back the
// standard way when onBack is empty. The title keeps its own key.
QWidget *buildPageAppBar(QWidget *title, bool showBack, std::function<void()> onBack,
                         QWidget *parent);
