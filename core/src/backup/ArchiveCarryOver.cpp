#include "backup/ArchiveCarryOver.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/AccountStore.h"
#include "account/DeviceRecords.h"
#include "account/FolderTable.h"
#include "account/RetiredKeys.h"
#include "account/SqlStatement.h"
#include "crypto/CryptoError.h"
#include "files/FileError.h"
#include "secrets/SecretEditor.h"
#include "secrets/SecretStore.h"
#include "sync/SyncState.h"

#include <QSet>

#include <memory>
#include <optional>
#include <vector>

namespace tvmcore {
namespace {

// The secrets the copy holds as written by a device the account does not
// know: the copy's own device, made at its import, and any device that
// only the copy trusted. Deleted ones are left out.
std::vector<QUuid> writtenOnCopy(const AccountDatabase &copy, const QSet<QString> &accountDevices) {
    const QString prefix = SyncState::secretEntity(QUuid());
    const QString kind = prefix.left(prefix.indexOf(QLatin1Char(':')) + 1);
    std::vector<QUuid> secrets;
    SqlStatement query(copy.handle(),
                       "SELECT entity, device_id FROM sync_versions WHERE deleted = 0 ORDER BY "
                       "clock, entity");
    while (query.step()) {
        const QString entity = query.text(0);
        if (!entity.startsWith(kind) || accountDevices.contains(query.text(1)))
            continue;
        const QUuid id(entity.mid(kind.size()));
        if (!id.isNull())
            secrets.push_back(id);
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

// Where the account holds the secret of `id`, if anywhere.
std::optional<QUuid> folderHolding(const AccountDatabase &db, const QUuid &id) {
    SqlStatement query(db.handle(), "SELECT folder_id FROM secrets WHERE id = ?1");
    query.bind(1, AccountKeyring::idText(id));
    if (!query.step())
        return std::nullopt;
    return QUuid(query.text(0));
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
    std::vector<QUuid> written;
    try {
        written = writtenOnCopy(*copy, devices);
    } catch (const AccountError &) {
        return outcome;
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

    std::vector<Summary> folders = account.folders();
    QSet<QUuid> folderIds;
    for (const Summary &folder : folders)
        if (account.keyring()->hasFolder(folder.id))
            folderIds.insert(folder.id);
    const SecretStore inCopy(*copy, *keys);
    const SecretStore inAccount(*db, *account.keyring());
    SecretEditor editor(account, std::move(folders));
    for (const QUuid &id : written) {
        try {
            const std::optional<QUuid> folder = folderHolding(*copy, id);
            if (!folder)
                continue; // named, but no longer there: nothing to carry
            const std::optional<SecretStore::Entry> entry = inCopy.load(*folder, id);
            if (!entry)
                continue;
            // Stored files stay with the copy: their keys are the copy's
            // record's, and nothing brings the files themselves along.
            if (!entry->record.fileKeys.empty() || !folderIds.contains(*folder)) {
                ++outcome.keptAside;
                continue;
            }
            const std::optional<QUuid> from = folderHolding(*db, id);
            if (from && *from == *folder) {
                const std::optional<SecretStore::Entry> there = inAccount.load(*from, id);
                if (there &&
                    SecretStore::encodeMeta(there->meta)
                        .equals(SecretStore::encodeMeta(entry->meta)) &&
                    there->record.encode().equals(entry->record.encode()))
                    continue; // the account holds it as the copy does
            }
            editor.replicate(from, *folder, id, entry, {});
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
