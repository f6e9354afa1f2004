#pragma once

#include <QString>

#include <exception>

class QWidget;

// The red error banner at the top of the current page. A new banner replaces
// the one shown; navigation takes it away.
class AppBanner {
public:
    // Shows the failure's message (a core library failure's own text, any
    // other failure's text form) in the messenger of the context, or of the
    // main navigator without one. Its dismiss button hides that messenger's
    // banner only.
    static void showErrorMessage(std::exception_ptr error, const QWidget *context = nullptr);
    // A text given as the error shows as itself.
    static void showErrorMessage(const QString &error, const QWidget *context = nullptr);
    // Removes the main navigator's banner at once; nothing when none shows.
    static void remove();
};
