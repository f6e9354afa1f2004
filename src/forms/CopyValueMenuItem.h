#pragma once

#include "controls/PopupMenuCallback.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The value a menu entry copies, read when the entry is chosen; none copies
// nothing.
using MenuValueGetter = std::function<QCoro::Task<std::optional<QString>>()>;

// The key of the "Copy value" entry.
inline constexpr QLatin1StringView copyValueMenuKey("view-secret:copy-value");

// "Copy value" (view-secret:copy-value) unless another label and key are
// given. The value goes on the clipboard as a secret, cleared after the
// signed-in user's clipboard time-out ("Never" never clears it; without a
// signed-in user the default time-out). Nothing is copied when the value is
// none or the context has gone meanwhile.
PopupMenuCallback copyValueMenuItem(QWidget *context, MenuValueGetter valueGetter,
                                    std::optional<QString> label = std::nullopt,
                                    std::optional<QString> key = std::nullopt);

// A getter for a value known at once.
MenuValueGetter menuValueNow(std::function<QString()> getter);
