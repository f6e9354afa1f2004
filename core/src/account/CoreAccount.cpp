#include "account/CoreAccount.h"

#include "account/AccountError.h"
#include "account/AccountSession.h"
#include "dispatch/CallFailure.h"
#include "exec/Strand.h"

namespace tvmcore {

CoreAccount::CoreAccount(WorkerPool &pool)
    : HandleObject(HandleType::AccountUser), _strand(Strand::create(pool)) {}

CoreAccount::~CoreAccount() {
    signOut();
}

void CoreAccount::beginSignIn() {
    std::lock_guard lock(_mutex);
    if (_used)
        throw CallFailure(QStringLiteral("This account handle has already been used to sign in."));
    _used = true;
}

void CoreAccount::adopt(std::unique_ptr<AccountSession> session) {
    std::lock_guard lock(_mutex);
    _session = std::move(session);
}

std::shared_ptr<AccountSession> CoreAccount::session() const {
    std::lock_guard lock(_mutex);
    if (!_session || !_session->isSignedIn())
        throw CallFailure(AccountError::notSignedIn().message());
    return _session;
}

std::shared_ptr<AccountSession> CoreAccount::takeSession() {
    std::lock_guard lock(_mutex);
    return std::exchange(_session, nullptr);
}

bool CoreAccount::signOut() {
    endStreams();
    const std::shared_ptr<AccountSession> session = takeSession();
    if (!session)
        return false;
    session->signOut();
    return true;
}

void CoreAccount::deleteAccount() {
    const std::shared_ptr<AccountSession> current = session();
    current->deleteAccount(); // throws, and stays signed in, when the header stays
    endStreams();
    takeSession();
}

} // namespace tvmcore
