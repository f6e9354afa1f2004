/*
 * Forwards toast requests to Toast's static functions and holds no state of its own. Plain success
 * and error messages pass through unchanged, while the overload with an action first packs its
 * label and callback into an AppSnackBarAction.
 */
#include "controls/AppToastPresenter.h"

#include "controls/MessageCase.h"
#include "controls/Toast.h"
#include "navigation/AppContext.h"

void AppToastPresenter::showSuccessMessage(const QString &message, QWidget *context) {
    Toast::showSuccessMessage(message, context);
}

void AppToastPresenter::showSuccessMessage(const QString &message, const QString &actionLabel,
                                           std::function<void()> action, QWidget *context) {
    // The action's label shows in capitals of the interface language.
    Toast::showSuccessMessage(
        message, context,
        AppSnackBarAction{MessageCase::upperLabel(actionLabel, AppContext::languageCode()),
                          std::move(action)});
}

void AppToastPresenter::showErrorMessage(const QString &message) {
    Toast::showErrorMessage(message);
}
