#include "backup/ArchiveCarryOver.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/AccountStore.h"
#include "account/DeviceRecords.h"
#include "account/FolderTable.h"
#include "account/IdentityKeys.h"
#include "account/RetiredKeys.h"
#include "account/SqlStatement.h"
#include "crypto/CryptoError.h"
#include "crypto/SecureBuffer.h"
#include "eventlog/FolderEventLog.h"
#include "files/FileError.h"
#include "secrets/SecretEditor.h"
#include "secrets/SecretStore.h"
#include "sync/SyncJournal.h"
#include "sync/SyncState.h"

#include <QSet>

#include <algorithm>
#include <utility>

#include <memory>
#include <optional>
#include <vector>

namespace tvmcore {
namespace {

// A secret's last write on the copy: by which device, at which clock.
struct Written {
    QUuid id;
    uint64_t clock = 0;
    QString deviceId;
};

// The secrets the copy holds as written by a device the account does not
// know: the copy's own device, made at its import, and any device that
// only the copy trusted. Deleted ones are left out.
std::vector<Written> writtenOnCopy(const AccountDatabase &copy,
                                   const QSet<QString> &accountDevices) {
    const QString prefix = SyncState::secretEntity(QUuid());
    const QString kind = prefix.left(prefix.indexOf(QLatin1Char(':')) + 1);
    std::vector<Written> secrets;
    SqlStatement query(copy.handle(),
                       "SELECT entity, device_id, clock FROM sync_versions WHERE deleted = 0 "
                       "ORDER BY clock, entity");
    while (query.step()) {
        const QString entity = query.text(0);
        if (!entity.startsWith(kind) || accountDevices.contains(query.text(1)))
            continue;
        const QUuid id(entity.mid(kind.size()));
        if (!id.isNull())
            secrets.push_back(
                Written{.id = id, .clock = uint64_t(query.integer(2)), .deviceId = query.text(1)});
    }
    return secrets;
}

// The copy's keys, opened with the account key of the same id: today's, or
// one the account retired since the archive was made. Null when the
// account knows no such key or the copy's folder keys do not open with it.
std::shared_ptr<AccountKeyring> copyKeys(AccountSession &account, const AccountDatabase &db,
                                         const AccountDatabase &copy) {
    const QByteArray keyId = copy.meta(kKeyIdMeta);
    const std::shared_ptr<AccountKeyring> live = account.keyring();
    std::shared_ptr<AccountKeyring> source;
    if (!keyId.isEmpty() && keyId == account.keyId()) {
        source = live;
    } else {
        for (const std::shared_ptr<AccountKeyring> &retired : live->retired())
            if (!keyId.isEmpty() && RetiredKeys::keyIdOf(db, *live, *retired) == keyId)
                source = retired;
    }
    if (!source)
        return nullptr;
    auto keys = std::make_shared<AccountKeyring>(source->copyAccountKey(), source->accountCipher());
    FolderTable::loadKeys(copy, *keys);
    return keys;
}

// The public id of the copy's own device; empty when its key does not open.
QString ownDeviceOf(const AccountDatabase &copy, const AccountKeyring &keys) {
    try {
        return DeviceRecords::publicIdOf(
            IdentityKeys::load(copy, keys, QLatin1String(IdentityKeys::kDevice)).publicKey());
    } catch (const AccountError &) {
    } catch (const CryptoError &) {
    }
    return {};
}

// Where the account holds the secret of `id`, if anywhere.
std::optional<QUuid> folderHolding(const AccountDatabase &db, const QUuid &id) {
    SqlStatement query(db.handle(), "SELECT folder_id FROM secrets WHERE id = ?1");
    query.bind(1, AccountKeyring::idText(id));
    if (!query.step())
        return std::nullopt;
    return QUuid(query.text(0));
}

bool sameEntry(const SecretStore::Entry &one, const SecretStore::Entry &other) {
    return SecretStore::encodeMeta(one.meta).equals(SecretStore::encodeMeta(other.meta)) &&
           one.record.encode().equals(other.record.encode());
}

} // namespace

ArchiveCarryOver::Outcome ArchiveCarryOver::run(AccountSession &account,
                                                const QString &copyDirectory) {
    Outcome outcome;
    std::unique_ptr<AccountDatabase> copy;
    try {
        copy = AccountDatabase::openSnapshot(AccountStore::databasePath(copyDirectory));
    } catch (const AccountError &) {
        return outcome; // nothing of it can be told apart: it stays whole, as it is
    }
    const std::shared_ptr<AccountDatabase> db = account.database();
    QSet<QString> devices;
    for (const TrustedDevice &device : DeviceRecords::list(*db, *account.keyring()))
        devices.insert(device.publicId);
    std::vector<Written> candidates;
    try {
        candidates = writtenOnCopy(*copy, devices);
    } catch (const AccountError &) {
        return outcome;
    }
    // A version the account holds as it is (same writer, same clock) came
    // with the archive: nothing was written on the copy.
    const SyncState state(*db, *account.keyring());
    std::vector<Written> written;
    for (Written &candidate : candidates) {
        const std::optional<SyncState::Version> there =
            state.version(SyncState::secretEntity(candidate.id));
        if (!there || there->clock != candidate.clock || there->deviceId != candidate.deviceId)
            written.push_back(std::move(candidate));
    }
    if (written.empty())
        return outcome;

    std::shared_ptr<AccountKeyring> keys;
    try {
        keys = copyKeys(account, *db, *copy);
    } catch (const AccountError &) {
    } catch (const CryptoError &) {
    }
    if (!keys) {
        outcome.keptAside = written.size();
        return outcome;
    }
    // Empty when it cannot be told: every write the account has
    // superseded is then taken as the copy's own.
    const QString own = ownDeviceOf(*copy, *keys);

    std::vector<Summary> folders = account.folders();
    QSet<QUuid> folderIds;
    for (const Summary &folder : folders)
        if (account.keyring()->hasFolder(folder.id))
            folderIds.insert(folder.id);
    const SecretStore inCopy(*copy, *keys);
    const SecretStore inAccount(*db, *account.keyring());
    SecretEditor editor(account, std::move(folders));
    for (const Written &write : written) {
        const QUuid &id = write.id;
        try {
            const std::optional<QUuid> folder = folderHolding(*copy, id);
            if (!folder)
                continue; // named, but no longer there: nothing to carry
            const std::optional<SecretStore::Entry> entry = inCopy.load(*folder, id);
            if (!entry)
                continue;
            const std::optional<QUuid> from = folderHolding(*db, id);
            const std::optional<SecretStore::Entry> there =
                from ? inAccount.load(*from, id) : std::nullopt;
            if (there && sameEntry(*there, *entry))
                continue; // the account holds it as the copy does
            // The account changed or deleted it after the copy's write: the
            // later writer wins, as a sync would have it.
            const std::optional<SyncState::Version> current =
                state.version(SyncState::secretEntity(id));
            const bool superseded =
                current && std::pair(current->clock, current->deviceId) >
                               std::pair(write.clock, write.deviceId);
            if (superseded && !own.isEmpty() && write.deviceId != own)
                continue; // a device gone from the account wrote it, and the account went on
            if (superseded && there) {
                // The copy's version goes into the secret's history, under
                // the account's.
                AccountDatabase::Transaction transaction(*db);
                FolderEventLog log(*db, *account.keyring());
                const SecureBuffer meta = SecretStore::encodeMeta(entry->meta);
                const SecureBuffer body = entry->record.encode();
                log.secretUpdated(*from, id, meta.view(), body.view());
                const SecureBuffer nowMeta = SecretStore::encodeMeta(there->meta);
                const SecureBuffer nowBody = there->record.encode();
                log.secretUpdated(*from, id, nowMeta.view(), nowBody.view());
                transaction.commit();
                continue;
            }
            // Stored files stay with the copy: their keys are the copy's
            // record's, and nothing brings the files themselves along. A
            // secret the account deleted since stays there too, as does one
            // whose folder the account does not have.
            if (superseded || !entry->record.fileKeys.empty() || !folderIds.contains(*folder)) {
                ++outcome.keptAside;
                continue;
            }
            {
                // Logged with the clock the copy wrote it at (above the
                // version it replaces here): an edit another device made
                // after it, and sends only later, still wins over it.
                const uint64_t above = current ? current->clock + 1 : 0;
                const SyncJournal::WrittenAt at(std::max(write.clock, above));
                editor.replicate(from, *folder, id, entry, {});
            }
            ++outcome.carried;
        } catch (const AccountError &) {
            ++outcome.keptAside;
        } catch (const CryptoError &) {
            ++outcome.keptAside;
        } catch (const FileError &) {
            ++outcome.keptAside;
        }
    }
    return outcome;
}

} // namespace tvmcore
