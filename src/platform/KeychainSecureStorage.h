#pragma once

#include "platform/SecureStorage.h"

// Secure storage over QtKeychain: the Secret Service or KWallet on Linux,
// the Credential Manager on Windows, the Keychain on macOS. There is no
// fallback to a plain file: without a keyring every operation fails.
class KeychainSecureStorage : public SecureStorage {
public:
    explicit KeychainSecureStorage(QString service = QStringLiteral("Tolven Marrisca"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString _service;
};
