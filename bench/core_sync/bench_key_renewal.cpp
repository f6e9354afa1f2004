// Renewing the account's keys with 10,000 or 100,000 secrets. Device A,
// with B and C introduced and every device in step through a server folder,
// revokes C and renews the keys (the one call that does both in one
// transaction, as the devices page makes it), then B's next sync, which
// takes the renewed keys and seals its own copy again under them. Each
// iteration starts from copies of the same devices and server; the counter
// peak_MiB is the process's peak resident memory during the timed calls.
#include "BenchAccount.h"
#include "HostMailbox.h"
#include "RuntimeCalls.h"

#include "account/AccountKeyring.h"
#include "account/CoreAccount.h"
#include "account/DeviceRecords.h"
#include "account/IdentityKeys.h"
#include "account/SqlStatement.h"
#include "corelib_abi.h"
#include "crypto/SigningKey.h"
#include "ffi/api/types/AccountData.h"
#include "ffi/api/types/FolderFlags.h"
#include "ffi/api/types/SigninResult.h"
#include "ffi/api/types/SyncResult.h"
#include "ffi/api/types/TrustedDevice.h"
#include "ffi/codec/ValueCodec.h"
#include "ffi/codec/WireReader.h"
#include "runtime/CoreRuntime.h"
#include "sync/RemoteFetch.h"
#include "sync/SyncEngine.h"
#include "sync/SyncJournal.h"
#include "sync/SyncRecord.h"
#include "sync/SyncState.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sodium.h>

namespace {

using namespace tvmcore;
using Message = HostMailbox::Message;

constexpr size_t kSecrets = 10000;
constexpr size_t kManySecrets = 100000;
// A renewal of 100,000 secrets takes far longer than a test's call.
constexpr std::chrono::hours kCallLimit{1};

void copyTree(const QString &from, const QString &to) {
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (QFileInfo(path).isDir())
            QDir().mkpath(target);
        else if (!QFile::copy(path, target))
            throw std::runtime_error("could not copy " + target.toStdString());
    }
}

// The process's peak resident memory, which resetPeakMemory() brings down
// to what is resident now (Linux).
void resetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

double peakMemoryMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return double(std::stoull(line.substr(6))) / 1024.0;
    return 0;
}

// One device driven through the core's calls, as the application drives
// it: its own runtime on a documents folder, signed in to the account.
class Device {
public:
    Device(const QString &documents, const QString &address) {
        _runtime.host().setPost(&HostMailbox::post);
        _runtime.setApplication(CoreApplication::open(documents));
        _account = _runtime.handles().adopt(std::make_shared<CoreAccount>(_runtime.pool()));
        const Message reply = call(116, [&](WireWriter &w) {
            w.writeText(address);
            w.writeText(benchdata::kPassword);
        });
        WireReader reader(reply.payload);
        if (!tvm::wire::read<SigninResult>(reader).is<SigninResult_Success>())
            throw std::runtime_error("the device did not sign in");
    }
    ~Device() {
        try {
            call(117);
        } catch (const std::exception &) {
            // Shutting the runtime down signs out all the same.
        }
        _runtime.shutdown();
    }
    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;

    // The call's answer; throws with the core's text when it fails.
    Message call(int32_t id, const runtimecalls::Args &args = {}) {
        HostMailbox &box = HostMailbox::instance();
        const std::optional<Message> reply =
            box.next(runtimecalls::dispatch(_runtime, box, id, _account, args), kCallLimit);
        if (!reply)
            throw std::runtime_error("call " + std::to_string(id) + " did not answer");
        if (reply->action != CORELIB_ACTION_SUCCESS)
            throw std::runtime_error("call " + std::to_string(id) +
                                     " failed: " + reply->text().toStdString());
        return *reply;
    }

    // The trusted device with that id, as the list of devices shows it.
    TrustedDevice trusted(const QString &publicId) {
        const Message listed = call(86);
        WireReader reader(listed.payload);
        for (const TrustedDevice &device : tvm::wire::read<std::vector<TrustedDevice>>(reader))
            if (device.publicId == publicId)
                return device;
        throw std::runtime_error("the device to revoke is not trusted");
    }
    // Revokes the device and renews the keys in one call, as the devices
    // page does.
    void revokeRenewing(const TrustedDevice &device) {
        call(140, [&](WireWriter &w) {
            tvm::wire::write(w, std::vector<TrustedDevice>{device});
            tvm::wire::write(w, true);
        });
    }

    // The sync call; throws with the server's error.
    uint64_t sync() {
        const Message reply = call(129, [](WireWriter &w) { w.writeBool(false); });
        WireReader reader(reply.payload);
        const SyncResult result =
            tvm::wire::read<std::pair<SyncResult, std::optional<SyncResult>>>(reader).first;
        uint64_t changes = 0;
        for (const RemoteResult &remote : result.remotes) {
            if (const auto *err = remote.result.as<RemoteResultValue_Err>())
                throw std::runtime_error("the sync failed: " + err->field0.toStdString());
            if (const auto *ok = remote.result.as<RemoteResultValue_Ok>(); ok && ok->field0)
                changes += ok->field0->changes;
        }
        return changes;
    }

private:
    CoreRuntime _runtime;
    void *_account = nullptr;
};

std::unique_ptr<AccountSession> signIn(const QString &documents, const QString &address) {
    std::unique_ptr<AccountSession> session = AccountSession::signIn(
        AccountStore(CoreApplication::open(documents)->root()), address, benchdata::kPassword);
    if (!session)
        throw std::runtime_error("the account did not open in " + documents.toStdString());
    return session;
}

// Every device pushes what it has and merges what the others wrote: a
// large account takes several syncs, each of which says it left the rest
// for the next one.
void syncUntilSettled(AccountSession &session) {
    for (;;) {
        const SyncResult result = SyncEngine(session).syncAll(false);
        for (const RemoteResult &remote : result.remotes)
            if (const auto *err = remote.result.as<RemoteResultValue_Err>();
                err && err->field0 != RemoteFetch::partlySentMessage() &&
                err->field0 != RemoteFetch::notReadInFullMessage())
                throw std::runtime_error("the set-up's sync failed: " +
                                         err->field0.toStdString());
        const auto db = session.database();
        const SyncState state(*db, *session.keyring());
        if (state.servers().front().pushed == state.lastSequence())
            return;
    }
}

// A, B and C in step on the server, all signed out: the documents folders
// and the server as every iteration starts from them.
struct World {
    QTemporaryDir base;
    QString server;
    // Every file on the server once all are in step; the logs only grow.
    std::set<QString> serverFiles;
    QString documentsA;
    QString documentsB;
    QString documentsC;
    QString address;
    QString deviceC;
    // The keys every device holds before the renewal.
    QByteArray keyId;

    explicit World(size_t secrets) {
        server = base.filePath(QStringLiteral("server"));
        documentsA = base.filePath(QStringLiteral("A"));
        documentsB = base.filePath(QStringLiteral("B"));
        documentsC = base.filePath(QStringLiteral("C"));
        for (const QString &path : {server, documentsA, documentsB, documentsC})
            QDir().mkpath(path);
        const QString url = QUrl::fromLocalFile(server).toString();

        {
            std::unique_ptr<AccountSession> a = benchdata::seededAccount(documentsA, 0);
            address = a->account().address;
            const auto db = a->database();
            SecretStore store(*db, *a->keyring());
            // Every secret in a folder that syncs.
            std::vector<Summary> folders;
            for (const Summary &folder : a->folders())
                if (!(folder.flags & FolderFlags::NoSync))
                    folders.push_back(folder);
            AccountDatabase::Transaction transaction(*db);
            for (const benchdata::VaultSecret &secret :
                 benchdata::generateVault(secrets, folders.size()))
                store.insert(folders.at(secret.generated.folder).id, QUuid::createUuid(),
                             SecretStore::encodeMeta(secret.generated.meta).view(),
                             SecretRecord{.secret = benchdata::contentOf(secret)}.encode().view());
            transaction.commit();
            SyncEngine(*a).addServer(Origin{url, url});
            syncUntilSettled(*a);
        }
        introduce(documentsB, QStringLiteral(R"({"computerName":"laptop B"})"));
        deviceC = introduce(documentsC, QStringLiteral(R"({"computerName":"tablet C"})"));
        // B and C write their introductions, A reads them, and B and C read
        // each other's.
        for (const QString &documents : {documentsB, documentsC, documentsA, documentsB,
                                         documentsC, documentsA})
            syncUntilSettled(*signIn(documents, address));
        {
            const std::unique_ptr<AccountSession> a = signIn(documentsA, address);
            if (DeviceRecords::list(*a->database(), *a->keyring()).size() != 3)
                throw std::runtime_error("A does not trust B and C");
            keyId = a->keyId();
        }
        QDirIterator it(server, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            serverFiles.insert(it.next());
    }

    // A's account brought to another device and introduced by A, as a
    // pairing leaves it: a device identity of its own whose log starts with
    // its introduction, countersigned with A's key, A's log counted as
    // applied, and A's own record of the device in A's log. Answers the new
    // device's id.
    QString introduce(const QString &documents, const QString &description) const {
        copyTree(AccountStore(CoreApplication::open(documentsA)->root()).directoryOf(address),
                 AccountStore(CoreApplication::open(documents)->root()).directoryOf(address));
        const std::unique_ptr<AccountSession> session = signIn(documents, address);
        const auto db = session->database();
        const auto keys = session->keyring();
        const QString introducer = session->accountData().deviceId;
        const SigningKey introducerKey =
            IdentityKeys::load(*db, *keys, QLatin1String(IdentityKeys::kDevice));
        const SigningKey deviceKey = SigningKey::generate();
        const TrustedDevice device = DeviceRecords::describe(deviceKey.publicKey(), description);
        SyncState state(*db, *keys);
        AccountDatabase::Transaction transaction(*db);
        state.setApplied(introducer, state.lastSequence());
        SqlStatement(db->handle(), "DELETE FROM identity_keys WHERE name = ?1")
            .bind(1, QLatin1String(IdentityKeys::kDevice))
            .run();
        IdentityKeys::store(*db, *keys, session->identityFolder().id,
                            QLatin1String(IdentityKeys::kDevice), deviceKey);
        DeviceRecords::insert(*db, *keys, device);
        SqlStatement(db->handle(), "DELETE FROM sync_outbox").run();
        for (const SyncState::Server &known : state.servers())
            state.setPushed(known.id, 0);
        SyncRecord record;
        record.kind = SyncRecord::Kind::DeviceIntroduced;
        record.device = device;
        record.publicId = introducer;
        record.endorsement = SyncRecord::endorse(introducerKey, address, device);
        record.clock = state.tick();
        const SyncRecord::Place place{
            .address = address, .deviceId = device.publicId, .sequence = 1};
        state.append(record.seal(*keys, deviceKey, place));
        state.know(device.publicId, 1, QStringLiteral("account"));
        transaction.commit();
        const std::unique_ptr<AccountSession> a = signIn(documentsA, address);
        const auto aDb = a->database();
        AccountDatabase::Transaction written(*aDb);
        DeviceRecords::insert(*aDb, *a->keyring(), device);
        SyncJournal(*a, *aDb, *a->keyring()).deviceTrusted(device);
        written.commit();
        return device.publicId;
    }

    // The server as the set-up left it: the records written since gone.
    void restoreServer() const {
        QDirIterator it(server, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (const QString path = it.next(); !serverFiles.contains(path))
                if (!QFile::remove(path))
                    throw std::runtime_error("could not remove " + path.toStdString());
    }
    // A copy of a device's documents folder in `to`.
    void copyDevice(const QString &documents, const QTemporaryDir &to) const {
        copyTree(documents, to.path());
    }
};

World &world(size_t secrets) {
    static std::map<size_t, std::unique_ptr<World>> made;
    std::unique_ptr<World> &one = made[secrets];
    if (!one)
        one = std::make_unique<World>(secrets);
    return *one;
}

void revokeWithRenewal(benchmark::State &state) {
    try {
        World &w = world(size_t(state.range(0)));
        double peak = 0;
        for (auto _ : state) {
            state.PauseTiming();
            w.restoreServer();
            QTemporaryDir documents;
            w.copyDevice(w.documentsA, documents);
            {
                Device a(documents.path(), w.address);
                const TrustedDevice c = a.trusted(w.deviceC);
                resetPeakMemory();
                state.ResumeTiming();
                a.revokeRenewing(c);
                state.PauseTiming();
                peak = std::max(peak, peakMemoryMiB());
            }
            if (signIn(documents.path(), w.address)->keyId() == w.keyId)
                throw std::runtime_error("A did not renew the keys");
            state.ResumeTiming();
        }
        state.counters["peak_MiB"] = peak;
    } catch (const std::exception &failure) {
        state.SkipWithError(failure.what());
    }
}

void syncAdoptingRenewal(benchmark::State &state) {
    try {
        World &w = world(size_t(state.range(0)));
        double peak = 0;
        uint64_t changes = 0;
        for (auto _ : state) {
            state.PauseTiming();
            w.restoreServer();
            QTemporaryDir documentsA;
            QTemporaryDir documentsB;
            w.copyDevice(w.documentsA, documentsA);
            w.copyDevice(w.documentsB, documentsB);
            {
                Device a(documentsA.path(), w.address);
                a.revokeRenewing(a.trusted(w.deviceC));
                a.sync();
            }
            const QByteArray renewed = signIn(documentsA.path(), w.address)->keyId();
            {
                Device b(documentsB.path(), w.address);
                resetPeakMemory();
                state.ResumeTiming();
                changes = b.sync();
                state.PauseTiming();
                peak = std::max(peak, peakMemoryMiB());
            }
            if (signIn(documentsB.path(), w.address)->keyId() != renewed)
                throw std::runtime_error("B did not take the renewed keys");
            state.ResumeTiming();
        }
        state.counters["peak_MiB"] = peak;
        state.counters["changes"] = double(changes);
    } catch (const std::exception &failure) {
        state.SkipWithError(failure.what());
    }
}

} // namespace

BENCHMARK(revokeWithRenewal)
    ->Arg(kSecrets)
    ->ArgName("secrets")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(syncAdoptingRenewal)
    ->Arg(kSecrets)
    ->ArgName("secrets")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(revokeWithRenewal)
    ->Arg(kManySecrets)
    ->ArgName("secrets")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(syncAdoptingRenewal)
    ->Arg(kManySecrets)
    ->ArgName("secrets")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char **argv) {
    if (sodium_init() < 0)
        return 1;
    qputenv("TVM_KDF_PROFILE", "test");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
