/*
 * Holds the two endings for a failed task that nobody awaits: a log line plus the process-wide
 * error handler, or a log line plus a toast.
 */
#include "model/Detached.h"

#include "model/CoreLog.h"
#include "model/errors/ErrorHandler.h"
#include "model/errors/ExceptionMessage.h"
#include "model/ports/ToastPresenter.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcDetached, "tvm.model.detached")
}

void reportDetachedFailure(const QString &what, std::exception_ptr error) {
    qCWarning(lcDetached) << what << "failed";
    ErrorHandler::instance().onError(error, std::nullopt);
}

void reportBackgroundFailure(const QString &what, std::exception_ptr error) {
    CoreLog::warn(what + QStringLiteral(" failed"));
    // With no presenter attached, the log line is the only trace.
    if (ToastPresenter *toast = ToastPresenter::attached())
        toast->showErrorMessage(getExceptionMessage(error));
}
