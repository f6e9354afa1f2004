#include "forms/BackgroundFailure.h"

#include "model/CoreLog.h"
#include "model/errors/ExceptionMessage.h"
#include "model/ports/ToastPresenter.h"

namespace {
ToastPresenter *&toastPresenter() {
    static ToastPresenter *toast = nullptr;
    return toast;
}
} // namespace

void BackgroundFailure::setToast(ToastPresenter *toast) {
    toastPresenter() = toast;
}

void BackgroundFailure::report(const QString &what, std::exception_ptr error) {
    // The description is fixed text; the sentence goes to the person only.
    CoreLog::warn(what + QStringLiteral(" failed"));
    if (ToastPresenter *toast = toastPresenter())
        toast->showErrorMessage(getExceptionMessage(error));
}
