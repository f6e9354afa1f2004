/*
 * Asks for the toast first, while the old location is still the current one.
 */
#include "model/NavigateWithToast.h"

#include "model/ports/AppNavigator.h"
#include "model/ports/ToastPresenter.h"

void navigateWithToast(AppNavigator &navigator, ToastPresenter &toast, const QString &location,
                       const QString &message) {
    toast.showSuccessMessage(message);
    navigator.go(location);
}
