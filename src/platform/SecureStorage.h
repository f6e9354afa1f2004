#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// The operating system's storage for secrets of the current user: text
// values under text keys that survive restarts and only that user can read.
// Failures of the storage itself throw SecureStorageError.
class SecureStorage {
public:
    virtual ~SecureStorage() = default;

    // The value, or nothing when no entry has that key.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // Creates or replaces the entry.
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    // Removes the entry; removing an absent entry is not a failure.
    virtual QCoro::Task<void> remove(QString key) = 0;
};
