#include "account/CoreAccount.h"

#include "account/AccountError.h"
#include "account/AccountSession.h"
#include "dispatch/CallFailure.h"
#include "exec/Strand.h"

#include <chrono>
#include <thread>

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
    // No stream may read the files while they go. Producers notice a
    // cancellation within moments; one waiting for a task on this strand
    // counts as ended, as that task runs after this one and finds the
    // account gone. The bound only keeps a stuck producer from holding the
    // account's calls for good.
    endStreams();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (streams().size() > _strandWaits.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    try {
        current->deleteAccount();
    } catch (...) {
        if (!current->isSignedIn())
            takeSession(); // the header went: nothing is left to sign out of
        throw;
    }
    takeSession();
}

} // namespace tvmcore
