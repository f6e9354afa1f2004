#pragma once

#include "model/OrderedJson.h"
#include "model/errors/ErrorInfo.h"
#include "model/errors/UncaughtException.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

class AppNavigator;
class DeviceData;
class PackageData;

// Where every error that nothing else catches ends. Before the first screen
// exists an error is fatal: it is written to standard error, reported to the
// error-report service when the build has one, and the process ends with exit
// code 1. Afterwards the error and its report are kept for the error screen
// and the navigator goes to "/error".
class ErrorHandler {
public:
    static inline const QString errorRoute = QStringLiteral("/error");
    static constexpr std::chrono::milliseconds defaultTransferTimeout{15000};

    // The process-wide handler that the error hooks and detached() use.
    static ErrorHandler &instance();

    ErrorHandler();

    // Set once the router exists; until it is ready() no screen can be shown.
    void setNavigator(AppNavigator *navigator) { _navigator = navigator; }
    // The core library's log tail (one JSON text per line); may throw.
    void setLogTail(std::function<QStringList()> logTail) { _logTail = std::move(logTail); }
    // Keeps the last uncaught error in the application model.
    void setKeeper(std::function<void(const UncaughtException &)> keep) { _keep = std::move(keep); }
    // Where the report goes: the service's base URL. Empty: nothing is sent.
    void setReportEndpoint(QUrl endpoint) { _endpoint = std::move(endpoint); }
    void setTransferTimeout(std::chrono::milliseconds timeout) { _transferTimeout = timeout; }
    // The package and device information the report carries.
    void setSources(const PackageData *package, const DeviceData *device);
    // How the process ends and where a fatal error is written; tests replace them.
    void setExit(std::function<void(int)> exit) { _exit = std::move(exit); }
    void setStandardError(std::function<void(const QString &)> write) {
        _writeError = std::move(write);
    }

    // An uncaught error of the application.
    QCoro::Task<void> onError(std::exception_ptr error, std::optional<QString> stackTrace);
    // An error the toolkit caught while handling an event.
    QCoro::Task<void> onErrorDetails(QString exceptionText, std::optional<QString> stackTrace);

    // Never throws. An error that arrives while another one is being handled
    // is written to standard error only, so that a failing error screen
    // cannot loop.
    QCoro::Task<void> reportError(ErrorInfo info);

    // The report; throws when the package or device information is not read yet.
    OrderedJson generateReport(const ErrorInfo &info) const;

    // Posts the report; fails for any status but 200, for a transfer that
    // does not finish in time, and when the build has no report endpoint.
    QCoro::Task<void> sendReport(OrderedJson report) const;

    // Keeps the error with its report and shows the error screen.
    void renderErrorRoute(const ErrorInfo &info);

private:
    QUrl reportUrl() const;
    void writeFatal(const ErrorInfo &info) const;

    AppNavigator *_navigator = nullptr;
    std::function<QStringList()> _logTail;
    std::function<void(const UncaughtException &)> _keep;
    QUrl _endpoint;
    std::chrono::milliseconds _transferTimeout = defaultTransferTimeout;
    const PackageData *_package;
    const DeviceData *_device;
    std::function<void(int)> _exit;
    std::function<void(const QString &)> _writeError;
    bool _handling = false;
};
