#pragma once

#include <QString>
#include <functional>

// One entry of a context menu: its control key, its text and what pressing it does.
struct ContextMenuItem {
    QString key;
    QString text;
    std::function<void()> onTriggered;
};
