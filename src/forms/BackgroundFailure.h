#pragma once

#include <QString>

#include <exception>

class ToastPresenter;

// A failure of work the person did not wait for (a strength measurement, a
// generated suggestion): a warning in the application log naming the work,
// and the red error toast with the failure's sentence. Never the error screen.
class BackgroundFailure {
public:
    // The toast the reports go to; none leaves only the log line.
    static void setToast(ToastPresenter *toast);
    static void report(const QString &what, std::exception_ptr error);
};
