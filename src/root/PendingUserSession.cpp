/*
 * Stands in for a user session without ever signing anyone in: sign-in fails, while sign-out and
 * sync finish at once.
 */
#include "root/PendingUserSession.h"

#include <stdexcept>

QCoro::Task<void> PendingUserSession::login(std::shared_ptr<AccountUser>, SignInResponse) {
    throw std::logic_error("Signing in needs the user model, which this build does not have.");
    // Makes this a coroutine, so the exception reaches whoever awaits the task.
    co_return;
}

QCoro::Task<void> PendingUserSession::logout() {
    co_return;
}

QCoro::Task<void> PendingUserSession::syncAll(bool) {
    co_return;
}
