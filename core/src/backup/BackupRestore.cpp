#include "backup/BackupRestore.h"
#include "corelib_abi.h"
#include "ffi/api/types/FolderFlags.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/FolderTable.h"
#include "account/IdentityKeys.h"
#include "account/SealedFields.h"
#include "account/SqlStatement.h"
#include "audit/AuditLog.h"
#include "backup/BackupArchive.h"
#include "crypto/CryptoError.h"
#include "crypto/SigningKey.h"
#include "exchange/ExchangeError.h"
#include "files/FileStore.h"
#include "runtime/PrivateFiles.h"
#include "search/AccountSearch.h"
#include "secrets/SecretChangeHooks.h"
#include "secrets/SecretFiles.h"
#include "secrets/SecretStore.h"
#include "sync/SyncJournal.h"

#include <QFile>

#include <QUuid>
#include <map>
#include <sodium.h>
#include <sqlite3.h>

namespace tvmcore {
namespace {

std::function<void()> g_committed;

// Bits of which an account keeps one folder at most.
constexpr uint64_t kSingleFolderFlags = FolderFlags::Default | FolderFlags::Archive |
                                        FolderFlags::Authenticator | FolderFlags::Contacts;

QString uuidText(const QUuid &id) {
    return id.toString(QUuid::WithoutBraces);
}

class ScratchCopy {
public:
    explicit ScratchCopy(QString path) : _path(std::move(path)) {}
    ~ScratchCopy() {
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(_path + QLatin1String(suffix));
    }
    ScratchCopy(const ScratchCopy &) = delete;
    ScratchCopy &operator=(const ScratchCopy &) = delete;
    const QString &path() const { return _path; }

private:
    QString _path;
};

// Copies every row of one folder from the archive's database unchanged,
// each value with its own type.
void copyRows(sqlite3 *from, sqlite3 *to, const char *select, const char *insert,
              const QString &folderId) {
    sqlite3_stmt *rows = nullptr;
    sqlite3_stmt *out = nullptr;
    struct Finalizer {
        sqlite3_stmt *&a;
        sqlite3_stmt *&b;
        ~Finalizer() {
            sqlite3_finalize(a);
            sqlite3_finalize(b);
        }
    } finalizer{rows, out};
    if (sqlite3_prepare_v2(from, select, -1, &rows, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(to, insert, -1, &out, nullptr) != SQLITE_OK)
        AccountDatabase::fail(sqlite3_errcode(to));
    const QByteArray id = folderId.toUtf8();
    sqlite3_bind_text(rows, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(rows); ++c)
            sqlite3_bind_value(out, c + 1, sqlite3_column_value(rows, c));
        const int written = sqlite3_step(out);
        if (written != SQLITE_DONE)
            AccountDatabase::fail(written);
        sqlite3_reset(out);
        sqlite3_clear_bindings(out);
    }
    if (rc != SQLITE_DONE)
        AccountDatabase::fail(rc);
}

// Whether the archive's own account signing key is the one whose public half
// is `accountKey`: it signs a fresh challenge that verifies with it.
bool holdsAccountKey(const AccountDatabase &source, const AccountKeyring &archiveKeys,
                     const QByteArray &accountKey) {
    try {
        const SigningKey held =
            IdentityKeys::load(source, archiveKeys, QLatin1String(IdentityKeys::kAccount));
        if (!held.isValid() || accountKey.size() != crypto_sign_PUBLICKEYBYTES)
            return false;
        unsigned char challenge[32];
        randombytes_buf(challenge, sizeof challenge);
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, challenge, sizeof challenge,
                             held.secretKey().data());
        return crypto_sign_verify_detached(
                   signature, challenge, sizeof challenge,
                   reinterpret_cast<const unsigned char *>(accountKey.constData())) == 0;
    } catch (const AccountError &) {
        return false;
    }
}

} // namespace

void BackupRestore::setCommittedCheckpointForTesting(std::function<void()> checkpoint) {
    g_committed = std::move(checkpoint);
}

AccountInfo BackupRestore::run(const QString &archivePath, const RestoreOptions &options,
                               const QString &password,
                               const std::optional<QString> &archivePassword,
                               const QString &scratchDirectory) {
    // Whoever restores proves to be the account's holder, in this call.
    if (!_session.verify(password))
        throw AccountError::wrongPassword();
    if (!PrivateFiles::ensureDirectory(scratchDirectory))
        throw ExchangeError(QStringLiteral("The archive could not be unpacked."));
    SecretFiles::tidyOnce(_session);
    const ScratchCopy snapshot(scratchDirectory + QStringLiteral("/restore-") +
                               uuidText(QUuid::createUuid()) + QStringLiteral(".db"));
    BackupArchive::Checked archive = BackupArchive::open(archivePath, snapshot.path(), options);
    const AccountInfo account = _session.account();
    if (archive.manifest.address != account.address)
        throw ExchangeError(QStringLiteral("The archive is for another account."));

    const auto db = _session.database();
    const auto keys = _session.keyring();

    // The archive's account key: through its own header with the password
    // it was made under (the current one unless another is given), or, when
    // it is the live key (a password change wraps the same key again), the
    // live one.
    const KeyGeneration *generation = archive.header.find(archive.keyId);
    std::optional<SecureBuffer> archiveKey;
    try {
        archiveKey = generation->unwrap(account.address,
                                        SecureBuffer::fromText(archivePassword.value_or(password)));
    } catch (const CryptoError &) {
    }
    if (!archiveKey && archive.keyId == db->meta(kKeyIdMeta))
        archiveKey = keys->copyAccountKey();
    if (!archiveKey)
        throw ExchangeError(QStringLiteral(CORELIB_ARCHIVE_PASSWORD_REFUSED));

    std::unique_ptr<AccountDatabase> source;
    AccountKeyring archiveKeys(std::move(*archiveKey), generation->cipher);
    try {
        source = AccountDatabase::open(snapshot.path());
        FolderTable::loadKeys(*source, archiveKeys);
    } catch (const AccountError &) {
        throw ExchangeError(QStringLiteral("The account archive is damaged."));
    }
    // The address an archive names is public: only the account's signing
    // key, which the archive holds under its keys, shows it is this
    // account's.
    if (!holdsAccountKey(
            *source, archiveKeys,
            IdentityKeys::load(*db, *keys, QLatin1String(IdentityKeys::kAccount)).publicKey()))
        throw ExchangeError(QStringLiteral("The archive is for another account."));

    // Which single-purpose flags stay with the account's other folders.
    const std::vector<Summary> live = _session.folders();
    std::vector<QUuid> replaced;
    std::vector<std::pair<QUuid, QByteArray>> newKeys;
    std::vector<std::pair<QUuid, Cipher>> ciphers;
    // The secrets each replaced folder holds now, so that other devices can
    // be told of those the restored folder no longer has.
    std::map<QUuid, std::vector<QUuid>> held;
    for (const Summary &folder : live)
        if (archive.selected.contains(folder.id)) {
            replaced.push_back(folder.id);
            for (const auto &[secretId, meta] : SecretStore(*db, *keys).metas(folder.id))
                held[folder.id].push_back(secretId);
        }
    if (archive.selected.contains(_session.identityFolder().id))
        throw ExchangeError(QStringLiteral("The account archive is damaged."));

    // Every stored file of the chosen folders, checked against its name,
    // before anything is committed.
    const FileStore store(_session.directory());
    struct Arriving {
        QUuid folderId;
        QUuid secretId;
        FileStore::Incoming file;
    };
    std::vector<Arriving> arriving;
    // The archive's records say which files they name; when one does not
    // open, only the secrets' rows can be checked.
    const std::optional<FileStore::Holdings> named = SecretStore(*source, archiveKeys).holdings();
    BackupArchive::Referenced referenced;
    if (named)
        referenced = [&named](const QUuid &folderId, const QUuid &secretId, const QString &name) {
            const auto held = named->find({folderId, secretId});
            return held != named->end() && held->second.contains(name);
        };
    BackupArchive::forEachFile(
        archive,
        [&](const QUuid &folderId, const QUuid &secretId, const BackupManifest::Entry &entry,
            const BackupArchive::Feed &feed) {
            arriving.push_back(
                Arriving{folderId, secretId,
                         store.receive(entry.name.section(QLatin1Char('/'), 3), entry.size, feed)});
        },
        referenced);

    {
        AccountDatabase::Transaction transaction(*db);
        for (const QUuid &folderId : archive.selected) {
            const QString id = uuidText(folderId);
            SqlStatement folder(source->handle(),
                                "SELECT header, name, cipher, kdf, flags FROM folders "
                                "WHERE id = ?1 AND role = 'user'");
            folder.bind(1, id);
            if (!folder.step())
                throw ExchangeError(QStringLiteral("The account archive is damaged."));
            uint64_t taken = 0;
            for (const Summary &other : live)
                if (other.id != folderId)
                    taken |= other.flags & kSingleFolderFlags;
            const SecureBuffer name =
                archiveKeys.open(SealedFields::kFolderName, id, {}, folder.blob(1));
            const QByteArray wrapped = archiveKeys.wrapFolderKeyFor(*keys, folderId);

            // A replaced folder keeps its place among the others.
            int64_t position = 0;
            {
                SqlStatement place(db->handle(),
                                   "SELECT COALESCE((SELECT position FROM folders WHERE id = ?1), "
                                   "(SELECT COALESCE(MAX(position), 0) + 1 FROM folders))");
                place.bind(1, id);
                place.step();
                position = place.integer(0);
            }
            SqlStatement(db->handle(), "DELETE FROM saved_folder_passwords WHERE folder_id = ?1")
                .bind(1, id)
                .run();
            SqlStatement(db->handle(), "DELETE FROM folders WHERE id = ?1").bind(1, id).run();
            SqlStatement(db->handle(),
                         "INSERT INTO folders (id, position, role, header, name, cipher, kdf, "
                         "flags, wrapped_key) VALUES (?1, ?8, 'user', ?2, ?3, ?4, ?5, ?6, ?7)")
                .bind(1, id)
                .bind(8, position)
                .bind(2, folder.integer(0))
                .bind(3, keys->seal(SealedFields::kFolderName, id, {}, name.view()))
                .bind(4, folder.integer(2))
                .bind(5, folder.integer(3))
                .bind(6, int64_t(uint64_t(folder.integer(4)) & ~taken))
                .bind(7, wrapped)
                .run();
            copyRows(source->handle(), db->handle(),
                     "SELECT folder_id, id, meta, body FROM secrets WHERE folder_id = ?1",
                     "INSERT INTO secrets (folder_id, id, meta, body) VALUES (?1, ?2, ?3, ?4)", id);
            copyRows(source->handle(), db->handle(),
                     "SELECT folder_id, position, time, kind, secret_id, commit_hash, snapshot "
                     "FROM event_log WHERE folder_id = ?1",
                     "INSERT INTO event_log (folder_id, position, time, kind, secret_id, "
                     "commit_hash, snapshot) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                     id);
            copyRows(source->handle(), db->handle(),
                     "SELECT folder_id, head FROM event_heads WHERE folder_id = ?1",
                     "INSERT INTO event_heads (folder_id, head) VALUES (?1, ?2)", id);
            newKeys.emplace_back(folderId, wrapped);
            ciphers.emplace_back(folderId, Cipher(folder.integer(2)));
            AuditLog::record(*db, *keys, AuditEvent::folder(AuditType::RestoreFolder, folderId));
        }
        transaction.commit();
    }
    for (size_t i = 0; i < newKeys.size(); ++i)
        if (!keys->addWrappedFolderKey(newKeys[i].first, ciphers[i].second, newKeys[i].second))
            throw AccountError::damagedDatabase();
    // From here on a file named by the commit must not be removed: a crash
    // leaves it in the incoming folder for the next sign-in to place.
    try {
        if (g_committed)
            g_committed();
    } catch (...) {
        for (Arriving &item : arriving)
            item.file.release();
        throw;
    }
    const SecretStore secrets(*db, *keys);
    for (Arriving &item : arriving)
        if (!store.place(item.file, item.folderId, item.secretId))
            item.file.release();
    // The replaced folders' files that no restored record names go.
    if (const std::optional<FileStore::Holdings> held = secrets.holdings())
        store.sweep(*held);

    // Other devices learn of the restored folders through this device's log:
    // each folder as it now is, its secrets, and the secrets it no longer has.
    {
        AccountDatabase::Transaction transaction(*db);
        SyncJournal journal(_session, *db, *keys);
        for (const Summary &folder : FolderTable::list(*db, *keys, FolderTable::Role::User)) {
            if (!archive.selected.contains(folder.id))
                continue;
            journal.folderPut(folder);
            journal.folderContents(folder.id);
            for (const QUuid &secretId : held[folder.id])
                if (!secrets.contains(folder.id, secretId))
                    journal.secretDeleted(folder.id, secretId);
        }
        transaction.commit();
    }

    for (const QUuid &folderId : replaced)
        AccountSearch::folderRemoved(_session, folderId);
    for (const QUuid &folderId : archive.selected)
        for (const auto &[secretId, meta] : secrets.metas(folderId)) {
            const std::optional<SecretStore::Entry> entry = secrets.load(folderId, secretId);
            if (!entry)
                continue;
            SecretChangeHooks::notify(_session, SecretChange{.secretId = secretId,
                                                             .before = std::nullopt,
                                                             .after = SecretChange::Place{
                                                                 .folderId = folderId,
                                                                 .meta = entry->meta,
                                                                 .secret = entry->record.secret}});
        }
    return account;
}

} // namespace tvmcore
