#include "sync/SyncCalls.h"

#include "account/AccountCalls.h"
#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountSession.h"
#include "account/CoreAccount.h"
#include "account/DeviceRecords.h"
#include "app/AppLog.h"
#include "dispatch/CallFailure.h"
#include "dispatch/CallMarkers.h"
#include "dispatch/StreamSink.h"
#include "exec/Strand.h"
#include "messages/AccountSinks.h"
#include "messages/AccountStreams.h"
#include "runtime/CoreRuntime.h"
#include "sync/FolderRecovery.h"
#include "sync/RenewalWatch.h"
#include "sync/ServerUrl.h"
#include "sync/SyncEngine.h"
#include "sync/SyncError.h"
#include "sync/SyncJournal.h"
#include "sync/SyncSessions.h"
#include "sync/SyncState.h"
#include "sync/SyncStatusReader.h"
#include "sync/TransferQueue.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <map>
#include <set>

namespace tvmcore {
namespace {

using tvm::calls::Call;

const QString kSyncTarget = QStringLiteral("core::sync");

std::atomic<int64_t> listenMs{2000};

void log(CallContext &ctx, const QString &message) {
    ctx.runtime().log().write(LogLevel::Info, kSyncTarget, message);
}

// The open listening streams of every account, tagged with the server each
// listens to (empty for all of them).
AccountSinks &listeners() {
    // Never destroyed: a stream still open when the process exits ends
    // after static destruction and leaves through it.
    static AccountSinks &sinks = *new AccountSinks;
    return sinks;
}

SyncState stateOf(AccountSession &session, std::shared_ptr<AccountDatabase> &db) {
    db = session.database();
    return SyncState(*db, *session.keyring());
}

std::vector<Origin> serversOf(AccountSession &session) {
    std::shared_ptr<AccountDatabase> db;
    std::vector<Origin> origins;
    for (const SyncState::Server &server : stateOf(session, db).servers())
        origins.push_back(server.origin);
    return origins;
}

// What one look at the servers did with each: its result, and whether the
// application is to hear of it.
struct Look {
    RemoteResult remote;
    bool tell = false;
};

std::map<QString, uint64_t> pushedBy(AccountSession &session) {
    std::shared_ptr<AccountDatabase> db;
    std::map<QString, uint64_t> pushed;
    for (const SyncState::Server &server : stateOf(session, db).servers())
        pushed[server.origin.url] = server.pushed;
    return pushed;
}

// One look at the servers on the account's strand, serialised with its
// calls: what each merged, and which of them to tell of. A merge that
// changed something is told, and a look that wrote this device's records to
// a server (the server changed, not this device). A look that failed, or
// left something behind, is told as a sync call tells it, when its error is
// not the one the application was last told of that server; after an error
// told, the next look that goes through is told too.
std::vector<Look> listenOnce(CoreAccount &account, const std::optional<Origin> &origin) {
    auto promise = std::make_shared<std::promise<std::vector<Look>>>();
    std::future<std::vector<Look>> result = promise->get_future();
    const bool queued = account.strand()->post([&account, origin, promise] {
        try {
            const std::shared_ptr<AccountSession> session = account.session();
            SyncEngine engine(*session);
            const std::map<QString, uint64_t> before = pushedBy(*session);
            SyncResult synced;
            if (!origin)
                synced = engine.syncAll(false);
            else if (before.contains(ServerUrl::withoutCredentials(origin->url)))
                synced = engine.syncServer(origin->url, false);
            const std::map<QString, uint64_t> after = pushedBy(*session);
            std::vector<Look> looks;
            for (const RemoteResult &remote : synced.remotes) {
                const std::optional<QString> told =
                    SyncSessions::toldError(*session, remote.origin.url);
                bool tell = false;
                if (const auto *ok = remote.result.as<RemoteResultValue_Ok>()) {
                    const auto was = before.find(remote.origin.url);
                    const auto now = after.find(remote.origin.url);
                    const bool pushed =
                        was != before.end() && now != after.end() && now->second > was->second;
                    tell = told || (ok->field0 && (ok->field0->changes > 0 || pushed));
                } else {
                    tell = told != remote.result.as<RemoteResultValue_Err>()->field0;
                }
                looks.push_back(Look{.remote = remote, .tell = tell});
            }
            SyncSessions::told(*session, synced);
            promise->set_value(std::move(looks));
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    if (!queued)
        return {};
    try {
        return result.get();
    } catch (...) {
        return {}; // signed out meanwhile: the stream is ending
    }
}

// Refuses, before anything is written, a list with this device in it, a
// device neither trusted now nor known by an introduction (its own log not
// read yet), or a device twice.
void checkRevocable(AccountSession &session, const std::vector<TrustedDevice> &devices) {
    if (devices.empty())
        throw AccountError(QStringLiteral("No device was named to revoke."));
    const auto db = session.database();
    std::set<QString> revocable;
    for (const TrustedDevice &known : DeviceRecords::list(*db, *session.keyring()))
        revocable.insert(known.publicId);
    const SyncState state(*db, *session.keyring());
    const std::map<QString, uint64_t> revoked = state.revoked();
    for (const auto &[publicId, how] : state.introductions())
        if (!revoked.contains(publicId))
            revocable.insert(publicId);
    std::set<QString> named;
    for (const TrustedDevice &device : devices) {
        if (device.publicId == session.accountData().deviceId)
            throw AccountError(QStringLiteral("This device cannot revoke itself."));
        if (!revocable.contains(device.publicId) || !named.insert(device.publicId).second)
            throw AccountError(QStringLiteral("The device is not trusted by the account."));
    }
}

// Revokes every device, in the caller's transaction: each one's records past
// what is applied here are refused by every device that learns of it.
void revokeAll(AccountSession &session, AccountDatabase &db, const AccountKeyring &keys,
               const std::vector<TrustedDevice> &devices) {
    SyncState state(db, keys);
    SyncJournal journal(session, db, keys);
    for (const TrustedDevice &device : devices) {
        const uint64_t last = state.applied(device.publicId);
        journal.deviceRevoked(device.publicId, last);
        if (state.isLogging())
            state.keepRevocation({.writer = session.accountData().deviceId,
                                  .sequence = state.lastSequence(),
                                  .target = device.publicId,
                                  .last = last});
        state.revoke(device.publicId, last);
    }
}

// The revocations and, when asked, the renewal that keeps the revoked
// devices from reading what is written next: one transaction, so that
// either all of it is done or none of it.
void revokeTogether(AccountSession &session, const std::vector<TrustedDevice> &devices,
                    bool renewKeys) {
    checkRevocable(session, devices);
    const auto db = session.database();
    if (!renewKeys) {
        try {
            AccountDatabase::Transaction transaction(*db);
            revokeAll(session, *db, *session.keyring(), devices);
            transaction.commit();
        } catch (const AccountError &e) {
            throw AccountError(QStringLiteral("Nothing was revoked: %1").arg(e.message()));
        }
        return;
    }
    try {
        session.renewKeys([&](AccountDatabase &within, const AccountKeyring &keys) {
            revokeAll(session, within, keys, devices);
        });
    } catch (const AccountError &e) {
        // The database has its new keys once committed; what fails after
        // (the header's last step) is mended at the next sign-in.
        std::shared_ptr<AccountDatabase> now;
        if (stateOf(session, now).revokedAfter(devices.front().publicId))
            throw AccountError(
                QStringLiteral("The devices were revoked and the account's keys renewed, "
                               "but: %1")
                    .arg(e.message()));
        throw AccountError(QStringLiteral("Nothing was revoked and the account's keys were not "
                                          "renewed: %1")
                               .arg(e.message()));
    }
}

} // namespace

void setListenInterval(std::chrono::milliseconds interval) {
    listenMs.store(interval.count());
}

void registerSyncCalls(CallRegistry &calls) {
    // addServer
    calls.add<CallId::apiUserAccountUserAddServer>([](CallContext &ctx, WireWriter &) {
        const auto [account, origin] = decodeCallArgs<Call<47>>(ctx);
        SyncEngine(*account->session()).addServer(origin);
        log(ctx, QStringLiteral("server added"));
    });

    // findServer
    calls.add<CallId::apiUserAccountUserFindServer>([](CallContext &ctx, WireWriter &out) {
        const auto [account, origin] = decodeCallArgs<Call<73>>(ctx);
        std::optional<Origin> found;
        for (const Origin &server : serversOf(*account->session()))
            if (ServerUrl::sameServer(server.url, origin.url))
                found = server;
        encodeCallResult<Call<73>>(ctx, out, found);
    });

    // listServers
    calls.add<CallId::apiUserAccountUserListServers>([](CallContext &ctx, WireWriter &out) {
        const auto [account] = decodeCallArgs<Call<85>>(ctx);
        encodeCallResult<Call<85>>(ctx, out, serversOf(*account->session()));
    });

    // updateServer: the name only; the address names the server.
    calls.add<CallId::apiUserAccountUserUpdateServer>([](CallContext &ctx, WireWriter &) {
        const auto [account, origin] = decodeCallArgs<Call<133>>(ctx);
        const auto session = account->session();
        std::shared_ptr<AccountDatabase> db;
        SyncState state = stateOf(*session, db);
        const std::optional<SyncState::Server> server = state.server(origin.url);
        if (!server)
            throw AccountError(QStringLiteral("The account has no server with this address."));
        if (origin.name.trimmed().isEmpty())
            throw AccountError(QStringLiteral("The server name must not be empty."));
        AccountDatabase::Transaction transaction(*db);
        state.renameServer(*server, origin.name);
        transaction.commit();
        log(ctx, QStringLiteral("server renamed"));
    });

    // removeServer
    calls.add<CallId::apiUserAccountUserRemoveServer>([](CallContext &ctx, WireWriter &) {
        const auto [account, origin, deleteAccountData] = decodeCallArgs<Call<107>>(ctx);
        SyncEngine(*account->session()).removeServer(origin, deleteAccountData);
        log(ctx, QStringLiteral("server removed"));
    });

    // syncAll and syncServer: the second element stays absent. What each
    // server's sync said is kept, for the change feed to tell only what
    // differs from it.
    calls.add<CallId::apiUserAccountUserSyncAll>([](CallContext &ctx, WireWriter &out) {
        const auto [account, includeFiles] = decodeCallArgs<Call<129>>(ctx);
        const auto session = account->session();
        const SyncResult result = SyncEngine(*session).syncAll(includeFiles);
        SyncSessions::told(*session, result);
        encodeCallResult<Call<129>>(ctx, out, std::pair(result, std::optional<SyncResult>()));
    });
    calls.add<CallId::apiUserAccountUserSyncServer>([](CallContext &ctx, WireWriter &out) {
        const auto [account, url, flag] = decodeCallArgs<Call<130>>(ctx);
        const auto session = account->session();
        const SyncResult result = SyncEngine(*session).syncServer(url, flag);
        SyncSessions::told(*session, result);
        encodeCallResult<Call<130>>(ctx, out, std::pair(result, std::optional<SyncResult>()));
    });

    // listen: looks at the servers now and then and tells of what a look
    // found, one notification per server (see listenOnce): what a server
    // holds is read again after it.
    calls.addStream<CallId::apiUserAccountUserListen>([](CallContext &ctx) {
        const auto [account, sink, origin] = decodeCallArgs<Call<87>>(ctx);
        const QString address = account->session()->account().address;
        const AccountSinks::Scope scope(listeners(), account,
                                        {.sink = sink, .tag = origin ? origin->url : QString()});
        // While every server fails, it looks less often (up to once a minute).
        int64_t wait = listenMs.load();
        while (!sink->waitCancelled(std::chrono::milliseconds(wait))) {
            const std::vector<Look> looks = listenOnce(*account, origin);
            bool failing = !looks.empty();
            for (const Look &look : looks) {
                const RemoteResult &remote = look.remote;
                const auto *ok = remote.result.as<RemoteResultValue_Ok>();
                failing = failing && !ok;
                if (!look.tell)
                    continue;
                WireWriter event;
                tvm::wire::write(
                    event,
                    ChangeNotification{.firstText = remote.origin.url,
                                       .secondText = address,
                                       .thirdText = {},
                                       .outcome = ok && ok->field0 ? *ok->field0 : MergeOutcome{},
                                       .result = remote});
                if (!sink->event(event.bytes()))
                    return;
            }
            wait = failing ? std::min<int64_t>(wait * 2, 60000) : listenMs.load();
        }
    });

    // stopListening: ends the streams listening to that one server.
    calls.add<CallId::apiUserAccountUserStopListening>([](CallContext &ctx, WireWriter &) {
        const auto [account, origin] = decodeCallArgs<Call<127>>(ctx);
        account->session();
        listeners().visit(account, [&origin = origin](const auto &entries) {
            for (const AccountSinks::Entry &entry : entries)
                if (!entry.tag.isEmpty() && ServerUrl::sameServer(entry.tag, origin.url))
                    entry.sink->cancel();
        });
    });

    // serverStatus: the server's error is the call's.
    calls.add<CallId::apiUserAccountUserServerStatus>([](CallContext &ctx, WireWriter &out) {
        const auto [account, url] = decodeCallArgs<Call<114>>(ctx);
        encodeCallResult<Call<114>>(ctx, out, SyncStatusReader(*account->session()).server(url));
    });

    // statusReport
    calls.add<CallId::apiUserAccountUserStatusReport>([](CallContext &ctx, WireWriter &out) {
        const auto [account, servers] = decodeCallArgs<Call<124>>(ctx);
        encodeCallResult<Call<124>>(ctx, out,
                                    SyncStatusReader(*account->session()).report(servers));
    });

    // listTrustedDevices
    calls.add<CallId::apiUserAccountUserListTrustedDevices>([](CallContext &ctx, WireWriter &out) {
        const auto [account] = decodeCallArgs<Call<86>>(ctx);
        const auto session = account->session();
        encodeCallResult<Call<86>>(ctx, out,
                                   DeviceRecords::list(*session->database(), *session->keyring()));
    });

    // introducedDevices: followed from each device's introducer as this
    // device settled it; a device introduced by one introduced by the given
    // device counts too, and so does one known here only by its
    // introducer's record of it (its own log not read yet: it may come
    // after the introducer's revocation). Never this device: it is offered
    // for revoking with the others, and cannot revoke itself.
    calls.add<CallId::apiUserAccountUserIntroducedDevices>([](CallContext &ctx, WireWriter &out) {
        const auto [account, device] = decodeCallArgs<Call<138>>(ctx);
        const auto session = account->session();
        std::shared_ptr<AccountDatabase> db;
        const SyncState state = stateOf(*session, db);
        const QString self = session->accountData().deviceId;
        const std::map<QString, SyncState::Introduction> introductions = state.introductions();
        const std::vector<TrustedDevice> trusted = DeviceRecords::list(*db, *session->keyring());
        std::set<QString> known;
        for (const TrustedDevice &each : trusted)
            known.insert(each.publicId);
        const std::map<QString, uint64_t> revoked = state.revoked();
        // Breadth first from the device: each device once, in one pass
        // over what each one introduced.
        std::map<QString, std::vector<QString>> broughtIn;
        for (const auto &[publicId, how] : introductions)
            broughtIn[how.introducer].push_back(publicId);
        std::set<QString> reached{device.publicId, self};
        std::vector<QString> order{device.publicId};
        for (size_t next = 0; next < order.size(); ++next) {
            const auto found = broughtIn.find(order[next]);
            if (found == broughtIn.end())
                continue;
            for (const QString &publicId : found->second)
                if (!revoked.contains(publicId) && reached.insert(publicId).second)
                    order.push_back(publicId);
        }
        std::vector<IntroducedDevice> introduced;
        const auto offer = [&](const QString &publicId, const TrustedDevice &record) {
            const std::optional<QDateTime> seen = state.lastSeen(publicId);
            introduced.push_back(
                {.device = record,
                 .lastSeen = seen ? seen->toString(Qt::ISODateWithMs) : QString()});
        };
        // Trusted ones in the order they joined, then those known by their
        // introducer's record alone, named by their public id.
        for (const TrustedDevice &each : trusted)
            if (each.publicId != device.publicId && each.publicId != self &&
                reached.contains(each.publicId))
                offer(each.publicId, each);
        for (const QString &publicId : order)
            if (publicId != device.publicId && publicId != self && !known.contains(publicId))
                offer(publicId, TrustedDevice{.publicId = publicId});
        encodeCallResult<Call<138>>(ctx, out, introduced);
    });

    // keyRenewalProgress: after the last renewal of the keys made or adopted
    // here, which other devices have written with them, and which sent
    // records sealed with retired keys after they had.
    calls.add<CallId::apiUserAccountUserKeyRenewalProgress>([](CallContext &ctx, WireWriter &out) {
        const auto [account] = decodeCallArgs<Call<139>>(ctx);
        const auto session = account->session();
        encodeCallResult<Call<139>>(
            ctx, out,
            RenewalWatch::progress(*session->database(), *session->keyring(),
                                   session->accountData().deviceId));
    });

    // revokeDevice: never this device.
    calls.add<CallId::apiUserAccountUserRevokeDevice>([](CallContext &ctx, WireWriter &) {
        const auto [account, device] = decodeCallArgs<Call<112>>(ctx);
        revokeTogether(*account->session(), {device}, false);
        log(ctx, QStringLiteral("device revoked"));
    });

    // revokeDevices: every one, and the renewal, or nothing.
    calls.add<CallId::apiUserAccountUserRevokeDevices>([](CallContext &ctx, WireWriter &) {
        const auto [account, devices, renewKeys] = decodeCallArgs<Call<140>>(ctx);
        revokeTogether(*account->session(), devices, renewKeys);
        log(ctx, renewKeys ? QStringLiteral("devices revoked, account keys renewed")
                           : QStringLiteral("devices revoked"));
    });

    // revokedBy: the writers of the revocations of this device that count,
    // as the membership settlement named them.
    calls.add<CallId::apiUserAccountUserRevokedBy>([](CallContext &ctx, WireWriter &out) {
        const auto [account] = decodeCallArgs<Call<141>>(ctx);
        const auto session = account->session();
        std::shared_ptr<AccountDatabase> db;
        const SyncState state = stateOf(*session, db);
        encodeCallResult<Call<141>>(ctx, out,
                                    state.revokedAfter(session->accountData().deviceId)
                                        ? state.revokers()
                                        : std::vector<TrustedDevice>());
    });

    // revokedDevices: the devices revoked here with a record kept (an id
    // no log introduced names no device), each with the writers of the
    // revocations of it that count, named by the record this device holds
    // of them.
    calls.add<CallId::apiUserAccountUserRevokedDevices>([](CallContext &ctx, WireWriter &out) {
        const auto [account] = decodeCallArgs<Call<145>>(ctx);
        const auto session = account->session();
        std::shared_ptr<AccountDatabase> db;
        const SyncState state = stateOf(*session, db);
        const QString self = session->accountData().deviceId;
        std::map<QString, TrustedDevice> records;
        for (TrustedDevice &trusted : DeviceRecords::list(*db, *session->keyring()))
            records.emplace(trusted.publicId, std::move(trusted));
        const auto recordOf = [&](const QString &publicId) -> std::optional<TrustedDevice> {
            if (const auto known = records.find(publicId); known != records.end())
                return known->second;
            return state.revokedRecord(publicId);
        };
        // As the last settlement here named them; a revocation made here
        // since, not settled yet, by its writer.
        std::map<QString, std::set<QString>> writers = state.revokedBy();
        for (const SyncState::Revocation &revocation : state.revocations())
            if (!writers.contains(revocation.target))
                writers[revocation.target].insert(revocation.writer);
        std::vector<RevokedDevice> revoked;
        for (const auto &[publicId, last] : state.revoked()) {
            if (publicId == self)
                continue;
            std::optional<TrustedDevice> record = recordOf(publicId);
            if (!record)
                continue;
            RevokedDevice device{.device = std::move(*record), .revokedBy = {}};
            for (const QString &writer : writers[publicId])
                if (std::optional<TrustedDevice> by = recordOf(writer))
                    device.revokedBy.push_back(std::move(*by));
            revoked.push_back(std::move(device));
        }
        encodeCallResult<Call<145>>(ctx, out, revoked);
    });

    // renewKeys
    calls.add<CallId::apiUserAccountUserRenewKeys>([](CallContext &ctx, WireWriter &) {
        const auto [account] = decodeCallArgs<Call<137>>(ctx);
        account->session()->renewKeys();
        log(ctx, QStringLiteral("account keys renewed"));
    });

    // recoverRemoteFolder
    calls.add<CallId::apiUserAccountUserRecoverRemoteFolder>([](CallContext &ctx, WireWriter &out) {
        const auto [account, origin, folderId] = decodeCallArgs<Call<106>>(ctx);
        const Summary folder = FolderRecovery(*account->session()).recover(origin, folderId);
        log(ctx, QStringLiteral("folder recovered"));
        encodeCallResult<Call<106>>(ctx, out, folder);
    });

    // startPollingTransfers: every event of every transfer until sign-out.
    calls.addStream<CallId::apiUserAccountUserStartPollingTransfers>([](CallContext &ctx) {
        const auto [account, sink] = decodeCallArgs<Call<122>>(ctx);
        const std::shared_ptr<TransferQueue> transfers =
            SyncSessions::transfers(*account->session());
        transfers->addSink(sink);
        holdOpen(*sink);
        transfers->removeSink(sink);
    });

    registerTransferCancelCall(calls);
}

void registerTransferCancelCall(CallRegistry &calls) {
    // cancelTransfer: true when a waiting or running run had that id.
    calls.add<CallId::apiUserAccountUserCancelTransfer>([](CallContext &ctx, WireWriter &out) {
        const auto [account, requestId] = decodeCallArgs<Call<50>>(ctx);
        const bool cancelled = SyncSessions::transfers(*account->session())->cancel(requestId);
        encodeCallResult<Call<50>>(ctx, out, cancelled);
    });
}

} // namespace tvmcore
