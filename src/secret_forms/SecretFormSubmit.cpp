/*
 * Makes the handlers that save a new or an edited secret. Each factory checks the type at once and
 * returns a function that holds copies of its inputs; each call of that function starts a
 * coroutine with copies of its own. The coroutine builds the secret, then the metadata, and only
 * then awaits the create or update action. The clock is held by address and must outlive the
 * handler and the saves it starts.
 */
#include "secret_forms/SecretFormSubmit.h"

#include "controls/AppBanner.h"
#include "controls/Toast.h"
#include "model/user/User.h"
#include "secret_actions/SecretActions.h"
#include "secret_forms/FormRecordConversion.h"
#include "secret_forms/SecretFormKeys.h"
#include "secret_forms/SecretMetaBuilder.h"

#include <QPointer>

#include <exception>

namespace {

// A file chosen in the form is read here, before anything is sent: a path
// that is not a regular file (or cannot be read) stops the save.
template <typename Build> std::optional<Secret> buildSecret(Build build, bool inToast) {
    try {
        return build();
    } catch (const FormRecordConversion::UnsupportedFormType &) {
        // UnsupportedFormType is itself a std::exception, so this handler must stay ahead of the
        // broader one, which would show it as a message and end the save quietly.
        throw;
    } catch (const std::exception &) {
        // std::current_exception gives the exception only while it is being handled, so the
        // message is shown here and the caller just sees an empty result.
        if (inToast)
            Toast::showErrorMessage(std::current_exception());
        else
            AppBanner::showErrorMessage(std::current_exception());
        return std::nullopt;
    }
}

// Plain coroutines over their own copies: a capturing lambda coroutine would
// lose its captures once the std::function that made it is gone.
QCoro::Task<std::optional<bool>> submitNew(QPointer<User> user, QString location, SecretType type,
                                           const Clock *clock, SecretFormRecord record) {
    // Nothing is awaited between this test and the use of *user below; a co_await put in between
    // would call for a second test.
    if (!user)
        co_return std::nullopt;
    // The metadata takes its kind from type, so a record of another type would be saved under the
    // wrong kind.
    if (record.type() != type)
        FormRecordConversion::throwUnsupported(record.type());
    std::optional<Secret> secret =
        buildSecret([&] { return FormRecordConversion::newSecret(record); }, false);
    if (!secret)
        co_return std::nullopt;
    NewSecret created{SecretMetaBuilder::getSecretMeta(record, type, *clock), std::move(*secret)};
    // Filled by push_back because a braced initializer list could only copy the secret, not move
    // it.
    std::vector<NewSecret> secrets;
    secrets.push_back(std::move(created));
    std::optional<QUuid> id =
        co_await createSecret(*user, std::move(location), record.folder(), std::move(secrets));
    Q_UNUSED(id);
    co_return std::nullopt;
}

QCoro::Task<std::optional<bool>> submitEdit(QPointer<User> user, QString location, Summary folder,
                                            SecretData stored, SecretFormRecord initial,
                                            SecretSavedCallback onSaved, const Clock *clock,
                                            SecretFormRecord record) {
    if (!user)
        co_return std::nullopt;
    // The lambda's references are good because it runs before buildSecret returns; stored is moved
    // away only further down.
    std::optional<Secret> secret = buildSecret(
        [&] { return FormRecordConversion::editedSecret(record, stored, initial); }, true);
    if (!secret)
        co_return std::nullopt;
    UpdateSecretRequest request;
    request.user = user;
    request.location = std::move(location);
    request.folder = std::move(folder);
    // Reads stored.meta, so it must come before stored is moved into the request.
    request.meta = SecretMetaBuilder::getSecretMeta(record, stored.meta, *clock);
    request.secretData = std::move(stored);
    request.secret = std::move(*secret);
    // The request's folder is where the secret lies now, this one where the form wants it; they
    // are equal when it is not moved.
    request.destination = record.folder();
    std::optional<SavedSecret> saved = co_await updateSecret(std::move(request));
    // No callback follows a save without a result, and a host may leave onSaved empty: calling an
    // empty std::function would throw.
    if (saved && onSaved)
        onSaved(saved->folder, saved->secret);
    co_return std::nullopt;
}

} // namespace

SecretFormSubmit getNewFormSubmit(User &user, QString location, SecretType type,
                                  const Clock &clock) {
    // Checked here so that an unsupported type fails when the handler is made, not at the first
    // submit.
    if (!SecretFormKeys::hasForm(type))
        FormRecordConversion::throwUnsupported(type);
    QPointer<User> pointer(&user);
    const Clock *clockPointer = &clock;
    return [pointer, location = std::move(location), type, clockPointer](SecretFormRecord record) {
        return submitNew(pointer, location, type, clockPointer, std::move(record));
    };
}

SecretFormSubmit getEditFormSubmit(User &user, QString location, Summary folder,
                                   SecretData secretData, SecretFormRecord initial,
                                   SecretSavedCallback onSaved, const Clock &clock) {
    if (!SecretFormKeys::hasForm(secretData.meta.kind))
        FormRecordConversion::throwUnsupported(secretData.meta.kind);
    QPointer<User> pointer(&user);
    const Clock *clockPointer = &clock;
    return [pointer, location = std::move(location), folder = std::move(folder),
            secretData = std::move(secretData), initial = std::move(initial),
            onSaved = std::move(onSaved), clockPointer](SecretFormRecord record) {
        // The captures are passed as copies, so the handler can run again with the same stored
        // secret and initial record.
        return submitEdit(pointer, location, folder, secretData, initial, onSaved, clockPointer,
                          std::move(record));
    };
}
