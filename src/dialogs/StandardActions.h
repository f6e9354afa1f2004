#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The action row of a confirm-or-cancel dialog: one bar whose buttons wrap
// onto further lines when the dialog is narrow, 16 apart: "dialog-cancel"
// (closes its own dialog with no result) and the caller's submit view, or
// a raised "dialog-submit" labelled labelText ("Ok" by default) running
// submit.
QList<QWidget *> standardActions(std::function<void()> submit = {},
                                 std::optional<QString> labelText = std::nullopt,
                                 QWidget *submitView = nullptr);

// One raised "dialog-submit" button labelled "Ok" running onPressed, or
// closing its own dialog with no result when there is none (then Enter
// presses it even where the dialog put the focus when it opened).
QList<QWidget *> okAction(std::function<void()> onPressed = {});
