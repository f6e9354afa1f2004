#include "sync/SyncEngine.h"
#include "sync/SyncMerge.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/FolderTable.h"
#include "account/IdentityKeys.h"
#include "account/KeyGeneration.h"
#include "account/RetiredKeys.h"
#include "sync/KeyShare.h"
#include "sync/SyncError.h"
#include "sync/SyncJournal.h"

// The renew stage: renewed keys another device handed this one, found,
// opened and adopted; and whether this device must renew them itself.
namespace tvmcore {

// Where each device still awaited under the renewed keys first wrote
// with them in this batch, found before anything is applied: its
// account-wide records are applied ahead of its secrets', so a record
// with retired keys could otherwise be taken before the one that shows
// the device had moved. Past its last account-wide record, the log is
// applied in order and needs no look ahead.
void SyncMerge::findMoves(const std::map<QString, SyncMerge::Log> &logs) {
    for (const auto &[deviceId, log] : logs) {
        if (!_watch.pending(deviceId))
            continue;
        uint64_t lastAccountWide = 0;
        for (const RemoteFetch::Record *record : log) {
            try {
                if (!SyncRecord::header(record->bytes).folderScoped)
                    lastAccountWide = record->sequence;
            } catch (const SyncError &) {
            }
        }
        for (const RemoteFetch::Record *record : log) {
            if (record->sequence >= lastAccountWide)
                break;
            try {
                if (!open(*record).retiredKeys) {
                    _watch.moved(deviceId, record->sequence);
                    break;
                }
            } catch (const SyncError &) {
            } catch (const AccountError &) {
            }
        }
    }
}

// Whether the set `keyId` is this device's current or a retired one.
bool SyncMerge::holdsKeys(const QByteArray &keyId) const {
    if (keyId == _session.keyId())
        return true;
    for (const RetiredKeys::Set &set : RetiredKeys::list(*_db, *_keys))
        if (QByteArray::fromHex(set.keyId.toLatin1()) == keyId)
            return true;
    return false;
}

// Renewed keys this device holds a share of stop the merge; false then.
// Keys it has already are passed over.
bool SyncMerge::takeKeys(const RemoteFetch::Record &record, const SyncRecord &opened) {
    if (holdsKeys(opened.keyId))
        return true;
    for (const SyncRecord::Share &share : opened.shares) {
        if (share.publicId != _self)
            continue;
        const SigningKey deviceKey =
            IdentityKeys::load(*_db, *_keys, QLatin1String(IdentityKeys::kDevice));
        std::optional<SecureBuffer> accountKey = KeyShare::open(deviceKey, share.sealed);
        if (!accountKey || accountKey->size() != 32)
            throw SyncError(QStringLiteral("The renewed keys of the account, on the server, "
                                           "do not open on this device."));
        // An id not made from the key is a writer's pick: refused, and
        // with it that device's log from here on.
        if (opened.keyId != KeyGeneration::idOf(*accountKey))
            throw SyncError(QStringLiteral("A record on the server is damaged or was not "
                                           "written by a device of this account."));
        Renewal renewal{.deviceId = record.deviceId,
                        .sequence = record.sequence,
                        .keys = CipherChange::Renewed{.accountKey = std::move(*accountKey),
                                                      .cipher = opened.cipher,
                                                      .keyId = opened.keyId,
                                                      .folders = {}},
                        .renewAgain = false,
                        .renewedFrom = {},
                        .replaces = true,
                        .holders = {record.deviceId}};
        for (const SyncRecord::Share &other : opened.shares)
            renewal.holders.insert(other.publicId);
        // Sealed with keys since retired here: renewed without seeing
        // this device's keys, at the same time as them. One rule picks
        // the same set everywhere.
        renewal.renewedFrom = opened.retiredKeys
                                  ? RetiredKeys::keyIdOf(*_db, *_keys, *opened.retiredKeys)
                                  : _session.keyId();
        if (opened.retiredKeys) {
            std::vector<QByteArray> line = RetiredKeys::lineOf(*_db, renewal.renewedFrom);
            line.push_back(opened.keyId);
            renewal.replaces = MembershipHistory::renewalReplaces(
                RetiredKeys::lineOf(*_db, _session.keyId()), line);
        }
        std::set<QUuid> renewed;
        for (const SyncRecord::FolderKey &key : opened.folderKeys) {
            renewal.keys.folders.emplace_back(key.folderId, key.cipher, key.wrapped);
            renewed.insert(key.folderId);
        }
        for (const SyncRecord::Share &other : opened.shares)
            renewal.renewAgain = renewal.renewAgain || revokedAfter(other.publicId);
        for (const Summary &folder : FolderTable::list(*_db, *_keys, FolderTable::Role::User))
            renewal.renewAgain = renewal.renewAgain || (!(folder.flags & FolderFlags::NoSync) &&
                                                        !renewed.contains(folder.id));
        renewal.renewAgain = renewal.renewAgain && renewal.replaces;
        _renewal = std::move(renewal);
        return false;
    }
    // Sealed with keys since retired: a renewal from before this device
    // had the keys it has, which it holds among them already.
    if (opened.retiredKeys)
        return true;
    throw SyncError(QStringLiteral("Another device renewed the account's keys without "
                                   "handing them to this device."));
}

// Takes renewed keys, and the record that hands them over with them.
void SyncMerge::adopt(AccountSession &session, const Renewal &renewal) {
    const auto db = session.database();
    const auto keys = session.keyring();
    // Only right after every record before it: those were sealed with the
    // keys it replaces.
    if (SyncState(*db, *keys).applied(renewal.deviceId) + 1 != renewal.sequence)
        throw SyncError(QStringLiteral("A record on the server before the account's renewed "
                                       "keys could not be read."));
    if (!renewal.replaces) {
        AccountKeyring set(renewal.keys.accountKey.clone(), renewal.keys.cipher);
        for (const auto &[id, cipher, wrapped] : renewal.keys.folders)
            if (!set.addWrappedFolderKey(id, cipher, wrapped))
                throw SyncError(QStringLiteral("The renewed keys of the account, on the server, "
                                               "do not open on this device."));
        AccountDatabase::Transaction transaction(*db);
        RetiredKeys::keepAside(*db, *keys, renewal.keys.keyId, set);
        RetiredKeys::setRenewedFrom(*db, renewal.keys.keyId, renewal.renewedFrom);
        SyncState state(*db, *keys);
        state.keepRenewer(renewal.keys.keyId,
                          {.writer = renewal.deviceId, .sequence = renewal.sequence});
        state.setApplied(renewal.deviceId, renewal.sequence);
        state.know(renewal.deviceId, renewal.sequence, QStringLiteral("account"));
        transaction.commit();
        return;
    }
    CipherChange(session).adopt(
        renewal.keys, [&](AccountDatabase &within, const AccountKeyring &next) {
            SyncJournal(session, within, *keys).resealQueued(next);
            RetiredKeys::setRenewedFrom(within, renewal.keys.keyId, renewal.renewedFrom);
            SyncState kept(within, *keys);
            kept.keepKeyHolders(renewal.keys.keyId, renewal.holders);
            kept.keepRenewer(renewal.keys.keyId,
                             {.writer = renewal.deviceId, .sequence = renewal.sequence});
            if (renewal.renewAgain)
                kept.setRenewalOwed(true);
            RenewalWatch::begin(within, session.accountData().deviceId,
                                std::pair(renewal.deviceId, renewal.sequence));
            SyncState state(within, *keys);
            state.setApplied(renewal.deviceId, renewal.sequence);
            state.know(renewal.deviceId, renewal.sequence, QStringLiteral("account"));
        });
}

bool SyncEngine::renewalOwed() const {
    const auto db = _session.database();
    const SyncState state(*db, *_session.keyring());
    std::optional<std::set<QString>> holders = state.keyHolders(_session.keyId());
    // Keys handed over by pairing with the sets they replaced: the device
    // that handed them over weighed who holds them. Only the account's
    // first keys are held by every device ever trusted.
    if (!holders && !RetiredKeys::list(*db, *_session.keyring()).empty())
        holders.emplace();
    return state.renewalOwed() || MembershipHistory::heldByRevoked(holders, state.revoked(),
                                                                   _session.accountData().deviceId);
}

} // namespace tvmcore
