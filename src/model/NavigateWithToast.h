#pragma once

#include <QString>

class AppNavigator;
class ToastPresenter;

// Confirms an action with the success toast, then goes to the location.
void navigateWithToast(AppNavigator &navigator, ToastPresenter &toast, const QString &location,
                       const QString &message);
