#include "secret_forms/SecretAvailability.h"

#include "ffi/api/user/AccountUser.h"
#include "model/user/User.h"

#include <QCoro/QCoroFuture>
#include <QPointer>

namespace {

// A plain coroutine over its own copies: a capturing lambda coroutine would
// lose its captures once the std::function that made it is gone.
QCoro::Task<bool> isFree(QPointer<User> user, QString name, Summary folder,
                         std::optional<QUuid> secretId) {
    // Signed out meanwhile: the form is on its way out and nothing is saved.
    if (!user)
        co_return true;
    QFuture<bool> reply =
        user->account().documentExistsInFolder(folder.id, name.trimmed(), secretId);
    const bool exists = co_await reply;
    co_return !exists;
}

} // namespace

SecretAvailabilityCheck checkNewSecretAvailability(User &user) {
    QPointer<User> pointer(&user);
    return [pointer](QString name, Summary folder) {
        return isFree(pointer, std::move(name), std::move(folder), std::nullopt);
    };
}

SecretAvailabilityCheck checkEditSecretAvailability(User &user, const SecretData &secretData) {
    QPointer<User> pointer(&user);
    const std::optional<QUuid> id = secretData.id;
    return [pointer, id](QString name, Summary folder) {
        return isFree(pointer, std::move(name), std::move(folder), id);
    };
}
