#include "backup/ArchiveCarryOver.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/AccountStore.h"
#include "account/AtomicFile.h"
#include "account/DeviceRecords.h"
#include "account/FolderTable.h"
#include "account/IdentityKeys.h"
#include "account/RetiredKeys.h"
#include "account/SqlStatement.h"
#include "backup/BackupImport.h"
#include "backup/KeptAsideList.h"
#include "crypto/CryptoError.h"
#include "crypto/SecureBuffer.h"
#include "eventlog/FolderEventLog.h"
#include "ffi/api/types/FolderFlags.h"
#include "files/FileCipher.h"
#include "files/FileError.h"
#include "files/FileStore.h"
#include "secrets/SecretContent.h"
#include "secrets/SecretEditor.h"
#include "secrets/SecretStore.h"
#include "sync/SyncJournal.h"
#include "sync/SyncState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <ranges>
#include <utility>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tvmcore {
namespace {

// A secret's last write on the copy: by which device, at which clock, and
// whether it deleted the secret.
struct Written {
    QUuid id;
    uint64_t clock = 0;
    QString deviceId;
    bool deleted = false;
};

// The secrets the copy holds as last written by a device the account does
// not know: the copy's own device, made at its import or revoked since,
// and any device that only the copy trusted. Deletions included.
std::vector<Written> writtenOnCopy(const AccountDatabase &copy,
                                   const QSet<QString> &accountDevices) {
    const QString prefix = SyncState::secretEntity(QUuid());
    const QString kind = prefix.left(prefix.indexOf(QLatin1Char(':')) + 1);
    std::vector<Written> secrets;
    SqlStatement query(copy.handle(), "SELECT entity, device_id, clock, deleted FROM "
                                      "sync_versions ORDER BY clock, entity");
    while (query.step()) {
        const QString entity = query.text(0);
        if (!entity.startsWith(kind) || accountDevices.contains(query.text(1)))
            continue;
        const QUuid id(entity.mid(kind.size()));
        if (!id.isNull())
            secrets.push_back(Written{.id = id,
                                      .clock = uint64_t(query.integer(2)),
                                      .deviceId = query.text(1),
                                      .deleted = query.integer(3) != 0});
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

// Other devices' writes kept aside, counted by writer, each named as the
// copy's device table or the account's revoked records hold it, else by
// its public id alone.
std::vector<KeptAsideWriter> byWriter(const std::vector<KeptAsideList::Entry> &kept,
                                      AccountDatabase &copy, const AccountKeyring *copyKeys,
                                      const SyncState &state) {
    std::map<QString, uint64_t> counts;
    for (const KeptAsideList::Entry &entry : kept)
        if (!entry.writer.isEmpty())
            ++counts[entry.writer];
    std::map<QString, TrustedDevice> known;
    if (copyKeys && !counts.empty()) {
        try {
            for (TrustedDevice &device : DeviceRecords::list(copy, *copyKeys))
                known.emplace(device.publicId, std::move(device));
        } catch (const AccountError &) {
        } catch (const CryptoError &) {
        }
    }
    std::vector<KeptAsideWriter> writers;
    for (const auto &[writer, count] : counts) {
        TrustedDevice device{.publicId = writer};
        std::optional<TrustedDevice> revoked = state.revokedRecord(writer);
        if (!revoked && copyKeys) {
            try {
                revoked = SyncState(copy, *copyKeys).revokedRecord(writer);
            } catch (const AccountError &) {
            } catch (const CryptoError &) {
            }
        }
        if (const auto found = known.find(writer); found != known.end())
            device = found->second;
        else if (revoked)
            device = std::move(*revoked);
        device.rawBytes.clear(); // named, never revoked from here
        writers.push_back({.device = std::move(device), .count = count});
    }
    return writers;
}

// Lists what was kept aside, the copy's own writes first, at most
// KeptAsideList::kLimit of them: the copy itself stays whole either way.
void keepList(const QString &copyDirectory, std::vector<KeptAsideList::Entry> kept) {
    std::stable_partition(kept.begin(), kept.end(),
                          [](const KeptAsideList::Entry &entry) { return entry.writer.isEmpty(); });
    if (kept.size() > KeptAsideList::kLimit)
        kept.resize(KeptAsideList::kLimit);
    KeptAsideList::write(copyDirectory, kept);
}

// The id a secret of the copy is brought in under: new to the account, and
// the same whenever it is asked for again from the same kept folder.
QUuid broughtInId(const QString &copyDirectory, const QUuid &id) {
    static const QUuid space(QStringLiteral("6d1f6c3e-2b53-4c0e-9a8e-5f0e4d7b9c21"));
    return QUuid::createUuidV5(space, QFileInfo(QDir::cleanPath(copyDirectory)).fileName() +
                                          QLatin1Char(':') + AccountKeyring::idText(id));
}

// Whether the account holds `id` or held it once (a version of it, even a
// deletion, is known).
bool accountKnows(const AccountDatabase &db, const SyncState &state, const QUuid &id) {
    return folderHolding(db, id) || state.version(SyncState::secretEntity(id));
}

// The folder a pairing kept for this account's archive-made copy: one
// directly under "replaced" in the application's folder, named
// "<date>-<time>-<address>" (perhaps with "-<n>" after it), not a link.
// Anything else is refused before it is read.
void checkKeptFolder(const QString &applicationRoot, const QString &address,
                     const QString &folder) {
    const QFileInfo info(folder);
    const QFileInfo kept(applicationRoot + QLatin1Char('/') +
                         QLatin1String(BackupImport::kKeptFolder));
    if (folder.isEmpty() || info.isSymLink() || !info.isDir() || !kept.isDir() ||
        info.dir().canonicalPath() != QDir(kept.filePath()).canonicalPath() ||
        info.fileName().section(QLatin1Char('-'), 2, 2) != address)
        throw AccountError(QStringLiteral("That folder does not keep secrets of this account."));
}

// The stored files `entry` names, read from the copy and checked to their
// last byte with their keys, as files of the account on their way in.
// Throws FileError when one is missing or damaged.
std::vector<FileStore::Incoming> filesFrom(const FileStore &copy, const FileStore &account,
                                           const QUuid &folder, const QUuid &id,
                                           const SecretStore::Entry &entry) {
    std::map<QString, uint64_t> sizes;
    SecretContent::forEachFile(entry.record.secret, [&](const Secret_File &file) {
        if (!SecretContent::isEmptyAttachment(file))
            sizes.emplace(FileStore::nameOf(file.checksum), file.size);
    });
    std::vector<FileStore::Incoming> incoming;
    for (const auto &named : entry.record.fileKeys) {
        const QString &name = named.first;
        const SecureBuffer &key = named.second;
        const auto size = sizes.find(name);
        QFile stored(copy.pathOf(folder, id, name));
        if (size == sizes.end() || !stored.open(QIODevice::ReadOnly))
            throw FileError(QStringLiteral("A stored file of the secret is not in the copy."));
        incoming.push_back(account.receive(name, size->second, [&](const auto &piece) {
            const std::optional<QString> problem =
                FileCipher::verify(stored, key, size->second, [&](QByteArrayView bytes) {
                    piece(bytes);
                    return true;
                });
            if (problem)
                throw FileError(*problem);
        }));
    }
    return incoming;
}

// A bringing in that stopped: what it did, and why it went no further.
AccountError stopped(const KeptAsideIntake &intake, const QString &reason) {
    return AccountError(QStringLiteral("Secrets brought into the account: %1. The others stay "
                                       "kept aside, because %2")
                            .arg(intake.broughtIn)
                            .arg(reason));
}

bool sameEntry(const SecretStore::Entry &one, const SecretStore::Entry &other) {
    return SecretStore::encodeMeta(one.meta).equals(SecretStore::encodeMeta(other.meta)) &&
           one.record.encode().equals(other.record.encode());
}

} // namespace

ArchiveCarryOver::Outcome ArchiveCarryOver::run(AccountSession &account,
                                                const QString &copyDirectory) {
    Outcome outcome;
    // A list left by an earlier pairing that failed after it (the copy was
    // put back) names nothing of this one.
    KeptAsideList::remove(copyDirectory);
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
    std::vector<KeptAsideList::Entry> kept;
    if (!keys) {
        // Nothing of it opens here, nor its device's key: listed as the
        // copy's, for bringing in says only that they do not open.
        for (const Written &write : written)
            if (!write.deleted)
                kept.push_back({.id = write.id});
        outcome.keptAside = kept.size();
        keepList(copyDirectory, kept);
        return outcome;
    }
    // Empty when it cannot be told: then nothing is the copy's own, and
    // nothing is carried.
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
        const bool ours = !own.isEmpty() && write.deviceId == own;
        try {
            const std::optional<QUuid> from = folderHolding(*db, id);
            // The account changed or deleted it after the copy's write: the
            // later writer wins, as a sync would have it.
            const std::optional<SyncState::Version> current =
                state.version(SyncState::secretEntity(id));
            const bool superseded = current && std::pair(current->clock, current->deviceId) >
                                                   std::pair(write.clock, write.deviceId);
            // Logged with the clock the copy wrote it at (above the version
            // it replaces here): an edit another device made after it, and
            // sends only later, still wins over it.
            const uint64_t above = current ? current->clock + 1 : 0;
            if (write.deleted) {
                // The copy's own deletion goes on as an edit would; another
                // device's the account refused has nothing to bring in.
                if (!ours || superseded || !from)
                    continue;
                const SyncJournal::WrittenAt at(std::max(write.clock, above));
                editor.replicate(from, *from, id, std::nullopt, {});
                ++outcome.carried;
                continue;
            }
            const std::optional<QUuid> folder = folderHolding(*copy, id);
            if (!folder)
                continue; // named, but no longer there: nothing to carry
            const std::optional<SecretStore::Entry> entry = inCopy.load(*folder, id);
            if (!entry)
                continue;
            const std::optional<SecretStore::Entry> there =
                from ? inAccount.load(*from, id) : std::nullopt;
            if (there && sameEntry(*there, *entry))
                continue; // the account holds it as the copy does
            if (superseded && !own.isEmpty() && !ours)
                continue; // a device gone from the account wrote it, and the account went on
            // What another device wrote that the account holds neither as
            // it is nor later: the account refused it (its writer cut off
            // before it), or never had it. Never carried, nor brought in
            // with the copy's own: listed apart, by its writer.
            if (!ours) {
                kept.push_back({.id = id, .writer = write.deviceId});
                continue;
            }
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
                kept.push_back({.id = id});
                continue;
            }
            {
                const SyncJournal::WrittenAt at(std::max(write.clock, above));
                editor.replicate(from, *folder, id, entry, {});
            }
            ++outcome.carried;
        } catch (const AccountError &) {
            kept.push_back({.id = id, .writer = ours ? QString() : write.deviceId});
        } catch (const CryptoError &) {
            kept.push_back({.id = id, .writer = ours ? QString() : write.deviceId});
        } catch (const FileError &) {
            kept.push_back({.id = id, .writer = ours ? QString() : write.deviceId});
        }
    }
    outcome.keptAside = size_t(std::ranges::count_if(
        kept, [](const KeptAsideList::Entry &entry) { return entry.writer.isEmpty(); }));
    outcome.refused = byWriter(kept, *copy, keys.get(), state);
    if (!kept.empty())
        keepList(copyDirectory, std::move(kept));
    return outcome;
}

KeptAsideIntake ArchiveCarryOver::bringIn(AccountSession &account, const QString &applicationRoot,
                                          const QString &copyDirectory) {
    checkKeptFolder(applicationRoot, account.account().address, copyDirectory);
    KeptAsideIntake intake;
    const std::vector<KeptAsideList::Entry> listed = KeptAsideList::read(copyDirectory);
    // Other devices' writes stay listed, whatever this asking does.
    std::vector<KeptAsideList::Entry> staying;
    std::vector<QUuid> own;
    for (const KeptAsideList::Entry &entry : listed) {
        if (entry.writer.isEmpty())
            own.push_back(entry.id);
        else
            staying.push_back(entry);
    }
    if (own.empty())
        return intake;
    std::unique_ptr<AccountDatabase> copy;
    try {
        copy = AccountDatabase::openSnapshot(AccountStore::databasePath(copyDirectory));
    } catch (const AccountError &) {
        throw AccountError(QStringLiteral("The copy that keeps the secrets could not be opened."));
    }
    const std::shared_ptr<AccountDatabase> db = account.database();
    std::shared_ptr<AccountKeyring> keys;
    try {
        keys = copyKeys(account, *db, *copy);
    } catch (const AccountError &) {
    } catch (const CryptoError &) {
    }
    if (!keys) {
        intake.unopened = own.size();
        return intake;
    }
    std::vector<Summary> folders = account.folders();
    QSet<QUuid> folderIds;
    std::optional<Summary> fallback;
    for (const Summary &folder : folders) {
        if (!account.keyring()->hasFolder(folder.id))
            continue;
        folderIds.insert(folder.id);
        if (folder.flags & FolderFlags::Default)
            fallback = folder;
    }
    const SecretStore inCopy(*copy, *keys);
    const FileStore copyFiles(copyDirectory);
    const FileStore accountFiles(account.directory());
    const SyncState state(*db, *account.keyring());
    SecretEditor editor(account, std::move(folders));
    // What stays listed: rewritten once, at the end or where it stops, so
    // that asking again takes none twice (nor would it: each comes in
    // under the same id every time).
    size_t next = 0;
    const auto relist = [&] {
        std::vector<KeptAsideList::Entry> left = staying;
        for (size_t rest = next; rest < own.size(); ++rest)
            left.push_back({.id = own[rest]});
        return KeptAsideList::write(copyDirectory, left);
    };
    const auto stop = [&](const QString &reason) {
        relist();
        return stopped(intake, reason);
    };
    for (; next < own.size(); ++next) {
        const QUuid &id = own[next];
        const QUuid made = broughtInId(copyDirectory, id);
        if (accountKnows(*db, state, made))
            continue; // brought in by an earlier asking
        std::optional<QUuid> folder;
        std::optional<SecretStore::Entry> entry;
        try {
            folder = folderHolding(*copy, id);
            if (folder)
                entry = inCopy.load(*folder, id);
        } catch (const AccountError &) {
        } catch (const CryptoError &) {
        }
        if (!entry) {
            // Named, but not to be read: it stays, and is said to.
            ++intake.unopened;
            staying.push_back({.id = id});
            continue;
        }
        const bool homeless = !folderIds.contains(*folder);
        if (homeless && !fallback)
            throw stop(QStringLiteral("the account has no default folder."));
        const QUuid target = homeless ? fallback->id : *folder;
        std::vector<FileStore::Incoming> files;
        try {
            files = filesFrom(copyFiles, accountFiles, *folder, id, *entry);
        } catch (const FileError &) {
            ++intake.withoutFiles;
            staying.push_back({.id = id});
            continue;
        }
        try {
            editor.replicate(std::nullopt, target, made, entry, {});
        } catch (const MessageError &e) {
            // Nothing of this one was written; the ones before are in.
            throw stop(e.message());
        }
        for (FileStore::Incoming &file : files)
            if (!accountFiles.place(file, target, made))
                file.release(); // named by the record now: the next sweep places it
        ++intake.broughtIn;
        if (homeless)
            intake.intoFolder = fallback->name;
    }
    if (!relist())
        throw stopped(intake, QStringLiteral("the list of the secrets kept aside could not be "
                                             "updated. Asking again brings none of them twice."));
    return intake;
}

} // namespace tvmcore
