#pragma once

#include "model/UserSession.h"

#include <QStringList>

#include <memory>

// The sign-in state without a user model behind it: login publishes the
// response's account, logout drops it; every call is written to a journal
// that the test may share with other recorders.
class FakeUserSession : public UserSession {
public:
    explicit FakeUserSession(std::shared_ptr<QStringList> journal) : _journal(std::move(journal)) {}

    std::optional<AccountInfo> user;
    std::shared_ptr<AccountUser> handle;
    QList<SignInResponse> logins;

    QCoro::Task<void> login(std::shared_ptr<AccountUser> account,
                            SignInResponse response) override {
        _journal->append(QStringLiteral("login"));
        logins.append(response);
        handle = std::move(account);
        user = response.account;
        notifyListeners();
        co_return;
    }
    QCoro::Task<void> logout() override {
        _journal->append(QStringLiteral("logout"));
        user.reset();
        handle.reset();
        notifyListeners();
        co_return;
    }
    bool hasUser() const override { return user.has_value(); }
    std::optional<AccountInfo> account() const override { return user; }
    std::shared_ptr<AccountUser> accountHandle() const override { return handle; }
    void listen() override { _journal->append(QStringLiteral("listen")); }
    QCoro::Task<void> syncAll(bool includeFiles) override {
        _journal->append(includeFiles ? QStringLiteral("syncAll(files)")
                                      : QStringLiteral("syncAll"));
        co_return;
    }
    void clearListSelection() override { _journal->append(QStringLiteral("clearListSelection")); }

private:
    std::shared_ptr<QStringList> _journal;
};
