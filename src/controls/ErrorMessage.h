#pragma once

#include "controls/Alert.h"

#include <exception>
#include <optional>

// The inline view of a failed load: an error alert with an optional heading
// above the failure's own text (never re-cased).
class ErrorMessage : public Alert {
    Q_OBJECT
public:
    ErrorMessage(std::exception_ptr error, std::optional<QString> heading = std::nullopt,
                 QWidget *parent = nullptr);
    // A text given as the error shows as itself.
    ErrorMessage(const QString &error, std::optional<QString> heading = std::nullopt,
                 QWidget *parent = nullptr);

    // What the view shows for an error: the core library's message, or the
    // text form of any other failure.
    static QString messageOf(std::exception_ptr error);
};
