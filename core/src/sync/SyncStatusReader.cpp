/*
 * Condenses what the account holds, on this device and on a server, into hashes that can be
 * compared field by field. Both sides go through statusOf(), which digests the public key, the
 * file list and, per scope, the highest record sequence of each device's log, so equal holdings
 * give equal commits. local() takes these inputs from the session and its database, while read()
 * gathers them by listing the server's logs and reading record headers. report() puts the local
 * status beside that of each server that answers and adds the file transfers planned for it.
 */
#include "sync/SyncStatusReader.h"
#include "ffi/api/types/FolderFlags.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/DeviceRecords.h"
#include "account/FolderTable.h"
#include "backup/BackupImport.h"
#include "sync/BoundedRun.h"
#include "sync/RemoteLayout.h"
#include "sync/ServerFiles.h"
#include "sync/SyncEngine.h"
#include "sync/SyncError.h"
#include "sync/SyncRecord.h"
#include "sync/SyncState.h"
#include "sync/SyncTransport.h"

#include <sodium.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace tvmcore {
namespace {

using Scopes = std::map<QString, std::map<QString, uint64_t>>;

// The hash is unkeyed and 32 bytes long, written as 64 hex digits. Empty text hashes too, so a
// side that holds nothing still gets a proper commit that equals another empty side's.
CommitState commitOf(const QByteArray &text) {
    unsigned char hash[32];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char *>(text.constData()),
                       size_t(text.size()), nullptr, 0);
    return CommitState{.commit = QString::fromLatin1(
                           QByteArray(reinterpret_cast<const char *>(hash), 32).toHex())};
}

// The map's key order makes the text independent of how the entries were gathered: a at 3 and b at
// 7 always hash as "a:3", newline, "b:7", newline. Changing this layout on one side only would
// make equal logs compare as different.
CommitState commitOf(const std::map<QString, uint64_t> &logs) {
    QByteArray text;
    for (const auto &[device, sequence] : logs)
        text += device.toLatin1() + ':' + QByteArray::number(quint64(sequence)) + '\n';
    return commitOf(text);
}

CommitState commitOf(const std::set<ServerFiles::File> &files) {
    QByteArray text;
    for (const ServerFiles::File &file : files)
        text += file.folderId.toByteArray(QUuid::WithoutBraces) + '/' +
                file.secretId.toByteArray(QUuid::WithoutBraces) + '/' + file.name.toLatin1() + '\n';
    return commitOf(text);
}

// `folders` decides which folders are reported and in what order; `scopes` only supplies their
// logs. A folder without logs is kept with the commit of an empty map rather than dropped.
SyncStatus statusOf(const QString &address, const QString &publicKey, const Scopes &scopes,
                    const std::set<ServerFiles::File> &files, const std::vector<QUuid> &folders) {
    SyncStatus status;
    status.root = address;
    status.identity = commitOf(QByteArrayLiteral("identity:") + publicKey.toLatin1());
    const auto account = scopes.find(QStringLiteral("account"));
    status.account =
        commitOf(account == scopes.end() ? std::map<QString, uint64_t>{} : account->second);
    QByteArray devices;
    // A device that wrote in several scopes is counted once. Only ids enter this digest, so a
    // further record from a device already present changes its scope's commit but not this one.
    std::set<QString> withLogs;
    for (const auto &[scope, logs] : scopes)
        for (const auto &[device, sequence] : logs)
            withLogs.insert(device);
    for (const QString &device : withLogs)
        devices += device.toLatin1() + '\n';
    status.device = commitOf(devices);
    status.files = commitOf(files);
    for (const QUuid &folder : folders) {
        const auto found = scopes.find(AccountKeyring::idText(folder));
        status.folders.emplace_back(
            folder,
            commitOf(found == scopes.end() ? std::map<QString, uint64_t>{} : found->second));
    }
    return status;
}

} // namespace

// Folders marked NoSync get no entry of their own, but the scopes are passed on unfiltered, so
// devices known from such a folder's records would still enter the device digest.
SyncStatus SyncStatusReader::local() const {
    const auto db = _session.database();
    const auto keys = _session.keyring();
    std::vector<QUuid> folders;
    for (const Summary &folder : _session.folders())
        if (!(folder.flags & FolderFlags::NoSync))
            folders.push_back(folder.id);
    return statusOf(_session.account().address, _session.accountData().publicKey,
                    SyncState(*db, *keys).knownByScope(), ServerFiles(_session).local(), folders);
}

// Here a missing account is an error, whereas report() calls read() itself and treats it as an
// empty side.
SyncStatus SyncStatusReader::server(const QString &url) const {
    std::optional<SyncStatus> status = read(url);
    if (!status)
        throw SyncError(QStringLiteral(CORELIB_SERVER_HOLDS_NO_ACCOUNT));
    return std::move(*status);
}

// Returns nothing only when the server has no header for the account; a header that is there but
// does not parse or names another address throws.
std::optional<SyncStatus> SyncStatusReader::read(const QString &named) const {
    const QString address = _session.account().address;
    QString url;
    // Only what this device accepts is compared: the logs of devices it
    // trusts (itself included), and a revoked device's up to its revocation.
    std::map<QString, uint64_t> accepted;
    {
        // The database and the keys are needed only to collect the limits, and this block ends
        // before the network run starts.
        const auto db = _session.database();
        const auto keys = _session.keyring();
        const SyncState state(*db, *keys);
        url = state.reach(named);
        for (const TrustedDevice &device : DeviceRecords::list(*db, *keys))
            accepted[device.publicId] = std::numeric_limits<uint64_t>::max();
        accepted[_session.accountData().deviceId] = std::numeric_limits<uint64_t>::max();
        // This loop must come last: it replaces the unlimited entry of a device that is also in
        // the list above, or of this device itself, with its cut.
        for (const auto &[publicId, last] : state.revoked())
            accepted[publicId] = last;
    }

    struct Listing {
        bool found = false;
        QString publicKey;
        Scopes scopes;
    };
    // The run gets its own copies of the address, login and limits, so it touches neither the
    // session nor this function's locals, and it is waited for no longer than the engine's time
    // limit.
    const Listing listing =
        BoundedRun<Listing>([url, address, accepted] {
            const std::unique_ptr<SyncTransport> server = SyncTransport::open(url);
            Listing result;
            const std::optional<QByteArray> header =
                server->read(RemoteLayout::header(address), 64 * 1024);
            if (!header)
                return result;
            result.found = true;
            const std::optional<RemoteLayout::Header> parsed = RemoteLayout::parseHeader(*header);
            if (!parsed || parsed->address != address)
                throw SyncError(QStringLiteral("The account's header on the server is damaged."));
            result.publicKey = parsed->publicKey;
            for (const QString &device : server->list(RemoteLayout::logs(address))) {
                const auto limit = accepted.find(device);
                if (!RemoteLayout::isDeviceId(device) || limit == accepted.end())
                    continue;
                for (const QString &name : server->list(RemoteLayout::log(address, device))) {
                    const std::optional<uint64_t> sequence = SyncRecord::sequenceOf(name);
                    // The cut itself is still accepted: with a limit of 12, record 12 counts and
                    // 13 is skipped.
                    if (!sequence || *sequence > limit->second)
                        continue;
                    // The listing gives only the sequence; the scope stands in the record's
                    // header, so each accepted record has to be read. One that can no longer be
                    // found is passed over.
                    const std::optional<QByteArray> bytes = server->read(
                        RemoteLayout::record(address, device, *sequence), SyncRecord::kMaxBytes);
                    if (!bytes)
                        continue;
                    QString scope = QStringLiteral("account");
                    // A record whose header cannot be read is left out by itself, without raising
                    // any scope's highest sequence or ending the run.
                    try {
                        const SyncRecord::Header head = SyncRecord::header(*bytes);
                        if (!head.folderId.isNull())
                            scope = head.folderId.toString(QUuid::WithoutBraces);
                    } catch (const SyncError &) {
                        continue;
                    }
                    // A new entry starts at 0, and taking the maximum makes the listing order
                    // irrelevant: 9, 10, 2 ends at 10.
                    uint64_t &last = result.scopes[scope][device];
                    last = std::max(last, *sequence);
                }
            }
            return result;
        }).wait(std::chrono::steady_clock::now() + SyncEngine::timeLimit());
    if (!listing.found)
        return std::nullopt;

    // A folder appears here only through at least one accepted record, in the order of its id
    // text; report() rearranges them.
    std::vector<QUuid> folders;
    for (const auto &[scope, logs] : listing.scopes)
        if (scope != QLatin1String("account"))
            folders.emplace_back(scope);
    return statusOf(address, listing.publicKey, listing.scopes, ServerFiles(_session).remote(url),
                    folders);
}

// Without `servers`, all of the account's servers are asked; an empty list asks none. A failure in
// local() ends the whole report, while a SyncError from one server only leaves that server out.
StatusReport SyncStatusReader::report(const std::optional<std::vector<Origin>> &servers) const {
    if (SyncEngine(_session).isRevoked())
        throw AccountError(SyncEngine::revokedMessage());
    const auto db = _session.database();
    const auto keys = _session.keyring();
    StatusReport report;
    report.local = local();
    report.unpaired = !db->meta(QLatin1String(BackupImport::kArchiveDeviceMeta)).isEmpty();
    std::vector<Origin> asked;
    if (servers) {
        asked = *servers;
    } else {
        for (const SyncState::Server &server : SyncState(*db, *keys).servers())
            asked.push_back(server.origin);
    }
    const ServerFiles files(_session);
    for (const Origin &origin : asked) {
        try {
            std::optional<SyncStatus> found = read(origin.url);
            // A server that holds nothing of the account yet: an empty side.
            SyncStatus status = found ? std::move(*found)
                                      : statusOf(QString(), QString(), {},
                                                 files.remote(origin.url), {});
            // The server's folders in this device's order, then its others.
            std::stable_sort(status.folders.begin(), status.folders.end(),
                             [&](const auto &x, const auto &y) {
                                 // Folders unknown here all share the rank past the end, and the
                                 // stable sort keeps their relative order. With B, A here and A,
                                 // B, C, D on the server, the ranks are 1, 0, 2, 2 and the result
                                 // is B, A, C, D.
                                 auto rank = [&](const QUuid &id) {
                                     for (size_t i = 0; i < report.local.folders.size(); ++i)
                                         if (report.local.folders[i].first == id)
                                             return i;
                                     return report.local.folders.size();
                                 };
                                 return rank(x.first) < rank(y.first);
                             });
            FileTransfersSet transfers;
            const ServerFiles::Plan plan = files.plan(origin.url);
            for (const ServerFiles::File &file : plan.uploads)
                transfers.uploads.insert(
                    ExternalFile{.folderId = AccountKeyring::idText(file.folderId),
                                 .secretId = AccountKeyring::idText(file.secretId),
                                 .fileName = file.name});
            for (const ServerFiles::File &file : plan.downloads)
                transfers.downloads.insert(
                    ExternalFile{.folderId = AccountKeyring::idText(file.folderId),
                                 .secretId = AccountKeyring::idText(file.secretId),
                                 .fileName = file.name});
            // Reached only once status and plan have both succeeded, so no half-read server is
            // reported. As there may be fewer entries than servers asked, match them by origin,
            // not by position.
            report.remotes.emplace_back(origin, std::pair(status, transfers));
        } catch (const SyncError &) {
            // An unreachable server has no status to show; call 114 says why.
        }
    }
    return report;
}

} // namespace tvmcore
