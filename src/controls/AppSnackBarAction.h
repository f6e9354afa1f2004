#pragma once

#include <QString>

#include <functional>

// The action of a toast: its label, given already in capitals, and what a
// press does.
struct AppSnackBarAction {
    QString label;
    std::function<void()> onPressed;
};
