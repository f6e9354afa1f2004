#include "sync/SyncEngine.h"
#include "corelib_abi.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/CipherChange.h"
#include "account/DeviceRecords.h"
#include "account/IdentityKeys.h"
#include "search/AccountSearch.h"
#include "sync/BoundedRun.h"
#include "sync/KeyShare.h"
#include "sync/RecordApplier.h"
#include "sync/RemoteFetch.h"
#include "sync/RemoteLayout.h"
#include "sync/ServerFiles.h"
#include "sync/ServerUrl.h"
#include "sync/SyncError.h"
#include "sync/SyncJournal.h"
#include "sync/SyncRecord.h"
#include "sync/SyncSessions.h"
#include "sync/SyncTransport.h"

#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace tvmcore {
namespace {

std::atomic<int64_t> limitMs{10000};

// More renewals than this in one sync wait for the next.
constexpr int kMaxRenewalsPerSync = 16;

std::chrono::steady_clock::time_point deadline() {
    return std::chrono::steady_clock::now() + SyncEngine::timeLimit();
}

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

// The records of one server, applied: account-wide ones first, so that the
// folders (and their keys) exist before the secrets in them.
class Merge {
public:
    // `carried`: what merges of the same records before this one changed.
    Merge(AccountSession &session, const QString &address, MergeOutcome carried = {})
        : _session(session), _address(address), _db(session.database()), _keys(session.keyring()),
          _state(*_db, *_keys) {
        _changes = carried.changes;
        _tracked = std::move(carried.tracked);
        for (const TrustedDevice &device : DeviceRecords::list(*_db, *_keys))
            _deviceKeys[device.publicId] = device.rawBytes;
        for (const auto &[publicId, last] : _state.revoked()) {
            _revoked.emplace(publicId, last);
            if (const std::optional<QByteArray> key = _state.revokedKey(publicId))
                _deviceKeys[publicId] = *key;
        }
    }

    // One transaction for all records, each record a savepoint in it, so a
    // merge of many records writes the database once.
    void run(const std::vector<RemoteFetch::Record> &records) {
        const AccountDatabase::BulkWrite bulk(*_db);
        AccountDatabase::Transaction batch(*_db);
        try {
            applyAll(records);
            batch.commit();
        } catch (...) {
            // The index heard of changes that are undone now; it is built
            // again when next used.
            AccountSearch::drop(_session);
            throw;
        }
    }

private:
    void applyAll(const std::vector<RemoteFetch::Record> &records) {
        // Each log in the order fetched. A device not trusted yet waits for
        // the records that introduce it (another log's trusted-device record,
        // or its own first record countersigned by a trusted device); one
        // never introduced is left where it is, quietly, for a later sync.
        std::vector<std::pair<QString, std::vector<const RemoteFetch::Record *>>> logs;
        for (const RemoteFetch::Record &record : records) {
            if (logs.empty() || logs.back().first != record.deviceId)
                logs.emplace_back(record.deviceId, std::vector<const RemoteFetch::Record *>{});
            logs.back().second.push_back(&record);
        }
        std::vector<const RemoteFetch::Record *> folderScoped;
        std::vector<uint8_t> taken(logs.size(), 0);
        for (bool progress = true; progress;) {
            progress = false;
            for (size_t i = 0; i < logs.size(); ++i) {
                if (taken[i] || !(trusts(logs[i].first) || introduces(*logs[i].second.front())))
                    continue;
                taken[i] = 1;
                progress = true;
                for (const RemoteFetch::Record *record : logs[i].second)
                    take(*record, folderScoped);
            }
        }
        // The secrets' records, once their folders exist: checked and opened
        // on several threads (the keyring is safe for that) while this one
        // applies them in order as they come ready. Opening reads only the
        // keys, which applying a secret's record leaves alone.
        std::vector<std::optional<SyncRecord>> opened(folderScoped.size());
        std::vector<QString> errors(folderScoped.size());
        std::vector<uint8_t> ready(folderScoped.size(), 0);
        std::mutex readyMutex;
        std::condition_variable readyChanged;
        std::atomic<size_t> next{0};
        std::vector<std::thread> workers;
        const size_t count = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
        for (size_t w = 0; w < count && w < folderScoped.size(); ++w)
            workers.emplace_back([&] {
                for (size_t i = next++; i < folderScoped.size(); i = next++) {
                    try {
                        opened[i].emplace(open(*folderScoped[i]));
                    } catch (const SyncError &e) {
                        errors[i] = e.message();
                    } catch (const AccountError &e) {
                        errors[i] = e.message();
                    } catch (...) {
                        errors[i] = QStringLiteral("A record on the server could not be read.");
                    }
                    {
                        const std::lock_guard lock(readyMutex);
                        ready[i] = 1;
                    }
                    readyChanged.notify_all();
                }
            });
        // Joined however applying ends, before what they write to goes.
        const auto joinWorkers = qScopeGuard([&] {
            next = folderScoped.size();
            for (std::thread &worker : workers)
                worker.join();
        });
        for (size_t i = 0; i < folderScoped.size(); ++i) {
            {
                std::unique_lock lock(readyMutex);
                readyChanged.wait(lock, [&] { return ready[i] != 0; });
            }
            if (!opened[i]) {
                fail(*folderScoped[i], errors[i]);
                continue;
            }
            try {
                applyOpened(*folderScoped[i], *opened[i]);
            } catch (const SyncError &e) {
                fail(*folderScoped[i], e.message());
            } catch (const AccountError &e) {
                fail(*folderScoped[i], e.message());
            }
            opened[i].reset();
        }
        _applier.trackedInto(_tracked);
        finish(records);
    }

public:
    MergeOutcome outcome() const { return MergeOutcome{.changes = _changes, .tracked = _tracked}; }
    const QString &error() const { return _error; }

    // Keys renewed by another device, for this one: the merge stopped at
    // them, and the records after them wait until they are adopted.
    struct Renewal {
        QString deviceId;
        uint64_t sequence = 0;
        CipherChange::Renewed keys;
    };
    std::optional<Renewal> &renewal() { return _renewal; }

private:
    // Account-wide records are applied at once, the secrets' kept for later.
    void take(const RemoteFetch::Record &record,
              std::vector<const RemoteFetch::Record *> &folderScoped) {
        if (_selfRevoked || _renewal || !admit(record))
            return;
        try {
            if (SyncRecord::header(record.bytes).folderScoped) {
                folderScoped.push_back(&record);
                return;
            }
            applyOpened(record, open(record));
        } catch (const SyncError &e) {
            fail(record, e.message());
        } catch (const AccountError &e) {
            fail(record, e.message());
        }
    }

    const std::optional<uint64_t> &revokedAfter(const QString &deviceId) {
        auto known = _revoked.find(deviceId);
        if (known == _revoked.end())
            known = _revoked.emplace(deviceId, _state.revokedAfter(deviceId)).first;
        return known->second;
    }

    // Records of a revoked device past its revocation are refused quietly.
    bool admit(const RemoteFetch::Record &record) {
        const std::optional<uint64_t> &last = revokedAfter(record.deviceId);
        if (last && record.sequence > *last) {
            _done[record.deviceId].insert(record.sequence);
            return false;
        }
        return true;
    }

    bool trusts(const QString &deviceId) const { return _deviceKeys.contains(deviceId); }

    // Whether the first record of an unknown device's log introduces it.
    bool introduces(const RemoteFetch::Record &record) {
        try {
            open(record);
            return true;
        } catch (const SyncError &) {
        } catch (const AccountError &) {
        }
        return false;
    }

    // Checks and opens a record; throws SyncError or AccountError.
    SyncRecord open(const RemoteFetch::Record &record) {
        const SyncRecord::Place place{
            .address = _address, .deviceId = record.deviceId, .sequence = record.sequence};
        const auto key = _deviceKeys.find(record.deviceId);
        if (key != _deviceKeys.end())
            return SyncRecord::open(record.bytes, *_keys, key->second, place);
        if (revokedAfter(record.deviceId))
            return SyncRecord::openRevokedSelf(record.bytes, *_keys, place);
        // Only a device trusted now, and not revoked, introduces another.
        return SyncRecord::openIntroduction(
            record.bytes, *_keys, place, [this](const QString &introducer) {
                const auto found = _deviceKeys.find(introducer);
                return found == _deviceKeys.end() || revokedAfter(introducer)
                           ? std::nullopt
                           : std::optional(found->second);
            });
    }

    void applyOpened(const RemoteFetch::Record &record, const SyncRecord &opened) {
        // Revoked in this very batch; or this device is, and takes nothing more.
        if (_selfRevoked || _renewal || !admit(record))
            return;
        if (opened.kind == SyncRecord::Kind::KeysRenewed && !takeKeys(record, opened))
            return;
        _changes += _applier.apply(opened, record.deviceId, _tracked);
        _latestClock = std::max(_latestClock, opened.clock);
        if (opened.kind == SyncRecord::Kind::DeviceTrusted ||
            opened.kind == SyncRecord::Kind::DeviceIntroduced)
            _deviceKeys.try_emplace(opened.device.publicId, opened.device.rawBytes);
        // Its key stays: its records up to the revocation still verify.
        if (opened.kind == SyncRecord::Kind::DeviceRevoked) {
            _revoked.insert_or_assign(opened.publicId, _state.revokedAfter(opened.publicId));
            _selfRevoked = _selfRevoked || opened.publicId == _self;
        }
        const QUuid scope = opened.scopeFolder();
        _scopes[{record.deviceId, record.sequence}] =
            scope.isNull() ? QStringLiteral("account") : AccountKeyring::idText(scope);
        _done[record.deviceId].insert(record.sequence);
    }

    // Renewed keys this device holds a share of stop the merge; false then.
    // Keys it has already are passed over.
    bool takeKeys(const RemoteFetch::Record &record, const SyncRecord &opened) {
        if (opened.keyId == _session.keyId())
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
            Renewal renewal{.deviceId = record.deviceId,
                            .sequence = record.sequence,
                            .keys = CipherChange::Renewed{.accountKey = std::move(*accountKey),
                                                          .cipher = opened.cipher,
                                                          .keyId = opened.keyId,
                                                          .folders = {}}};
            for (const SyncRecord::FolderKey &key : opened.folderKeys)
                renewal.keys.folders.emplace_back(key.folderId, key.cipher, key.wrapped);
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

    void fail(const RemoteFetch::Record &, const QString &message) {
        if (_error.isEmpty())
            _error = message;
    }

    // How far each log is now applied: up to its first record that failed.
    void finish(const std::vector<RemoteFetch::Record> &records) {
        std::map<QString, uint64_t> cursors = _state.cursors();
        AccountDatabase::Transaction transaction(*_db);
        if (_latestClock)
            _state.observe(_latestClock);
        for (const RemoteFetch::Record &record : records) {
            uint64_t &cursor = cursors[record.deviceId];
            if (record.sequence != cursor + 1 || !_done[record.deviceId].contains(record.sequence))
                continue;
            cursor = record.sequence;
            _state.setApplied(record.deviceId, cursor);
            const auto scope = _scopes.find({record.deviceId, record.sequence});
            if (scope != _scopes.end())
                _state.know(record.deviceId, record.sequence, scope->second);
        }
        transaction.commit();
    }

    AccountSession &_session;
    const QString _address;
    std::shared_ptr<AccountDatabase> _db;
    std::shared_ptr<AccountKeyring> _keys;
    SyncState _state;
    RecordApplier _applier{_session};
    const QString _self = _session.accountData().deviceId;
    bool _selfRevoked = false;
    std::optional<Renewal> _renewal;
    std::map<QString, QByteArray> _deviceKeys;
    std::map<QString, std::optional<uint64_t>> _revoked;
    std::map<QString, std::set<uint64_t>> _done;
    std::map<std::pair<QString, uint64_t>, QString> _scopes;
    uint64_t _changes = 0;
    uint64_t _latestClock = 0;
    TrackedChanges _tracked;
    QString _error;
};

// Takes renewed keys, and the record that hands them over with them.
void adoptRenewal(AccountSession &session, const Merge::Renewal &renewal) {
    const auto db = session.database();
    const auto keys = session.keyring();
    // Only right after every record before it: those were sealed with the
    // keys it replaces.
    if (SyncState(*db, *keys).applied(renewal.deviceId) + 1 != renewal.sequence)
        throw SyncError(QStringLiteral("A record on the server before the account's renewed "
                                       "keys could not be read."));
    CipherChange(session).adopt(renewal.keys, [&](AccountDatabase &within) {
        SyncState state(within, *keys);
        state.setApplied(renewal.deviceId, renewal.sequence);
        state.know(renewal.deviceId, renewal.sequence, QStringLiteral("account"));
    });
}

} // namespace

std::chrono::milliseconds SyncEngine::timeLimit() {
    return std::chrono::milliseconds(limitMs.load());
}

void SyncEngine::setTimeLimit(std::chrono::milliseconds limit) {
    limitMs.store(limit.count());
}

SyncResult SyncEngine::syncAll(bool includeFiles) {
    const auto db = _session.database();
    return run(SyncState(*db, *_session.keyring()).servers(), includeFiles);
}

SyncResult SyncEngine::syncServer(const QString &url, bool includeFiles) {
    const auto db = _session.database();
    const std::optional<SyncState::Server> server = SyncState(*db, *_session.keyring()).server(url);
    if (!server)
        throw AccountError(QStringLiteral("The account has no server with this address."));
    return run({*server}, includeFiles);
}

QString SyncEngine::revokedMessage() {
    return QStringLiteral(CORELIB_DEVICE_REVOKED);
}

bool SyncEngine::isRevoked() const {
    const auto db = _session.database();
    return SyncState(*db, *_session.keyring())
        .revokedAfter(_session.accountData().deviceId)
        .has_value();
}

SyncResult SyncEngine::run(const std::vector<SyncState::Server> &servers, bool includeFiles) {
    SyncResult result;
    if (servers.empty())
        return result;
    const auto db = _session.database();
    const auto keys = _session.keyring();
    SyncState state(*db, *keys);
    const AccountData data = _session.accountData();
    // A revoked device neither writes to the servers nor reads from them.
    if (isRevoked()) {
        for (const SyncState::Server &server : servers)
            result.remotes.push_back(
                RemoteResult{.origin = server.origin,
                             .result = RemoteResultValue_Err{.field0 = revokedMessage()}});
        return result;
    }
    const std::map<QString, uint64_t> cursors = state.cursors();

    // Every server at once, each on its own thread.
    std::vector<BoundedRun<RemoteFetch::Result>> runs;
    runs.reserve(servers.size());
    const auto until = deadline();
    const auto stopBy = std::chrono::steady_clock::now() + timeLimit() * 7 / 10;
    for (const SyncState::Server &server : servers) {
        RemoteFetch fetch{.url = server.origin.url,
                          .address = data.account.address,
                          .deviceId = data.deviceId,
                          .publicKey = data.publicKey,
                          .push = state.logAfter(server.pushed),
                          .applied = cursors,
                          .stopBy = stopBy,
                          .tidyBefore = std::nullopt};
        // A write of ours younger than the longest we allow may still be
        // under way on a thread given up on.
        if (SyncSessions::untidied(_session, server.origin.url))
            fetch.tidyBefore = QDateTime::currentDateTimeUtc().addMSecs(-timeLimit().count());
        runs.emplace_back([fetch = std::move(fetch)] { return fetch.run(); });
    }

    const SyncJournal::Replaying replaying;
    const RelaxedWrites relaxed(*db);
    for (size_t i = 0; i < servers.size(); ++i) {
        const SyncState::Server &server = servers[i];
        RemoteResult remote{.origin = server.origin, .result = {}};
        try {
            RemoteFetch::Result fetched = runs[i].wait(until);
            if (fetched.tidied)
                SyncSessions::tidied(_session, server.origin.url);
            if (fetched.pushedTo > server.pushed) {
                AccountDatabase::Transaction transaction(*db);
                state.setPushed(server.id, fetched.pushedTo);
                transaction.commit();
            }
            MergeOutcome outcome;
            QString error;
            std::vector<RemoteFetch::Record> records = std::move(fetched.records);
            // Renewed keys end one merge; once adopted, the records after
            // them are merged with them.
            for (int renewals = 0;; ++renewals) {
                Merge merge(_session, data.account.address, std::move(outcome));
                merge.run(records);
                outcome = merge.outcome();
                if (!merge.renewal() || renewals == kMaxRenewalsPerSync) {
                    error = merge.error();
                    break;
                }
                adoptRenewal(_session, *merge.renewal());
                const std::map<QString, uint64_t> applied = state.cursors();
                std::erase_if(records, [&](const RemoteFetch::Record &record) {
                    const auto cursor = applied.find(record.deviceId);
                    return cursor != applied.end() && record.sequence <= cursor->second;
                });
            }
            if (isRevoked())
                remote.result = RemoteResultValue_Err{.field0 = revokedMessage()};
            else if (!error.isEmpty())
                remote.result = RemoteResultValue_Err{.field0 = error};
            else
                remote.result = RemoteResultValue_Ok{.field0 = std::move(outcome)};
            if (includeFiles && !isRevoked())
                queueFiles(server);
        } catch (const SyncError &e) {
            remote.result = RemoteResultValue_Err{.field0 = e.message()};
        } catch (const AccountError &e) {
            remote.result = RemoteResultValue_Err{.field0 = e.message()};
        }
        result.remotes.push_back(std::move(remote));
    }
    return result;
}

void SyncEngine::queueFiles(const SyncState::Server &server) {
    ServerFiles(_session).queue(server.origin.url);
}

void SyncEngine::addServer(const Origin &origin) {
    ServerUrl::check(origin.url);
    const auto db = _session.database();
    const auto keys = _session.keyring();
    SyncState state(*db, *keys);
    if (state.server(origin.url))
        throw AccountError(QStringLiteral("The account already has this server."));
    BoundedRun<bool>([url = origin.url] {
        SyncTransport::open(url)->check();
        return true;
    }).wait(deadline());
    AccountDatabase::Transaction transaction(*db);
    SyncJournal(_session, *db, *keys).begin();
    state.addServer(origin);
    transaction.commit();
}

void SyncEngine::removeServer(const Origin &origin, bool deleteAccountData) {
    const auto db = _session.database();
    const auto keys = _session.keyring();
    SyncState state(*db, *keys);
    const std::optional<SyncState::Server> server = state.server(origin.url);
    if (!server)
        throw AccountError(QStringLiteral("The account has no server with this address."));
    if (deleteAccountData)
        BoundedRun<bool>([url = origin.url, address = _session.account().address] {
            SyncTransport::open(url)->remove(RemoteLayout::account(address));
            return true;
        }).wait(deadline());
    AccountDatabase::Transaction transaction(*db);
    state.removeServer(server->id);
    transaction.commit();
}

} // namespace tvmcore
