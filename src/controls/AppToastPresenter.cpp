#include "controls/AppToastPresenter.h"

#include "controls/Toast.h"

void AppToastPresenter::showSuccessMessage(const QString &message, QWidget *context) {
    Toast::showSuccessMessage(message, context);
}

void AppToastPresenter::showErrorMessage(const QString &message) {
    Toast::showErrorMessage(message);
}
