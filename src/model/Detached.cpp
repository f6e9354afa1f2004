#include "model/Detached.h"

#include "app/ErrorHandler.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcDetached, "tvm.model.detached")
}

void reportDetachedFailure(const QString &what, std::exception_ptr error) {
    qCWarning(lcDetached) << what << "failed";
    ErrorHandler::instance().onError(error, std::nullopt);
}
