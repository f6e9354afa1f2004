#pragma once

#include "platform/SecureStorage.h"
#include "platform/SecureStorageError.h"

#include <QHash>
#include <QStringList>

#include <memory>

// An in-memory keyring; `failing` makes every operation fail like a missing one.
class FakeSecureStorage : public SecureStorage {
public:
    QHash<QString, QString> entries;
    QStringList writes; // keys written, in order
    int removals = 0;   // calls of remove, failed ones included
    bool failing = false;
    // When set, each change is appended to it: "store <key>", "delete <key>".
    std::shared_ptr<QStringList> journal;

    QCoro::Task<std::optional<QString>> read(QString key) override {
        check();
        const auto it = entries.constFind(key);
        co_return it == entries.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    QCoro::Task<void> write(QString key, QString value) override {
        check();
        writes.append(key);
        entries.insert(key, value);
        if (journal)
            journal->append(QStringLiteral("store ") + key);
        co_return;
    }
    QCoro::Task<void> remove(QString key) override {
        ++removals;
        check();
        entries.remove(key);
        if (journal)
            journal->append(QStringLiteral("delete ") + key);
        co_return;
    }

private:
    void check() const {
        if (failing)
            throw SecureStorageError("The system keyring could not be used: no keyring");
    }
};
