/*
 * Rebuilds one folder on this device from the sync records that devices left on a server. The
 * records are fetched first, on a thread of their own with a time limit, and then opened with the
 * known devices' keys in two passes: one finds the newest folder record, the other the newest
 * record of each secret. The folder is stored before its secrets, each with the version it won by,
 * and the local clock is moved on last.
 */
#include "sync/FolderRecovery.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/DeviceRecords.h"
#include "account/FolderTable.h"
#include "account/SqlStatement.h"
#include "ffi/codec/ValueCodec.h"
#include "secrets/SecretEditor.h"
#include "sync/BoundedRun.h"
#include "sync/RemoteFetch.h"
#include "sync/RemoteLayout.h"
#include "sync/SyncEngine.h"
#include "sync/SyncError.h"
#include "sync/SyncJournal.h"
#include "sync/SyncRecord.h"
#include "sync/SyncState.h"
#include "sync/SyncTransport.h"

#include <algorithm>
#include <map>

namespace tvmcore {
namespace {

using Records = std::vector<RemoteFetch::Record>;

// Every record of the folder on the server, whichever device wrote it.
Records readFolder(const QString &url, const QString &address, const QUuid &folderId) {
    // Opened here and not passed in, because this runs on BoundedRun's thread, which may outlive
    // the caller after a time-out.
    const std::unique_ptr<SyncTransport> server = SyncTransport::open(url);
    Records records;
    for (const QString &device : server->list(RemoteLayout::logs(address))) {
        if (!RemoteLayout::isDeviceId(device))
            continue;
        for (const QString &name : server->list(RemoteLayout::log(address, device))) {
            const std::optional<uint64_t> sequence = SyncRecord::sequenceOf(name);
            if (!sequence)
                continue;
            std::optional<QByteArray> bytes = server->read(
                RemoteLayout::record(address, device, *sequence), SyncRecord::kMaxBytes);
            // The record went away between the listing and the read. One that is there but cannot
            // be read throws instead and ends the recovery.
            if (!bytes)
                continue;
            try {
                // The header is read without a key, so it serves only to pick candidates; recover
                // opens them with the writing device's key.
                if (SyncRecord::header(*bytes).folderId != folderId)
                    continue;
            } catch (const SyncError &) {
                continue;
            }
            records.push_back(RemoteFetch::Record{
                .deviceId = device, .sequence = *sequence, .bytes = std::move(*bytes)});
        }
    }
    return records;
}

} // namespace

Summary FolderRecovery::recover(const Origin &origin, const QUuid &folderId) {
    for (const Summary &folder : _session.folders())
        if (folder.id == folderId)
            throw AccountError(QStringLiteral("The folder is already on this device."));
    const QString address = _session.account().address;
    QString url;
    {
        const auto db = _session.database();
        url = SyncState(*db, *_session.keyring()).reach(origin.url);
    }
    // The work captures copies and leaves the session alone. On a time-out wait throws before
    // recover has stored anything of the folder.
    const Records records = BoundedRun<Records>([url, address, folderId] {
                                return readFolder(url, address, folderId);
                            }).wait(std::chrono::steady_clock::now() + SyncEngine::timeLimit());

    const auto db = _session.database();
    const auto keys = _session.keyring();
    std::map<QString, QByteArray> deviceKeys;
    // Records of a device that is not in this list have no key to be opened with and are passed
    // over.
    for (const TrustedDevice &device : DeviceRecords::list(*db, *keys))
        deviceKeys[device.publicId] = device.rawBytes;
    auto open = [&](const RemoteFetch::Record &record) -> std::optional<SyncRecord> {
        const auto key = deviceKeys.find(record.deviceId);
        if (key == deviceKeys.end())
            return std::nullopt;
        try {
            return SyncRecord::open(record.bytes, *keys, key->second,
                                    SyncRecord::Place{.address = address,
                                                      .deviceId = record.deviceId,
                                                      .sequence = record.sequence});
        } catch (const SyncError &) {
            return std::nullopt;
        }
    };
    using Version = std::pair<uint64_t, QString>;

    // The folder as its last writer left it.
    std::optional<SyncRecord> folder;
    // Pairs compare by clock first and device id second, so (7, "b") beats (7, "a") and (8, "a")
    // beats both. The winner therefore does not depend on the order of the listing.
    Version folderVersion{};
    for (const RemoteFetch::Record &record : records) {
        // readFolder kept only records whose header parses, so no catch is needed here. The
        // folder-scoped ones wait for the second pass.
        if (SyncRecord::header(record.bytes).folderScoped)
            continue;
        std::optional<SyncRecord> opened = open(record);
        if (!opened || opened->kind != SyncRecord::Kind::FolderPut)
            continue;
        const Version version{opened->clock, record.deviceId};
        if (!folder || version > folderVersion) {
            folderVersion = version;
            folder = std::move(opened);
        }
    }
    if (!folder)
        throw AccountError(QStringLiteral("The server holds no folder with this id."));

    const SyncJournal::Replaying replaying;
    {
        AccountDatabase::Transaction transaction(*db);
        // The folder and its version share a transaction, so neither is stored without the other.
        FolderTable::insertReplica(*db, *keys, folder->folder, folder->wrappedKey);
        SyncState(*db, *keys)
            .setVersion(SyncState::folderEntity(folderId),
                        SyncState::Version{.clock = folderVersion.first,
                                           .deviceId = folderVersion.second,
                                           .deleted = false});
        transaction.commit();
    }

    // Each secret's last version.
    std::map<QUuid, std::pair<Version, SyncRecord>> secrets;
    // The kind is left aside until the winner is known. If a secret has a SecretPut at clock 5 and
    // a record of another kind at clock 8, the latter wins and the secret is not restored;
    // filtering here would bring the old one back.
    for (const RemoteFetch::Record &record : records) {
        if (!SyncRecord::header(record.bytes).folderScoped)
            continue;
        std::optional<SyncRecord> opened = open(record);
        if (!opened)
            continue;
        const Version version{opened->clock, record.deviceId};
        const auto found = secrets.find(opened->secretId);
        if (found == secrets.end() || version > found->second.first)
            secrets.insert_or_assign(opened->secretId, std::pair(version, std::move(*opened)));
    }
    for (const auto &[secretId, latest] : secrets) {
        const SyncRecord &record = latest.second;
        if (record.kind != SyncRecord::Kind::SecretPut)
            continue;
        SqlStatement where(db->handle(), "SELECT 1 FROM secrets WHERE id = ?1");
        where.bind(1, AccountKeyring::idText(secretId));
        if (where.step())
            continue; // it lives on in another folder here
        std::optional<SecretStore::Entry> entry;
        // Metadata or a body that does not parse costs only this secret; the others are still
        // restored.
        try {
            WireReader reader(reinterpret_cast<const uint8_t *>(record.meta.data()),
                              record.meta.size());
            SecretMeta meta = tvm::wire::read<SecretMeta>(reader);
            entry.emplace(SecretStore::Entry{.meta = std::move(meta),
                                             .record = SecretRecord::decode(record.body)});
        } catch (const WireError &) {
            continue;
        }
        // The callback stores the clock and device by which the record won. The structured
        // bindings are captured by name because not every compiler lets a plain & take them.
        SecretEditor(_session).replicate(
            std::nullopt, folderId, secretId, entry, [&, &secretId = secretId, &latest = latest] {
                SyncState(*db, *keys)
                    .setVersion(SyncState::secretEntity(secretId),
                                SyncState::Version{.clock = latest.first.first,
                                                   .deviceId = latest.first.second,
                                                   .deleted = false});
            });
    }
    // This device's clock moves past every clock it has seen.
    uint64_t latest = folderVersion.first;
    // A secret's winner has the highest clock among its opened records, so the losers need no
    // look. A folder at 12 with secrets at 9 and 15 gives 15, and secrets that were not restored
    // count too.
    for (const auto &[secretId, version] : secrets)
        latest = std::max(latest, version.first.first);
    {
        AccountDatabase::Transaction transaction(*db);
        SyncState(*db, *keys).observe(latest);
        transaction.commit();
    }
    for (const Summary &summary : _session.folders())
        if (summary.id == folderId)
            return summary;
    throw AccountError::damagedDatabase();
}

} // namespace tvmcore
