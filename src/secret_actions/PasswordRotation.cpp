/*
 * Replaces one password inside a secret and stores the result as an ordinary edit. Both rotations
 * take the same road: find the current password, ask for a new one, build a changed copy of the
 * secret and hand it to save, which goes through updateSecretQuiet. A cancelled dialog or a failed
 * save ends the rotation with an empty answer. The user can disappear while the dialog is open, so
 * the QPointer is tested before anything is saved.
 */
#include "secret_actions/PasswordRotation.h"

#include "controls/AppBannerPresenter.h"
#include "controls/AppToastPresenter.h"
#include "l10n/AppLocalizations.h"
#include "model/GuardFfiCall.h"
#include "navigation/AppContext.h"
#include "secret_actions/ActionSupport.h"
#include "secret_actions/SecretActions.h"
#include "secret_actions/dialogs/RotatePasswordDialog.h"

#include <QPointer>

#include <algorithm>

using namespace secret_actions;

namespace {

// Saves the rotated secret as an edit: every field kept, the metadata (the
// time of the last update with it) sent unchanged.
QCoro::Task<std::optional<RotatedPassword>> save(QPointer<User> user, QString location,
                                                 Summary folder, SecretData loaded, Secret rotated,
                                                 QString password) {
    if (!user)
        co_return std::nullopt;
    UpdateSecretRequest request;
    request.user = user;
    request.location = location;
    request.folder = folder;
    request.secretData = loaded;
    request.meta = loaded.meta;
    request.secret = std::move(rotated);
    // The destination equals the folder, so runUpdate sees no move and the secret stays where it
    // is.
    request.destination = folder;
    std::optional<SavedSecret> saved = co_await updateSecretQuiet(std::move(request));
    if (!saved)
        co_return std::nullopt;
    // The quiet update shows no toast of its own, so the rotation confirms itself here, once the
    // save has answered.
    AppToastPresenter toasts;
    toasts.showSuccessMessage(AppContext::intl().passwordRotated());
    RotatedPassword answer{std::move(password), std::move(*saved)};
    co_return answer;
}

// The rotation dialog; its failure (the suggestion could not be generated)
// shows in the banner like nothing chosen.
QCoro::Task<std::optional<QString>> askNewPassword(QString current, QString name,
                                                   std::optional<QString> website) {
    AppBannerPresenter banner;
    auto start = [&] {
        return openRotatePasswordDialog(AppContext::currentContext(), current, name, website);
    };
    // There are two layers: the outer is empty when the guard reported a failure, the inner when
    // the dialog was cancelled. Both flatten to the same empty answer.
    std::optional<std::optional<QString>> chosen = co_await guardFfiCall(start, banner);
    co_return chosen ? *chosen : std::nullopt;
}

} // namespace

// The reference must not be kept longer than the secret. A caller that edits the fields needs its
// own copy, as rotateCustomFieldPassword takes.
const UserData &getUserData(const Secret &secret) {
    return secret.userData();
}

QCoro::Task<std::optional<RotatedPassword>> rotateLoginPassword(User &user, QString location,
                                                                Summary folder, SecretData secret) {
    QPointer<User> alive(&user);
    // Only an account supplies a website; for a plain password url stays unset and the dialog gets
    // none.
    QString current;
    std::optional<QString> url;
    if (const auto *account = secret.secret.as<Secret_Account>()) {
        current = account->password;
        url = account->url;
    } else if (const auto *password = secret.secret.as<Secret_Password>()) {
        current = password->password;
    }
    const std::optional<QString> chosen = co_await askNewPassword(current, secret.meta.label, url);
    if (!chosen || !alive)
        co_return std::nullopt;

    // Works on a copy, because the loaded secret still goes to save as the state before the edit.
    Secret rotated = secret.secret;
    if (const auto *account = secret.secret.as<Secret_Account>()) {
        Secret_Account changed = *account;
        changed.password = *chosen;
        rotated = Secret(changed);
    } else if (const auto *password = secret.secret.as<Secret_Password>()) {
        Secret_Password changed = *password;
        changed.password = *chosen;
        rotated = Secret(changed);
    } else {
        // Only logins and passwords have a password of their own.
        co_return std::nullopt;
    }
    std::optional<RotatedPassword> answer =
        co_await save(alive, location, folder, secret, std::move(rotated), *chosen);
    co_return answer;
}

QCoro::Task<std::optional<RotatedPassword>> rotateCustomFieldPassword(User &user, QString location,
                                                                      Summary folder,
                                                                      SecretData secret,
                                                                      QString fieldId) {
    QPointer<User> alive(&user);
    UserData userData = getUserData(secret.secret);
    auto row = std::find_if(userData.fields.begin(), userData.fields.end(),
                            [&fieldId](const SecretRow &r) { return r.id == fieldId; });
    if (row == userData.fields.end()) {
        showBanner(QStringLiteral("the secret has no such custom field"));
        co_return std::nullopt;
    }
    // The index marks the row to overwrite after the dialog: a match in the third row gives 2, and
    // userData.fields[2] is replaced, so the order of the fields stays the same.
    const qsizetype position = row - userData.fields.begin();
    const SecretRow field = *row;
    QString current;
    std::optional<QString> fieldName;
    const UserData fieldData = field.secret->userData();
    // A field of another kind has no password to show: current stays empty, and fieldName stays
    // unset in the replacement too.
    if (const auto *password = field.secret->as<Secret_Password>()) {
        current = password->password;
        fieldName = password->name;
    }
    const std::optional<QString> chosen =
        co_await askNewPassword(current, field.meta.label, std::nullopt);
    if (!chosen || !alive)
        co_return std::nullopt;

    // The same row, now a password field holding the new password.
    Secret_Password replacement;
    replacement.password = *chosen;
    replacement.name = fieldName;
    replacement.userData = fieldData;
    // Starting from the old row keeps its id and metadata; only the boxed secret is exchanged.
    SecretRow changed = field;
    changed.secret = tvm::Box<Secret>(Secret(replacement));
    userData.fields[size_t(position)] = changed;
    Secret rotated = secret.secret.withUserData(std::move(userData));
    std::optional<RotatedPassword> answer =
        co_await save(alive, location, folder, secret, std::move(rotated), *chosen);
    co_return answer;
}
