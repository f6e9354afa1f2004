/*
 * Keeps decoded contact photos by secret id for painting code to look up synchronously. request
 * starts at most one load per id, and a load that yields an image stores it and then emits
 * photoLoaded.
 */
#include "vault/contacts/ContactAvatarStore.h"

#include "ffi/api/user/AccountUser.h"
#include "model/Detached.h"
#include "model/user/User.h"
#include "vault/contacts/ContactAvatar.h"

#include <QCoro/QCoroFuture>

ContactAvatarStore::ContactAvatarStore(User *user, QObject *parent)
    : QObject(parent), _user(user) {}

// The pointer leads into the hash, and a later insert may move the entry: use it at once and do
// not keep it.
const QImage *ContactAvatarStore::photo(const QUuid &secretId) const {
    const auto found = _photos.constFind(secretId);
    return found == _photos.constEnd() ? nullptr : &*found;
}

void ContactAvatarStore::request(const Summary &folder, const QUuid &secretId) {
    if (_asked.contains(secretId) || !_user)
        return;
    // Marked before loading, so repaints during the wait start no second load. A failed load stays
    // marked and is not retried.
    _asked.insert(secretId, true);
    detached(load(folder, secretId), QStringLiteral("load a contact avatar"));
}

QCoro::Task<void> ContactAvatarStore::load(Summary folder, QUuid secretId) {
    QPointer<ContactAvatarStore> self(this);
    std::optional<QByteArray> bytes;
    try {
        QFuture<std::optional<QByteArray>> future = _user->account().loadAvatar(folder, secretId);
        bytes = co_await future;
    } catch (...) {
        co_return; // the initials stay
    }
    if (!self || !bytes)
        co_return;
    if (std::optional<QImage> image = ContactAvatar::decode(*bytes)) {
        // Stored before the signal, so a repaint it triggers finds the photo.
        _photos.insert(secretId, *image);
        emit photoLoaded(secretId);
    }
}
