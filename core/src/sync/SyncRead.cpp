#include "sync/SyncEngine.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/DeviceRecords.h"
#include "account/IdentityKeys.h"
#include "sync/BoundedRun.h"
#include "sync/RemoteFetch.h"
#include "sync/SyncError.h"
#include "sync/SyncJournal.h"
#include "sync/SyncMerge.h"
#include "sync/SyncRecord.h"

// The read stage: every server read at once, each on its own thread, and
// what it holds merged here in turn.
namespace tvmcore {
namespace {

// More renewals than this in one sync wait for the next.
constexpr int kMaxRenewalsPerSync = 16;

// Merges are written without waiting for the disk at every record: what a
// power cut loses here is read from the server again, since the applied
// positions are written after the records.
class RelaxedWrites {
public:
    explicit RelaxedWrites(AccountDatabase &db) : _db(db) { _db.exec("PRAGMA synchronous=NORMAL"); }
    ~RelaxedWrites() {
        try {
            _db.exec("PRAGMA synchronous=FULL");
        } catch (const AccountError &) {
        }
    }
    RelaxedWrites(const RelaxedWrites &) = delete;
    RelaxedWrites &operator=(const RelaxedWrites &) = delete;

private:
    AccountDatabase &_db;
};

} // namespace

RemoteFetch SyncEngine::fetchTemplate() const {
    const auto db = _session.database();
    const auto keys = _session.keyring();
    SyncState state(*db, *keys);
    const AccountData data = _session.accountData();
    const QByteArray devicePublicKey =
        IdentityKeys::load(*db, *keys, QLatin1String(IdentityKeys::kDevice)).publicKey();
    // Opened on the push's thread with the keys the push seals with (those
    // of now, or retired ones).
    const auto sameRecord = [&] {
        return [keys, devicePublicKey, address = data.account.address, deviceId = data.deviceId](
                   uint64_t sequence, const QByteArray &ours, const QByteArray &there) {
            const SyncRecord::Place place{
                .address = address, .deviceId = deviceId, .sequence = sequence};
            try {
                return SyncRecord::open(ours, *keys, devicePublicKey, place).identity() ==
                       SyncRecord::open(there, *keys, devicePublicKey, place).identity();
            } catch (const SyncError &) {
                return false;
            } catch (const AccountError &) {
                return false;
            }
        };
    };
    // Whose logs are read in full, and how a stranger's first record is
    // found to introduce it.
    std::map<QString, QByteArray> members;
    for (const TrustedDevice &device : DeviceRecords::list(*db, *keys))
        members[device.publicId] = device.rawBytes;
    // Only the logs of revoked devices some log introduced are read up to
    // their cuts: an id made up is a stranger's log, which costs nothing.
    std::map<QString, uint64_t> cuts = state.revoked();
    for (const auto &[publicId, last] : cuts)
        members.erase(publicId);
    std::erase_if(cuts, [&](const auto &cut) { return !state.revokedKey(cut.first); });
    const auto introduces =
        [keys, address = data.account.address](
            const RemoteFetch::Record &first,
            const std::map<QString, QByteArray> &introducers) -> std::optional<QByteArray> {
        try {
            return SyncRecord::openIntroduction(
                       first.bytes, *keys,
                       SyncRecord::Place{
                           .address = address, .deviceId = first.deviceId, .sequence = 1},
                       [&](const QString &introducer) -> std::optional<QByteArray> {
                           const auto found = introducers.find(introducer);
                           return found == introducers.end() ? std::nullopt
                                                             : std::optional(found->second);
                       })
                .device.rawBytes;
        } catch (const SyncError &) {
            return std::nullopt;
        } catch (const AccountError &) {
            return std::nullopt;
        }
    };
    return RemoteFetch{.url = {},
                       .address = data.account.address,
                       .deviceId = data.deviceId,
                       .publicKey = data.publicKey,
                       .devicePublicKey = devicePublicKey,
                       .sameRecord = sameRecord(),
                       .push = {},
                       .pull = true,
                       .applied = state.cursors(),
                       .stopBy = {},
                       .tidyBefore = std::nullopt,
                       .members = members,
                       .cuts = cuts,
                       .introduces = introduces,
                       .proofs = {},
                       .checkedProofs = state.checkedProofs()};
}

RemoteFetch SyncEngine::fetchFrom(const RemoteFetch &base, const SyncState::Server &server) const {
    RemoteFetch fetch = base;
    fetch.url = server.reach;
    fetch.stopBy = std::chrono::steady_clock::now() + timeLimit() * 7 / 10;
    const auto db = _session.database();
    fetch.checkedProofs = SyncState(*db, *_session.keyring()).checkedProofs();
    return fetch;
}

std::vector<size_t> SyncEngine::readAll(const std::vector<SyncState::Server> &servers,
                                        const RemoteFetch &base, bool includeFiles,
                                        SyncResult &result) {
    const auto db = _session.database();
    const auto keys = _session.keyring();
    SyncState state(*db, *keys);
    const AccountData data = _session.accountData();

    // First what the other devices wrote, from every server at once, each on
    // its own thread: renewed keys among it are adopted (which seals this
    // device's waiting records again with them) before anything of this
    // device's is written. A revoked device reads too, for the records
    // that may show its revocation not to count; it writes nothing.
    std::vector<BoundedRun<RemoteFetch::Result>> reads;
    reads.reserve(servers.size());
    const auto readUntil = deadline();
    for (const SyncState::Server &server : servers)
        reads.emplace_back([fetch = fetchFrom(base, server)] { return fetch.run(); });
    // The servers read to their end, where this device's records go next.
    std::vector<size_t> readInFull;
    TakenNow takenNow;
    {
        const SyncJournal::Replaying replaying;
        const RelaxedWrites relaxed(*db);
        for (size_t i = 0; i < servers.size(); ++i) {
            const SyncState::Server &server = servers[i];
            RemoteResult remote{.origin = server.origin, .result = {}};
            try {
                RemoteFetch::Result fetched = reads[i].wait(readUntil);
                MergeOutcome outcome;
                QString error;
                bool forkFound = false;
                std::vector<RemoteFetch::Record> records = std::move(fetched.records);
                // Renewed keys end one merge; once adopted, the records after
                // them are merged with them.
                for (int renewals = 0;; ++renewals) {
                    SyncMerge merge(_session, data.account.address, takenNow, std::move(outcome));
                    merge.run(records);
                    outcome = merge.outcome();
                    forkFound = forkFound || merge.forkFound();
                    if (!merge.renewal() || renewals == kMaxRenewalsPerSync) {
                        error = merge.error();
                        if (error.isEmpty() && merge.renewal())
                            error = RemoteFetch::renewalsWaitMessage();
                        break;
                    }
                    SyncMerge::adopt(_session, *merge.renewal());
                    const std::map<QString, uint64_t> applied = state.cursors();
                    std::erase_if(records, [&](const RemoteFetch::Record &record) {
                        const auto cursor = applied.find(record.deviceId);
                        return cursor != applied.end() && record.sequence <= cursor->second;
                    });
                }
                // A log with two chains, met in it or proved on the server:
                // settled before anything more is taken or written.
                if (weighProofs(fetched.proofsRead) || forkFound)
                    settleAgain();
                if (isRevoked())
                    remote.result = RemoteResultValue_Err{.field0 = revokedMessage()};
                else if (!error.isEmpty())
                    remote.result = RemoteResultValue_Err{.field0 = error};
                else if (!fetched.complete)
                    remote.result =
                        RemoteResultValue_Err{.field0 = RemoteFetch::notReadInFullMessage()};
                else
                    remote.result = RemoteResultValue_Ok{.field0 = std::move(outcome)};
                if (fetched.complete)
                    readInFull.push_back(i);
                if (includeFiles && !isRevoked())
                    queueFiles(server);
            } catch (const SyncError &e) {
                remote.result = RemoteResultValue_Err{.field0 = e.message()};
            } catch (const AccountError &e) {
                remote.result = RemoteResultValue_Err{.field0 = e.message()};
            }
            result.remotes.push_back(std::move(remote));
        }
    }
    return readInFull;
}

} // namespace tvmcore
