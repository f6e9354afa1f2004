#include "sync/SyncEngine.h"
#include "corelib_abi.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "sync/BoundedRun.h"
#include "sync/RemoteFetch.h"
#include "sync/RemoteLayout.h"
#include "sync/ServerFiles.h"
#include "sync/ServerUrl.h"
#include "sync/SyncJournal.h"
#include "sync/SyncMerge.h"
#include "sync/SyncTransport.h"

#include <algorithm>
#include <atomic>

namespace tvmcore {
namespace {

std::atomic<int64_t> limitMs{10000};

} // namespace

std::chrono::steady_clock::time_point SyncEngine::deadline() {
    return std::chrono::steady_clock::now() + SyncEngine::timeLimit();
}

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

QString SyncEngine::clockAheadMessage() {
    return QStringLiteral(CORELIB_SYNC_CLOCK_AHEAD);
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
    const RemoteFetch base = fetchTemplate();
    // First what the other devices wrote (SyncRead.cpp); a revoked device
    // reads too, for the records that may show its revocation not to
    // count, and writes nothing.
    const std::vector<size_t> readInFull = readAll(servers, base, includeFiles, result);
    if (isRevoked()) {
        // What this device wrote before it learnt of its revocation goes
        // out like any record: every device's settlement decides what of it
        // counts (its own revocations of the devices that revoked it among
        // it). It renews no keys and sends nothing written since.
        const auto db = _session.database();
        if (const std::optional<uint64_t> written =
                SyncState(*db, *_session.keyring()).writtenBeforeRevoked())
            pushAll(servers, readInFull, base, result, *written);
        for (RemoteResult &remote : result.remotes)
            remote.result = RemoteResultValue_Err{.field0 = revokedMessage()};
        return result;
    }
    if (_onlyAfterCleanReads && std::ranges::any_of(result.remotes, [](const RemoteResult &remote) {
            return !remote.result.is<RemoteResultValue_Ok>();
        }))
        return result;
    // Keys a revoked device made or holds a share of, or that left a folder
    // of this device's with its old key: renewed here, kept as retired, and
    // the new ones handed to every device that stays, before anything below
    // goes out. Should the renewal fail, nothing does.
    if (renewalOwed())
        _session.renewKeys();

    // Then this device's records, to the servers read to their end (what a

    // Then this device's records (SyncPush.cpp).
    pushAll(servers, readInFull, base, result);
    return result;
}

void SyncEngine::settleAgain() {
    const SyncJournal::Replaying replaying;
    TakenNow takenNow;
    SyncMerge(_session, _session.accountData().account.address, takenNow).run({});
}

void SyncEngine::queueFiles(const SyncState::Server &server) {
    ServerFiles(_session).queue(server.reach);
}

void SyncEngine::addServer(const Origin &origin) {
    ServerUrl::check(origin.url);
    const auto db = _session.database();
    const auto keys = _session.keyring();
    SyncState state(*db, *keys);
    if (state.server(origin.url))
        throw AccountError(QStringLiteral(CORELIB_SERVER_ALREADY_ADDED));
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
        BoundedRun<bool>([url = server->reach, address = _session.account().address] {
            SyncTransport::open(url)->remove(RemoteLayout::account(address));
            return true;
        }).wait(deadline());
    AccountDatabase::Transaction transaction(*db);
    state.removeServer(server->id);
    transaction.commit();
}

} // namespace tvmcore
