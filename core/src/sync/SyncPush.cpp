#include "sync/SyncEngine.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "sync/BoundedRun.h"
#include "sync/RemoteFetch.h"
#include "sync/SyncError.h"
#include "sync/SyncSessions.h"

#include <QDateTime>

#include <tuple>

// The push stage: this device's records, and proofs of logs with two
// chains, to the servers read to their end.
namespace tvmcore {

void SyncEngine::pushAll(const std::vector<SyncState::Server> &servers,
                         const std::vector<size_t> &readInFull, const RemoteFetch &base,
                         SyncResult &result, std::optional<uint64_t> upTo) {
    const auto db = _session.database();
    const auto keys = _session.keyring();
    SyncState state(*db, *keys);
    const AccountData data = _session.accountData();
    // Each write with the last record it was given.
    std::vector<std::tuple<size_t, uint64_t, BoundedRun<RemoteFetch::Result>>> writes;
    const auto writeUntil = deadline();
    for (const size_t i : readInFull) {
        const SyncState::Server &server = servers[i];
        RemoteFetch fetch = fetchFrom(base, server);
        fetch.push = state.logAfter(server.pushed);
        if (upTo)
            std::erase_if(fetch.push, [&](const auto &record) { return record.first > *upTo; });
        fetch.pull = false;
        for (auto &[name, bytes] : state.proofs())
            if (!state.proofSent(server.id, name))
                fetch.proofs.emplace_back(name, std::move(bytes));
        fetch.stopBy = std::chrono::steady_clock::now() + timeLimit() * 7 / 10;
        // A write of ours younger than the longest we allow may still be
        // under way on a thread given up on.
        if (SyncSessions::untidied(_session, server.origin.url))
            fetch.tidyBefore = QDateTime::currentDateTimeUtc().addMSecs(-timeLimit().count());
        if (fetch.push.empty() && !fetch.tidyBefore && fetch.proofs.empty())
            continue;
        const uint64_t last = fetch.push.empty() ? 0 : fetch.push.back().first;
        writes.emplace_back(i, last, [fetch = std::move(fetch)] { return fetch.run(); });
    }
    // The first place of this device's log where a push met another record
    // signed by this device.
    std::optional<uint64_t> doubled;
    for (auto &[i, last, write] : writes) {
        const SyncState::Server &server = servers[i];
        try {
            const RemoteFetch::Result written = write.wait(writeUntil);
            if (written.tidied)
                SyncSessions::tidied(_session, server.origin.url);
            if (!written.proofsWritten.empty() || written.anotherRecordProof) {
                AccountDatabase::Transaction transaction(*db);
                if (written.anotherRecordProof)
                    state.keepProof(written.anotherRecordProof->first,
                                    written.anotherRecordProof->second);
                for (const QString &name : written.proofsWritten)
                    state.markProofSent(server.id, name);
                transaction.commit();
            }
            if (written.pushedTo > server.pushed) {
                AccountDatabase::Transaction transaction(*db);
                state.setPushed(server.id, written.pushedTo);
                transaction.commit();
            }
            if (written.anotherRecordAt) {
                doubled =
                    std::min(doubled.value_or(*written.anotherRecordAt), *written.anotherRecordAt);
                result.remotes[i].result =
                    RemoteResultValue_Err{.field0 = RemoteFetch::anotherComputerMessage()};
            }
            if (written.pushedTo < last && result.remotes[i].result.is<RemoteResultValue_Ok>())
                result.remotes[i].result =
                    RemoteResultValue_Err{.field0 = RemoteFetch::partlySentMessage()};
        } catch (const SyncError &e) {
            if (result.remotes[i].result.is<RemoteResultValue_Ok>())
                result.remotes[i].result =
                    RemoteResultValue_Err{.field0 = RemoteFetch::notSentMessage(e.message())};
        } catch (const AccountError &e) {
            if (result.remotes[i].result.is<RemoteResultValue_Ok>())
                result.remotes[i].result =
                    RemoteResultValue_Err{.field0 = RemoteFetch::notSentMessage(e.message())};
        }
    }
    // This device's key is used on two computers: it counts itself revoked
    // before that place, as every other device that meets both records
    // counts it, and writes nothing more. The other record stands.
    if (doubled) {
        {
            AccountDatabase::Transaction transaction(*db);
            state.markDoubled(data.deviceId, *doubled);
            transaction.commit();
        }
        settleAgain();
        if (isRevoked())
            for (RemoteResult &remote : result.remotes)
                remote.result = RemoteResultValue_Err{.field0 = revokedMessage()};
    }
}

} // namespace tvmcore
