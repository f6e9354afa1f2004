#pragma once

#include "controls/AppBarFrame.h"

#include <optional>

// The app bar of the pages: the menu button on small screens, the back
// button when asked, the title centred and the actions while signed in.
// The leading area is 56 wide with a back button or on a small screen,
// otherwise 8.
class StandardAppBar : public AppBarFrame {
    Q_OBJECT
public:
    StandardAppBar(QWidget *title, std::optional<QList<QWidget *>> actions = std::nullopt,
                   bool showBack = false, std::function<void()> onBack = {},
                   QWidget *parent = nullptr);
};
