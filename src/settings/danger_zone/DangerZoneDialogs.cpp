/*
 * Builds the dialogs for the account-wide changes and shows them as routes. An opener gives
 * openDangerZone a route name and a builder; the builder runs inside guardedDialog with the user
 * and model found around the parent widget, and the task then waits for the route to close. The
 * builders in the namespace know nothing of routes: they wrap a flow in a DangerZoneDialog, so a
 * host can also place the result itself.
 */
#include "settings/danger_zone/DangerZoneDialogs.h"

#include "controls/ControlCatalogue.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/OpenDialogs.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModelScope.h"
#include "model/UserScope.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "settings/danger_zone/ChangePasswordFlow.h"
#include "settings/danger_zone/CompactAccountFlow.h"
#include "settings/danger_zone/DangerZoneDialog.h"
#include "settings/danger_zone/DeleteAccountFlow.h"
#include "settings/danger_zone/UpdateCipherFlow.h"

#include <functional>

namespace {

using BuildDialog = std::function<DangerZoneDialog *(User &, AppModel &)>;

// Both parameters are taken by value because the coroutine keeps them in its own frame across the
// wait, when the opener's temporaries are gone.
QCoro::Task<void> openDangerZone(QString name, BuildDialog build) {
    beforeShowDialog();
    // Built before the wait: GCC 12 destroys a capturing lambda made inside
    // a co_await expression twice.
    QWidget *content = guardedDialog([build = std::move(build)](QWidget *parent) -> QWidget * {
        // The user is looked up when the content is built, not when the opener is called, so the
        // dialog gets the user of the scope it really sits in.
        User *user = UserScope::of(parent);
        // Without a user an empty widget takes the dialog's place, which lets the builders take a
        // reference and skip a null check.
        if (!user)
            return new QWidget;
        AppModel *model = AppModelScope::of(parent);
        // A parent outside any model scope falls back to the application's own model.
        return build(*user, model ? *model : AppContext::model());
    });
    // What the route answers on closing is dropped, as the openers return no value.
    std::any closed = co_await DialogRoute::show(name, DialogRoute::Kind::general, content);
    Q_UNUSED(closed)
}

// Stores the addresses of the caller's user and model, not copies. A null fileDialogs is passed on
// as it is.
DangerZoneContext contextOf(User &user, AppModel &model, FileDialogs *fileDialogs) {
    return DangerZoneContext{&user, &model, fileDialogs};
}

// The title is needed before the dialog exists, so there is no widget to look the catalogue up by
// and null is passed.
const AppLocalizations &dangerZoneTexts() {
    return controlCatalogue(nullptr);
}

} // namespace

namespace DangerZoneDialogs {

DangerZoneDialog *changePassword(User &user, AppModel &model, FileDialogs *fileDialogs) {
    return new DangerZoneDialog(QStringLiteral("change-password"),
                                dangerZoneTexts().rotatePasswordTitle(),
                                new ChangePasswordFlow(contextOf(user, model, fileDialogs)));
}

DangerZoneDialog *updateCipher(User &user, AppModel &model, FileDialogs *fileDialogs) {
    return new DangerZoneDialog(QStringLiteral("update-cipher"),
                                dangerZoneTexts().updateCipherTitle(),
                                new UpdateCipherFlow(contextOf(user, model, fileDialogs)));
}

DangerZoneDialog *compactAccount(User &user, AppModel &model, FileDialogs *fileDialogs) {
    return new DangerZoneDialog(QStringLiteral("compact-account"),
                                dangerZoneTexts().compactAccountTitle(),
                                new CompactAccountFlow(contextOf(user, model, fileDialogs)));
}

DangerZoneDialog *deleteAccount(User &user, AppModel &model, FileDialogs *fileDialogs) {
    return new DangerZoneDialog(QStringLiteral("delete-account"),
                                dangerZoneTexts().deleteAccountTitle(),
                                new DeleteAccountFlow(contextOf(user, model, fileDialogs)));
}

} // namespace DangerZoneDialogs

QCoro::Task<void> openChangePasswordDialog() {
    // The lambda captures nothing: user and model arrive as arguments at build time, and
    // fileDialogs keeps its null default.
    return openDangerZone(QStringLiteral("change-password"), [](User &user, AppModel &model) {
        return DangerZoneDialogs::changePassword(user, model);
    });
}

QCoro::Task<void> openUpdateCipherDialog() {
    return openDangerZone(QStringLiteral("update-cipher"), [](User &user, AppModel &model) {
        return DangerZoneDialogs::updateCipher(user, model);
    });
}

QCoro::Task<void> openCompactAccountDialog() {
    return openDangerZone(QStringLiteral("compact-account"), [](User &user, AppModel &model) {
        return DangerZoneDialogs::compactAccount(user, model);
    });
}

QCoro::Task<void> openDeleteAccountDialog() {
    return openDangerZone(QStringLiteral("delete-account"), [](User &user, AppModel &model) {
        return DangerZoneDialogs::deleteAccount(user, model);
    });
}
