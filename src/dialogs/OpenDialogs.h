#pragma once

#include "dialogs/DialogRoute.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <any>
#include <functional>
#include <optional>

class QWidget;

// The dialog value of a route's result: nothing when the dialog closed
// without one.
template <typename T> std::optional<T> dialogValue(const std::any &result) {
    if (!result.has_value())
        return std::nullopt;
    if (const auto *value = std::any_cast<T>(&result))
        return *value;
    if (const auto *value = std::any_cast<std::optional<T>>(&result))
        return *value;
    return std::nullopt;
}

// The body of a guarded dialog: built inside the user guard of the main
// navigator's application model, and nothing at all while signed out.
QWidget *guardedDialog(std::function<QWidget *(QWidget *parent)> build);

// Shows the alert titled title with the column as its body.
QCoro::Task<void> openAlert(QString title, QWidget *content);
