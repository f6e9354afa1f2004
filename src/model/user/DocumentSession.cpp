/*
 * Holds one open secret's state and reads its content on demand. load() takes the folder and id
 * from the mode, awaits the account's read and stores the answer, while update() replaces the
 * stored secret and tells listeners. After close() the user and mode are empty, so load() answers
 * none.
 */
#include "model/user/DocumentSession.h"

#include "ffi/api/user/AccountUser.h"
#include "model/user/User.h"

#include <QCoro/QCoroFuture>

#include <memory>
#include <stdexcept>
#include <utility>

DocumentSession::DocumentSession(User *user, DocumentMode mode, QObject *parent)
    : Notifier(parent), _user(user), _mode(std::move(mode)) {}

User *DocumentSession::user() const {
    return _user;
}

QCoro::Task<std::optional<SecretData>> DocumentSession::load() {
    if (!_mode || !_user)
        co_return std::nullopt;
    if (std::holds_alternative<CreateMode>(*_mode))
        throw std::logic_error("attempt to load document for create session");
    // Copies, because setMode() or close() may change the mode while the read is pending.
    Summary folder;
    QUuid secretId;
    if (const auto *view = std::get_if<ViewMode>(&*_mode)) {
        folder = view->folder;
        secretId = view->secretId;
    } else {
        const auto &edit = std::get<EditMode>(*_mode);
        folder = edit.folder;
        secretId = edit.secretId;
    }
    // The handle stays alive for the read even if the user signs out meanwhile.
    const std::shared_ptr<AccountUser> account = _user->accountHandle();
    // The session may be deleted before the coroutine resumes, so after the await its members may
    // be touched only once this pointer has been checked.
    const QPointer<DocumentSession> alive(this);
    QFuture<SecretData> reply = account->readSecret(folder, secretId);
    SecretData read = co_await reply;
    // A session closed meanwhile still keeps what it read; nothing reads it.
    if (alive)
        _data = read;
    co_return read;
}

void DocumentSession::update(SecretData data) {
    _data = std::move(data);
    notifyListeners();
}

void DocumentSession::close() {
    _user = nullptr;
    _mode.reset();
    _data.reset();
}
