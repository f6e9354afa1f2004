#pragma once

#include "model/UserSession.h"

// The sign-in state while the application has no user model to build: no
// one is ever signed in, and a sign-in fails plainly instead of pretending.
class PendingUserSession : public UserSession {
    Q_OBJECT
public:
    using UserSession::UserSession;

    QCoro::Task<void> login(std::shared_ptr<AccountUser> account, SignInResponse response) override;
    QCoro::Task<void> logout() override;
    bool hasUser() const override { return false; }
    std::optional<AccountInfo> account() const override { return std::nullopt; }
    std::shared_ptr<AccountUser> accountHandle() const override { return nullptr; }
    void listen() override {}
    QCoro::Task<void> syncAll(bool includeFiles) override;
    void clearListSelection() override {}
};
