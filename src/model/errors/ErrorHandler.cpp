#include "model/errors/ErrorHandler.h"

#include "helpers/HttpStatusCode.h"
#include "model/build/BuildSettings.h"
#include "model/build/PackageData.h"
#include "model/device/DeviceData.h"
#include "model/errors/ExceptionMessage.h"
#include "model/ports/AppNavigator.h"

#include <QCoro/QCoroNetworkReply>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

// A log line as JSON, or null when it is not JSON. Wrapping the line in an
// array lets scalars through, which QJsonDocument alone refuses.
OrderedJson decodeLogLine(const QString &line) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson('[' + line.toUtf8() + ']', &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() ||
        document.array().size() != 1)
        return OrderedJson();
    return OrderedJson::fromJsonValue(document.array().at(0));
}

// Keeps the handler marked busy while an error is handled synchronously.
class HandlingScope {
public:
    explicit HandlingScope(bool &flag) : _flag(flag) { _flag = true; }
    ~HandlingScope() { _flag = false; }
    HandlingScope(const HandlingScope &) = delete;
    HandlingScope &operator=(const HandlingScope &) = delete;

private:
    bool &_flag;
};

bool isLoopbackHost(const QString &host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

ErrorHandler &ErrorHandler::instance() {
    static ErrorHandler handler;
    return handler;
}

ErrorHandler::ErrorHandler()
    : _endpoint(BuildSettings::errorReportEndpoint()), _package(&PackageData::instance()),
      _device(&DeviceData::instance()), _exit([](int code) {
          // Nothing may run on: the failure happened before anything was shown.
          std::fflush(nullptr);
          std::_Exit(code);
      }),
      _writeError([](const QString &text) {
          std::fputs(text.toLocal8Bit().constData(), stderr);
          std::fputc('\n', stderr);
          std::fflush(stderr);
      }) {}

void ErrorHandler::setSources(const PackageData *package, const DeviceData *device) {
    _package = package;
    _device = device;
}

QCoro::Task<void> ErrorHandler::onError(std::exception_ptr error,
                                        std::optional<QString> stackTrace) {
    // The report keeps every detail; it is what the error screen shows.
    ErrorInfo info{ErrorInfo::applicationKind, getExceptionDetails(error), std::move(stackTrace)};
    co_await reportError(std::move(info));
}

QCoro::Task<void> ErrorHandler::onErrorDetails(QString exceptionText,
                                               std::optional<QString> stackTrace) {
    ErrorInfo info{ErrorInfo::frameworkKind, std::move(exceptionText), std::move(stackTrace)};
    co_await reportError(std::move(info));
}

QCoro::Task<void> ErrorHandler::reportError(ErrorInfo info) {
    if (_handling) {
        _writeError(QStringLiteral("Another error happened while an error was being handled:"));
        writeFatal(info);
        co_return;
    }
    if (!_navigator || !_navigator->ready()) {
        // Stays marked: the process ends below, and errors raised while the
        // report is on its way must not start a second one.
        _handling = true;
        writeFatal(info);
        try {
            OrderedJson report = generateReport(info);
            co_await sendReport(std::move(report));
        } catch (...) {
            // The report is best effort; the error itself is on standard error.
        }
        _exit(1);
        _handling = false; // reached only when the exit was replaced
        co_return;
    }
    HandlingScope scope(_handling);
    renderErrorRoute(info);
}

void ErrorHandler::renderErrorRoute(const ErrorInfo &info) {
    if (!_navigator || !_navigator->ready())
        return;
    try {
        UncaughtException kept{info, generateReport(info)};
        if (_keep)
            _keep(kept);
        _navigator->go(errorRoute);
    } catch (...) {
        _writeError(QStringLiteral("The error screen could not be shown: ") +
                    getExceptionMessage(std::current_exception()));
        writeFatal(info);
    }
}

OrderedJson ErrorHandler::generateReport(const ErrorInfo &info) const {
    const PackageInfo &package = _package->packageInfo();
    OrderedJson app = OrderedJson::object();
    app.insert(QStringLiteral("appName"), package.appName)
        .insert(QStringLiteral("packageName"), package.packageName)
        .insert(QStringLiteral("version"), package.version)
        .insert(QStringLiteral("buildNumber"), package.buildNumber)
        .insert(QStringLiteral("isReleaseBuild"), BuildSettings::isReleaseBuild())
        .insert(QStringLiteral("isTestBuild"), BuildSettings::isTestBuild());
    OrderedJson device = _device->reportDevice();

    OrderedJson logs = OrderedJson::array();
    QStringList lines;
    try {
        if (_logTail)
            lines = _logTail();
    } catch (...) {
        lines.clear(); // no log lines rather than no report
    }
    for (const QString &line : std::as_const(lines))
        logs.append(decodeLogLine(line));

    OrderedJson report = OrderedJson::object();
    report.insert(QStringLiteral("kind"), info.kind)
        .insert(QStringLiteral("message"), info.message)
        .insert(QStringLiteral("app"), std::move(app))
        .insert(QStringLiteral("device"), std::move(device))
        .insert(QStringLiteral("stack"),
                info.stackTrace ? OrderedJson(*info.stackTrace) : OrderedJson())
        .insert(QStringLiteral("logs"), std::move(logs));
    return report;
}

QUrl ErrorHandler::reportUrl() const {
    if (_endpoint.isEmpty())
        throw std::runtime_error("Error reports cannot be sent from this build.");
    const bool secure = _endpoint.scheme() == QStringLiteral("https");
    const bool local =
        _endpoint.scheme() == QStringLiteral("http") && isLoopbackHost(_endpoint.host());
    if (!_endpoint.isValid() || !(secure || local))
        throw std::runtime_error("The error report address of this build is not a secure address.");
    QUrl url = _endpoint;
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + QStringLiteral("/v1/error/report"));
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QCoro::Task<void> ErrorHandler::sendReport(OrderedJson report) const {
    QNetworkRequest request(reportUrl());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(int(_transferTimeout.count()));

    QNetworkAccessManager client;
    std::unique_ptr<QNetworkReply> reply(client.post(request, report.toJson()));
    co_await reply.get();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        if (status.toLongLong() != 200)
            throw HttpStatusCode(status.toLongLong());
        co_return;
    }
    if (reply->error() == QNetworkReply::OperationCanceledError)
        throw std::runtime_error("The error report service did not answer in time.");
    throw std::runtime_error(QStringLiteral("The error report could not be sent: %1")
                                 .arg(reply->errorString())
                                 .toStdString());
}

void ErrorHandler::writeFatal(const ErrorInfo &info) const {
    QString text = QStringLiteral("%1 error: %2").arg(info.kind, info.message);
    if (info.stackTrace)
        text += QLatin1Char('\n') + *info.stackTrace;
    _writeError(text);
}
