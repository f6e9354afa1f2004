// A server folder holding one device's records of 10,000 or 100,000
// secrets: another device syncing with nothing new, and the same device
// merging them all (targets: 1 s at 10,000, 10 s at 100,000).
#include "BenchAccount.h"
#include "ffi/api/types/FolderFlags.h"

#include "account/AccountKeyring.h"
#include "account/DeviceRecords.h"
#include "account/FolderTable.h"
#include "account/IdentityKeys.h"
#include "crypto/SigningKey.h"
#include "sync/SyncEngine.h"
#include "sync/SyncState.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <map>
#include <memory>

#include <benchmark/benchmark.h>
#include <sodium.h>

namespace {

using namespace tvmcore;

constexpr size_t kSecrets = 10000;
constexpr size_t kManySecrets = 100000;

// Rebuilds `to` as a copy of `from`. The old tree goes first because QFile::copy() does not
// overwrite a file that is already there.
void copyTree(const QString &from, const QString &to) {
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // What follows `from` in the path is kept with its leading slash: with `from` "/x/acc" and
        // `path` "/x/acc/db/f", "/db/f" is appended to `to`.
        const QString target = to + path.mid(from.size());
        if (QFileInfo(path).isDir())
            QDir().mkpath(target);
        else
            QFile::copy(path, target);
    }
}

// Device A with its secrets on the server, and the documents folder of a
// device B made from A's account before it held any, ready to sync.
struct World {
    QTemporaryDir server;
    QTemporaryDir documentsA;
    QTemporaryDir pristineB;
    QString address;
    QString url;
    std::unique_ptr<AccountSession> a;
    // A copy of B that has merged every record, for the syncs with nothing new.
    QTemporaryDir documentsB;
    // Declared after `documentsB`, as `a` is after `documentsA`: members are destroyed in reverse,
    // so a session closes before its folder is removed.
    std::unique_ptr<AccountSession> syncedB;

    explicit World(size_t secrets) {
        url = QUrl::fromLocalFile(server.path()).toString();
        {
            // The block ends this session before the folder is copied for B. The account has no
            // secrets yet, so B can get them only by syncing.
            std::unique_ptr<AccountSession> empty = benchdata::seededAccount(documentsA.path(), 0);
            address = empty->account().address;
        }
        const QString rootA = CoreApplication::open(documentsA.path())->root();
        const QString rootB = CoreApplication::open(pristineB.path())->root();
        copyTree(AccountStore(rootA).directoryOf(address),
                 AccountStore(rootB).directoryOf(address));

        a = AccountSession::signIn(AccountStore(rootA), address, benchdata::kPassword);
        {
            const auto db = a->database();
            SecretStore store(*db, *a->keyring());
            // Every secret in a folder that syncs.
            std::vector<Summary> folders;
            // Folders marked NoSync are left out. At least one folder must remain, since its count
            // is the divisor below: with 3 folders, a secret generated for folder 7 goes to 7 % 3
            // = 1.
            for (const Summary &folder : a->folders())
                if (!(folder.flags & FolderFlags::NoSync))
                    folders.push_back(folder);
            // One transaction spans all the inserts, so the secrets are stored together at the
            // commit.
            AccountDatabase::Transaction transaction(*db);
            for (const benchdata::Generated &secret : benchdata::generate(secrets))
                store.insert(
                    folders.at(secret.folder % folders.size()).id, QUuid::createUuid(),
                    SecretStore::encodeMeta(secret.meta).view(),
                    SecretRecord{.secret = benchdata::contentOf(secret.meta)}.encode().view());
            transaction.commit();
        }
        SyncEngine(*a).addServer(Origin{url, url});
        // A long first push goes up in steps.
        for (;;) {
            // One call may push only part of the log, so the state is read afresh after each sync
            // until the server's `pushed` mark reaches the last sequence written here.
            SyncEngine(*a).syncAll(false);
            const auto db = a->database();
            const SyncState state(*db, *a->keyring());
            if (state.servers().front().pushed == state.lastSequence())
                break;
        }

        // B: the same account under a device identity of its own.
        std::unique_ptr<AccountSession> b =
            AccountSession::signIn(AccountStore(rootB), address, benchdata::kPassword);
        {
            const auto db = b->database();
            const auto keys = b->keyring();
            // The copied folder still carries A's device key. Deleting it, storing the new one and
            // recording the new device share a transaction, so B is never left without an identity
            // or with one that has no device record.
            const SigningKey key = SigningKey::generate();
            AccountDatabase::Transaction transaction(*db);
            db->exec("DELETE FROM identity_keys WHERE name = 'device'");
            IdentityKeys::store(*db, *keys, b->identityFolder().id,
                                QLatin1String(IdentityKeys::kDevice), key);
            DeviceRecords::insert(*db, *keys, DeviceRecords::describe(key.publicKey(), "{}"));
            transaction.commit();
        }
        // The first session was opened under A's device key. It is closed before the next sign-in,
        // so that two sessions are not open on the folder at once and the new one starts with the
        // new key in place.
        b.reset();
        b = AccountSession::signIn(AccountStore(rootB), address, benchdata::kPassword);
        // The server is added but not synced with, so each copy of this folder still has all of
        // A's secrets to merge.
        SyncEngine(*b).addServer(Origin{url, url});
    }

    // A fresh copy of B in `documents`, signed in.
    std::unique_ptr<AccountSession> freshB(const QString &documents) const {
        const QString from =
            AccountStore(CoreApplication::open(pristineB.path())->root()).directoryOf(address);
        const QString root = CoreApplication::open(documents)->root();
        copyTree(from, AccountStore(root).directoryOf(address));
        return AccountSession::signIn(AccountStore(root), address, benchdata::kPassword);
    }
};

// Made on first use and shared by both overloads of world().
std::map<size_t, std::unique_ptr<World>> &worlds() {
    static std::map<size_t, std::unique_ptr<World>> made;
    return made;
}

World &world(size_t secrets) {
    // The lookup leaves a null entry for a new size, filled just below. If the set-up throws, the
    // entry stays null and the next call tries again. Both benchmarks of one size share the world.
    std::unique_ptr<World> &made = worlds()[secrets];
    if (!made)
        made = std::make_unique<World>(secrets);
    return *made;
}

// What main() signs out before the process ends: device A of every world
// made, each signed out here, so that no session outlives the static maps.
struct SignedOut {
    std::unique_ptr<AccountSession> a;
};

// The sign-out happens in the call itself, before the caller touches what is returned. The worlds
// and their folders stay until the static map is destroyed.
SignedOut &world() {
    for (auto &[secrets, made] : worlds()) {
        made->syncedB.reset();
        made->a.reset();
    }
    static SignedOut none;
    return none;
}

void mergeNewRecords(benchmark::State &state) {
    // Fetched before the loop, so building the world is not timed.
    World &w = world(size_t(state.range(0)));
    uint64_t changes = 0;
    for (auto _ : state) {
        // Copying B's folder and signing in stay off the clock; the timer covers the sync.
        state.PauseTiming();
        QTemporaryDir documents;
        std::unique_ptr<AccountSession> b = w.freshB(documents.path());
        state.ResumeTiming();
        const SyncResult result = SyncEngine(*b).syncAll(false);
        state.PauseTiming();
        if (const auto *ok = result.remotes.front().result.as<RemoteResultValue_Ok>())
            changes = ok->field0->changes;
        else
            state.SkipWithError(result.remotes.front()
                                    .result.as<RemoteResultValue_Err>()
                                    ->field0.toStdString()
                                    .c_str());
        // Closed while the timer is paused, which also ends the session before its folder goes.
        b.reset();
        state.ResumeTiming();
    }
    state.counters["changes"] = double(changes);
}

void syncWithNothingNew(benchmark::State &state) {
    World &w = world(size_t(state.range(0)));
    // The library may call this function several times while it settles on an iteration count; the
    // merged copy is kept in the world, so the long first merge is done once per size.
    if (!w.syncedB) {
        w.syncedB = w.freshB(w.documentsB.path());
        SyncEngine(*w.syncedB).syncAll(false);
    }
    for (auto _ : state) {
        const SyncResult result = SyncEngine(*w.syncedB).syncAll(false);
        benchmark::DoNotOptimize(result.remotes.size());
    }
}

} // namespace

// A fixed iteration count spares the trial runs the library would otherwise make, each with its
// own copies and merges.
BENCHMARK(mergeNewRecords)
    ->Arg(kSecrets)
    ->ArgName("secrets")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(mergeNewRecords)
    ->Arg(kManySecrets)
    ->ArgName("secrets")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(syncWithNothingNew)
    ->Arg(kSecrets)
    ->Arg(kManySecrets)
    ->ArgName("secrets")
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    // sodium_init() answers 1 when it was already initialised, so only a negative value is a
    // failure.
    if (sodium_init() < 0)
        return 1;
    // Set before the benchmarks run, since the first account is made inside them.
    qputenv("TVM_KDF_PROFILE", "test");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    world().a.reset();
    return 0;
}
