#include "controls/AppToastPresenter.h"

#include "controls/Toast.h"

void AppToastPresenter::showSuccessMessage(const QString &message, QWidget *context) {
    Toast::showSuccessMessage(message, context);
}

void AppToastPresenter::showSuccessMessage(const QString &message, const QString &actionLabel,
                                           std::function<void()> action, QWidget *context) {
    Toast::showSuccessMessage(message, context,
                              AppSnackBarAction{actionLabel.toUpper(), std::move(action)});
}

void AppToastPresenter::showErrorMessage(const QString &message) {
    Toast::showErrorMessage(message);
}
