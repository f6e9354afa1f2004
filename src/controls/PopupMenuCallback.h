#pragma once

#include "controls/AppMenuEntry.h"

#include <QList>

#include <functional>

// A menu entry that runs its own action when chosen: menus built from a list
// of these answer the chosen record and run its callback.
struct PopupMenuCallback {
    std::function<void()> callback;
    // Builds the entry; its value is replaced by the record's place in the list.
    std::function<AppMenuEntry()> itemBuilder;

    // The entries of `records`, each valued by its index.
    static QList<AppMenuEntry> entries(const QList<PopupMenuCallback> &records);
    // Runs the callback of the record that `chosen` (an index) names; nothing
    // for an absent or unknown value.
    static void run(const QList<PopupMenuCallback> &records, const std::optional<QVariant> &chosen);
};
