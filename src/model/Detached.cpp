#include "model/Detached.h"

#include "model/CoreLog.h"
#include "model/errors/ErrorHandler.h"
#include "model/errors/ExceptionMessage.h"
#include "model/ports/ToastPresenter.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcDetached, "tvm.model.detached")
}

const char *TaskCancelled::what() const noexcept { return "task cancelled: its owner is gone"; }

TaskGuard::TaskGuard(std::initializer_list<const QObject *> objects) {
    for (const QObject *object : objects)
        _objects.append(QPointer<const QObject>(object));
}

TaskGuard TaskGuard::with(const QObject *object) const {
    TaskGuard guard = *this;
    guard._objects.append(QPointer<const QObject>(object));
    return guard;
}

bool TaskGuard::alive() const {
    for (const QPointer<const QObject> &object : _objects)
        if (!object)
            return false;
    return true;
}

void TaskGuard::check() const {
    if (!alive())
        throw TaskCancelled();
}

bool DetachedPrivate::isReportable(std::exception_ptr failure, bool owned,
                                   const QPointer<const QObject> &owner) {
    try {
        std::rethrow_exception(failure);
    } catch (const TaskCancelled &) {
        return false;
    } catch (...) {
    }
    if (owned && !owner) {
        qCInfo(lcDetached) << "a task ended after its owner was gone";
        return false;
    }
    return true;
}

void reportDetachedFailure(const QString &what, std::exception_ptr error) {
    qCWarning(lcDetached) << what << "failed";
    ErrorHandler::instance().onError(error, std::nullopt);
}

void reportBackgroundFailure(const QString &what, std::exception_ptr error) {
    CoreLog::warn(what + QStringLiteral(" failed"));
    if (ToastPresenter *toast = ToastPresenter::attached())
        toast->showErrorMessage(getExceptionMessage(error));
}
