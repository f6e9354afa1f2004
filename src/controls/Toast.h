#pragma once

#include "controls/AppSnackBarAction.h"

#include <QColor>
#include <QString>

#include <exception>
#include <optional>

class QWidget;

// The floating toasts at the bottom of the window: blue to confirm, red to
// report a failure that needs no banner. A new toast replaces the one shown
// at once, whatever its kind.
class Toast {
public:
    static inline const QColor successBackground = QColor::fromRgba(0xFF1056CF);
    static inline const QColor successText = QColor::fromRgba(0xFFE4E2E6);

    // The message as given, in the messenger of the context or of the main
    // navigator.
    static void showSuccessMessage(const QString &message, const QWidget *context = nullptr,
                                   std::optional<AppSnackBarAction> action = std::nullopt);
    // The failure's message in sentence case, in the main navigator's messenger.
    static void showErrorMessage(std::exception_ptr error,
                                 std::optional<AppSnackBarAction> action = std::nullopt);
    static void showErrorMessage(const QString &error,
                                 std::optional<AppSnackBarAction> action = std::nullopt);
};
