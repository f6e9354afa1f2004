#pragma once

#include "crypto/SecureBuffer.h"
#include "files/FileStore.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <memory>

namespace tvmcore {

class AccountDatabase;
class AccountKeyring;
class AccountSession;

// The stored files of the secrets, as their owners ask for them: where one
// is kept and what it holds. A file is only reached through the secret that
// names it. Runs on the account's strand; failures throw AccountError or
// FileError.
class SecretFiles {
public:
    explicit SecretFiles(AccountSession &session);

    // Once per sign-in: finishes file steps that a crash cut short and
    // removes the files that no record names. Never fails.
    static void tidyOnce(AccountSession &session);

    QString location(const QUuid &folderId, const QUuid &secretId, const QString &fileName) const;
    // The whole decrypted content, authenticated to its last byte.
    QByteArray download(const QUuid &folderId, const QUuid &secretId,
                        const QString &fileName) const;

private:
    struct Named {
        SecureBuffer key;
        uint64_t size = 0;
    };
    Named named(const QUuid &folderId, const QUuid &secretId, const QString &fileName) const;

    std::shared_ptr<AccountDatabase> _db;
    std::shared_ptr<AccountKeyring> _keys;
    FileStore _files;
};

} // namespace tvmcore
