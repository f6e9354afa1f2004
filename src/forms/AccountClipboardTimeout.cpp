#include "forms/AccountClipboardTimeout.h"

#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "model/UserScope.h"
#include "model/preferences/ClipboardTimeout.h"
#include "model/preferences/SecurityPreferences.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "navigation/RootNavigator.h"

int64_t accountClipboardSeconds(const QWidget *context) {
    User *user = context ? UserScope::of(context) : nullptr;
    if (!user) {
        AppModel *model = context ? AppModelScope::of(context) : nullptr;
        if (!model) {
            RootNavigator *navigator = RootNavigator::main();
            model = navigator ? AppModelScope::of(navigator) : nullptr;
        }
        user = model ? model->user() : nullptr;
    }
    return user ? user->preferences().security().clipboardTimeout().seconds()
                : ClipboardTimeout::defaultSeconds;
}
