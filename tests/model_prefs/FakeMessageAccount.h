/*
 * Serves message calls from a list in memory and answers with futures that are already finished.
 * Each override asks record first, which logs the call and says whether to go on; if not, the
 * override returns a failed future and leaves the list as it was. Failures travel inside the
 * future, so the call itself does not throw.
 */
#pragma once

// An account whose system messages live in memory: an insert under a stored
// key replaces that message in place, and every call is recorded ("insert
// <key>", "load" ...). Its streams and other calls are FakeAccountUser's.

#include "fakes/FakeAccountUser.h"

#include "ffi/CoreLibError.h"

#include <QStringList>

class FakeMessageAccount : public FakeAccountUser {
public:
    using StoredMessage = std::pair<QString, SysMessage>;

    std::vector<StoredMessage> stored;
    // Stays in force until the test resets it, and affects only the overrides here.
    bool fail = false;
    // Includes the calls that failed, since record logs before it looks at fail.
    QStringList messageCalls;

    QFuture<void> clearMessages() override {
        if (!record(QStringLiteral("clear")))
            return failure<void>();
        stored.clear();
        return QtFuture::makeReadyFuture();
    }
    QFuture<void> deleteMessage(const QString &key) override {
        if (!record(QStringLiteral("delete ") + key))
            return failure<void>();
        std::erase_if(stored, [&](const StoredMessage &entry) { return entry.first == key; });
        return QtFuture::makeReadyFuture();
    }
    QFuture<void> insertMessage(const QString &key, const SysMessage &message) override {
        if (!record(QStringLiteral("insert ") + key))
            return failure<void>();
        // Searching first keeps keys unique and keeps a replaced message at its position; a new
        // key goes to the end.
        const auto found =
            std::find_if(stored.begin(), stored.end(),
                         [&](const StoredMessage &entry) { return entry.first == key; });
        if (found != stored.end())
            found->second = message;
        else
            stored.emplace_back(key, message);
        return QtFuture::makeReadyFuture();
    }
    QFuture<std::vector<StoredMessage>> loadMessages() override {
        if (!record(QStringLiteral("load")))
            return failure<std::vector<StoredMessage>>();
        // The future holds a copy, so later changes to the stored list do not alter a result
        // already handed out.
        return QtFuture::makeReadyFuture(stored);
    }
    QFuture<void> markMessageRead(const QString &key) override {
        if (!record(QStringLiteral("read ") + key))
            return failure<void>();
        // An unknown key changes nothing and still succeeds.
        for (StoredMessage &entry : stored) {
            if (entry.first == key)
                entry.second.isRead = true;
        }
        return QtFuture::makeReadyFuture();
    }

private:
    // False when the call is to fail.
    bool record(const QString &call) {
        messageCalls << call;
        return !fail;
    }
    // Builds a finished future that carries the exception, which is rethrown when the caller asks
    // for the result. It is a template because the overrides return futures of different types.
    template <typename T> static QFuture<T> failure() {
        QPromise<T> promise;
        promise.start();
        promise.setException(
            std::make_exception_ptr(CoreLibError(QStringLiteral("account is locked"))));
        promise.finish();
        return promise.future();
    }
};
