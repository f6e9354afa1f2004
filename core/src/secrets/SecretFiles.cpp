/*
 * Finds a stored file through the secret that names it, and either gives its path or decrypts it.
 * Both location() and download() go through named(), which loads the secret's record from the
 * database and takes the file's key and size from it. tidyOnce() works apart from these: it
 * collects the names that all records hold and has the file store sweep against them.
 */
#include "secrets/SecretFiles.h"

#include "account/AccountError.h"
#include "account/AccountSession.h"
#include "files/FileCipher.h"
#include "files/FileError.h"
#include "secrets/SecretContent.h"
#include "secrets/SecretStore.h"

#include <QFile>

#include <map>
#include <mutex>

namespace tvmcore {

SecretFiles::SecretFiles(AccountSession &session)
    : _db(session.database()), _keys(session.keyring()), _files(session.directory()) {}

void SecretFiles::tidyOnce(AccountSession &session) {
    // Keyed by the account's folder; a new sign-in opens a new database.
    static std::mutex mutex;
    // Weak pointers, so that this map does not keep a database alive after its session; an expired
    // entry locks to null and so does not match an open database.
    static std::map<QString, std::weak_ptr<AccountDatabase>> tidied;
    try {
        const std::shared_ptr<AccountDatabase> db = session.database();
        {
            std::lock_guard lock(mutex);
            std::weak_ptr<AccountDatabase> &last = tidied[session.directory()];
            if (last.lock() == db)
                return;
            // Set before the sweep and under the lock, so a second call for the same database
            // returns at once, even while the first is still sweeping or after it failed.
            last = db;
        }
        const std::optional<FileStore::Holdings> held =
            SecretStore(*db, *session.keyring()).holdings();
        // No holdings means some record could not be opened. Its files would then look like files
        // nobody names, so nothing is swept.
        if (held)
            FileStore(session.directory()).sweep(*held);
    } catch (const std::exception &) {
        // Tidying is never worth failing a call for; the next sign-in retries.
    }
}

SecretFiles::Named SecretFiles::named(const QUuid &folderId, const QUuid &secretId,
                                      const QString &fileName) const {
    if (!FileStore::isFileName(fileName))
        throw FileError(QStringLiteral("The file name is not the name of a stored file."));
    const std::optional<SecretStore::Entry> entry =
        SecretStore(*_db, *_keys).load(folderId, secretId);
    if (!entry)
        throw AccountError(QStringLiteral("The secret does not exist in this folder."));
    const auto key = entry->record.fileKeys.find(fileName);
    if (key == entry->record.fileKeys.end())
        throw FileError(QStringLiteral("The secret holds no stored file of that name."));
    // The key is cloned because the loaded entry ends with this call. The size comes from the
    // content, from the file whose checksum gives the same stored name.
    Named found{.key = key->second.clone()};
    SecretContent::forEachFile(entry->record.secret, [&](const Secret_File &file) {
        if (FileStore::nameOf(file.checksum) == fileName)
            found.size = file.size;
    });
    return found;
}

QString SecretFiles::location(const QUuid &folderId, const QUuid &secretId,
                              const QString &fileName) const {
    // Called only for its checks, which throw; the key and size are dropped.
    named(folderId, secretId, fileName);
    return _files.pathOf(folderId, secretId, fileName);
}

QByteArray SecretFiles::download(const QUuid &folderId, const QUuid &secretId,
                                 const QString &fileName) const {
    const Named file = named(folderId, secretId, fileName);
    QFile stored(_files.pathOf(folderId, secretId, fileName));
    if (!stored.open(QIODevice::ReadOnly))
        throw FileError(stored.exists() ? QStringLiteral("The stored file could not be read.")
                                        : QStringLiteral("The stored file is missing."));
    return FileCipher::decrypt(stored, file.key, file.size);
}

} // namespace tvmcore
