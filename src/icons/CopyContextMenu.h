#pragma once

#include "icons/ContextMenuItem.h"
#include "icons/ContextMenuRegion.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// A context menu whose main entry copies a value that is fetched only when
// the entry is pressed: the leading items, the copy item, the trailing items.
struct CopyContextMenu {
    using ValueGetter = std::function<QCoro::Task<std::optional<QString>>()>;
    using Copier = std::function<void(const QString &value)>;

    // Control key of the copy item.
    static constexpr const char *copyKey = "copy";

    ValueGetter value;
    // Text of the copy item: the caller's own label or the catalogue's "copy"
    // text; the English "Copy" when left empty.
    QString label;
    QList<ContextMenuItem> leading;
    QList<ContextMenuItem> trailing;
    // Copies a secret value with the signed-in account's clipboard timeout.
    Copier copy;
};

// The menu builder of a copy context menu for controls inside `context`.
// Pressing the copy item waits for the value; when there is one and `context`
// still exists it is copied. In every case any shown context menu is removed.
ContextMenuRegion::MenuBuilder copyContextMenu(QWidget *context, CopyContextMenu options);
