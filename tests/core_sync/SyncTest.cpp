/*
 * Builds the small world the sync tests run in: devices with a core runtime each, a server folder
 * or WebDAV server between them, and helpers that turn wire replies into values. A device method
 * packs its arguments with a WireWriter, dispatches a numbered call, waits on the shared mailbox
 * for the reply and decodes the payload. Changes to secrets go through a stream whose last event
 * carries the result. Helpers that open an account directly first sign the device out of its
 * runtime and sign it in again afterwards. The fixture signs up A in SetUp and leaves B without an
 * account until a test calls makeB, which copies A's files and gives the copy an identity of its
 * own.
 */
#include "SyncTest.h"

#include "RuntimeCalls.h"
#include "TimeScale.h"

#include "account/AccountDatabase.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/AccountStore.h"
#include "account/CoreAccount.h"
#include "account/DeviceRecords.h"
#include "account/IdentityKeys.h"
#include "account/SqlStatement.h"
#include "backup/BackupImport.h"
#include "corelib_abi.h"
#include "crypto/SigningKey.h"
#include "ffi/api/types/Document.h"
#include "ffi/api/types/QueryFilter.h"
#include "ffi/api/types/SigninResult.h"
#include "handles/HandleRegistry.h"
#include "sync/RemoteLayout.h"
#include "sync/SyncEngine.h"
#include "sync/SyncJournal.h"
#include "sync/SyncRecord.h"
#include "sync/SyncState.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sodium.h>

namespace synctest {
namespace {

// A plain success is not terminal: on a sink it carries one event, and changeStream goes on
// reading after it.
bool isTerminal(const Message &m) {
    return m.action == CORELIB_ACTION_ERROR || m.action == CORELIB_ACTION_STREAM_END ||
           m.action == CORELIB_ACTION_PANIC;
}

// Directories are entries of their own here, so empty ones are copied too. QFile::copy does not
// overwrite, so the target must not hold the same files yet. The ASSERT leaves only this function;
// the caller carries on with the failure recorded.
void copyTree(const QString &from, const QString &to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Cutting off the length of `from` keeps the leading slash: with `from` of "/x/acc",
        // "/x/acc/db/main" gives "/db/main", which is appended to `to`.
        const QString target = to + path.mid(from.size());
        if (QFileInfo(path).isDir())
            QDir().mkpath(target);
        else
            ASSERT_TRUE(QFile::copy(path, target)) << target.toStdString();
    }
}

// The label is the only thing that varies. The time is fixed, so two notes with one label carry
// equal metadata whenever they are written.
SecretMeta noteMeta(const QString &label) {
    return SecretMeta{.kind = SecretType::note,
                      .flags = 0,
                      .label = label,
                      .lastUpdated = QStringLiteral("2026-03-01T09:30:00.250Z"),
                      .tags = {QStringLiteral("shared")},
                      .favorite = false};
}

} // namespace

Device::Device(const QString &description) {
    // sodium_init returns 1 when it has already run, as it has for the second device of a process,
    // so only a negative result is a failure.
    EXPECT_GE(sodium_init(), 0);
    EXPECT_TRUE(_documents.isValid());
    runtime.host().setPost(&HostMailbox::post);
    application = tvmcore::CoreApplication::open(_documents.path());
    EXPECT_TRUE(runtime.log().open(application->logDirectory()));
    application->setDeviceDescription(description);
    runtime.setApplication(application);
}

Device::~Device() {
    // Must happen in the body: _documents is declared last and so destroyed first, and the runtime
    // has to stop before its folder is removed.
    runtime.shutdown();
}

Message Device::call(int32_t id, const Args &args) {
    // dispatch hands back the port the reply will arrive on. The mailbox is one instance shared by
    // the devices, so the port is what keeps their replies apart.
    const auto reply = box.next(runtimecalls::dispatch(runtime, box, id, account, args));
    EXPECT_TRUE(reply) << "call " << id << " did not answer";
    // The EXPECT above does not stop the test, so a call that stays silent yields an empty message
    // here.
    return reply.value_or(Message{});
}

QString Device::failure(int32_t id, const Args &args) {
    const Message reply = call(id, args);
    EXPECT_EQ(reply.action, CORELIB_ACTION_ERROR) << "call " << id << " should fail";
    return reply.text();
}

int64_t Device::startStream(int32_t id, const Args &args) {
    // Two ports are in play: events arrive on the sink, while the answer to the call itself
    // arrives on the port dispatch returns. The caller must read the sink to its end.
    const int64_t sink = box.openPort();
    const auto started = box.next(runtimecalls::dispatch(runtime, box, id, account, args, sink));
    EXPECT_TRUE(started && started->action == CORELIB_ACTION_SUCCESS);
    return sink;
}

SignInResponse Device::signUp(const QString &name) {
    // The handle must exist before the call, since call() passes `account` along with each
    // dispatch.
    account = runtime.handles().adopt(std::make_shared<tvmcore::CoreAccount>(runtime.pool()));
    const SignInResponse response = answer<SignInResponse>(
        118, [&](WireWriter &w) { runtimecalls::writeSignUp(w, name, kPassword); });
    // The address is known only from the reply; accountDirectory() depends on it from here on.
    address = response.account.address;
    return response;
}

SignInResponse Device::signIn(const QString &accountAddress) {
    address = accountAddress;
    account = runtime.handles().adopt(std::make_shared<tvmcore::CoreAccount>(runtime.pool()));
    const SigninResult result = answer<SigninResult>(116, [&](WireWriter &w) {
        w.writeText(accountAddress);
        w.writeText(kPassword);
    });
    // Any other sign-in result fails the test and returns a default response, so callers need no
    // check of their own.
    const auto *success = result.as<SigninResult_Success>();
    EXPECT_TRUE(success);
    return success ? success->field0 : SignInResponse{};
}

void Device::signOut() {
    // `account` keeps the old handle; the next signIn adopts a new one in its place.
    EXPECT_EQ(call(117).action, CORELIB_ACTION_SUCCESS);
}

// Reads the sink until a terminal message and returns the last event, which has to be the done
// event. For two progress events, a done event and the stream end, three events are collected and
// the third is returned.
FileProgressEvent_Done Device::changeStream(int32_t id, const Args &args) {
    const int64_t sink = startStream(id, args);
    std::vector<FileProgressEvent> events;
    for (;;) {
        // No message means the wait gave up; without this return the loop would go on waiting.
        const std::optional<Message> message = box.next(sink);
        if (!message) {
            ADD_FAILURE() << "the change did not end";
            return {};
        }
        // Errors and panics leave the loop as well, since nothing more follows them; the EXPECT
        // reports their text. They carry no event, so they must not reach the reader below.
        if (isTerminal(*message)) {
            EXPECT_EQ(message->action, CORELIB_ACTION_STREAM_END) << message->text().toStdString();
            break;
        }
        WireReader reader(message->payload);
        events.push_back(tvm::wire::read<FileProgressEvent>(reader));
    }
    if (events.empty() || !events.back().is<FileProgressEvent_Done>()) {
        ADD_FAILURE() << "no done event";
        return {};
    }
    return *events.back().as<FileProgressEvent_Done>();
}

// Gives a null id when the done event names no secret. The values are untagged by name, so their
// order here has to match what the call reads.
QUuid Device::create(const Summary &folder, const QString &label, const QString &text) {
    return changeStream(57,
                        [&](WireWriter &w) {
                            tvm::wire::write(w, folder);
                            tvm::wire::write(w, noteMeta(label));
                            tvm::wire::write(w, Secret(Secret_Note{.text = text, .userData = {}}));
                        })
        .secretId.value_or(QUuid());
}

FileProgressEvent_Done Device::update(const Summary &folder, const QUuid &id, const QString &label,
                                      const QString &text) {
    return changeStream(132, [&](WireWriter &w) {
        tvm::wire::write(w, folder);
        tvm::wire::write(w, id);
        tvm::wire::write(w, noteMeta(label));
        // Spelled as an optional so that the codec writes the optional form; create() writes a
        // bare Secret. The empty optional after it still has to be written, as the call reads it
        // in its turn.
        tvm::wire::write(w, std::optional<Secret>(Secret_Note{.text = text, .userData = {}}));
        tvm::wire::write(w, std::optional<Summary>());
    });
}

FileProgressEvent_Done Device::remove(const Summary &folder, const QUuid &id) {
    return changeStream(61, [&](WireWriter &w) {
        tvm::wire::write(w, folder);
        tvm::wire::write(w, id);
    });
}

std::optional<SecretData> Device::read(const Summary &folder, const QUuid &id) {
    const Message reply = call(104, [&](WireWriter &w) {
        tvm::wire::write(w, folder);
        tvm::wire::write(w, id);
    });
    // A refusal is an answer here, not a test failure, so tests can check that a secret is gone.
    if (reply.action != CORELIB_ACTION_SUCCESS)
        return std::nullopt;
    WireReader reader(reply.payload);
    return tvm::wire::read<SecretData>(reader);
}

std::vector<Summary> Device::folders() {
    return answer<std::vector<Summary>>(94);
}

// With several bits in `flag`, one shared bit is enough; the first such folder in the reply's
// order wins.
Summary Device::folderFlagged(uint64_t flag) {
    for (const Summary &folder : folders())
        if (folder.flags & flag)
            return folder;
    ADD_FAILURE() << "no folder with flag " << flag;
    return {};
}

uint64_t Device::countIn(const QUuid &folderId) {
    for (const VaultCount &count : answer<DocumentCount>(90).vaults)
        if (count.folderId == folderId)
            return count.count;
    // A folder missing from the reply counts as empty.
    return 0;
}

std::vector<QUuid> Device::search(const QString &query) {
    std::vector<QUuid> ids;
    for (const Document &document : answer<std::vector<Document>>(101, [&](WireWriter &w) {
             w.writeText(query);
             tvm::wire::write(w, QueryFilter{});
         }))
        ids.push_back(document.secretId);
    return ids;
}

// Returns the first result of the pair and drops the optional second one. A server's error sits
// inside the result and fails nothing here; pass it to outcomeOf or errorOf.
SyncResult Device::syncAll(bool includeFiles) {
    return answer<std::pair<SyncResult, std::optional<SyncResult>>>(
               129, [&](WireWriter &w) { w.writeBool(includeFiles); })
        .first;
}

void Device::addServer(const QString &url) {
    const Message reply = call(47, [&](WireWriter &w) { tvm::wire::write(w, Origin{url, url}); });
    EXPECT_EQ(reply.action, CORELIB_ACTION_SUCCESS) << reply.text().toStdString();
}

QString Device::accountDirectory() const {
    return tvmcore::AccountStore(application->root()).directoryOf(address);
}

MergeOutcome outcomeOf(const SyncResult &result) {
    EXPECT_EQ(result.remotes.size(), 1u);
    if (result.remotes.empty())
        return {};
    const auto *ok = result.remotes.front().result.as<RemoteResultValue_Ok>();
    EXPECT_TRUE(ok) << errorOf(result).toStdString();
    // A success may carry no outcome; it then reads as a default MergeOutcome, the same as after
    // an error, but without a failed expectation.
    return ok && ok->field0 ? *ok->field0 : MergeOutcome{};
}

// A result listing no servers also gives "", so an empty string alone does not show that a server
// was reached.
QString errorOf(const SyncResult &result) {
    for (const RemoteResult &remote : result.remotes)
        if (const auto *err = remote.result.as<RemoteResultValue_Err>())
            return err->field0;
    return {};
}

// `transport`, `credentials` and `loginRequired` are read here, so a derived fixture has to set
// them before calling this.
void SyncTest::SetUp() {
    ASSERT_TRUE(server.isValid());
    if (transport == Transport::WebDav) {
        webDav = std::make_unique<LighttpdServer>();
        // Drops the trailing "@": "user:password@" becomes "user:password". With `loginRequired`
        // set, `credentials` must therefore not be empty.
        ASSERT_TRUE(
            webDav->start(server.path(), loginRequired ? credentials.chopped(1) : QString()))
            << "lighttpd with mod_webdav did not start";
    }
    // The core's own limit, grown on a slow machine: a server that answers
    // is never given up for a busy one.
    tvmcore::SyncEngine::setTimeLimit(tvmtest::scaled(std::chrono::seconds(10)));
    a = std::make_unique<Device>(QStringLiteral(R"({"computerName":"desk A"})"));
    // B has only a runtime and an empty documents folder at this point; it is not signed in.
    b = std::make_unique<Device>(QStringLiteral(R"({"computerName":"laptop B"})"));
    a->signUp(QStringLiteral("Ada"));
    a->addServer(serverUrl());
    EXPECT_EQ(errorOf(a->syncAll()), QString());
}

void SyncTest::TearDown() {
    // The devices go before the web server, so their runtimes shut down while it still answers.
    b.reset();
    a.reset();
    webDav.reset();
}

QString SyncTest::serverUrl() const {
    // Inserted at index 7, right behind the scheme, which is where an address carries its user
    // information.
    if (webDav)
        return QString(webDav->url()).insert(QStringLiteral("http://").size(), credentials);
    return QUrl::fromLocalFile(server.path()).toString();
}

void SyncTest::withSession(Device &device,
                           const std::function<void(tvmcore::AccountSession &)> &use) {
    // Signed out first, so that the runtime's session and the one opened below do not hold the
    // account at once. The inner block ends the direct session before the device signs in again.
    device.signOut();
    {
        const std::unique_ptr<tvmcore::AccountSession> session = tvmcore::AccountSession::signIn(
            tvmcore::AccountStore(device.application->root()), device.address, kPassword);
        // On failure this returns at once, with the device still signed out.
        ASSERT_TRUE(session);
        use(*session);
    }
    device.signIn(device.address);
}

QByteArray everythingUnder(const QString &path) {
    QByteArray all;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

QStringList SyncTest::serverFiles() const {
    QStringList files;
    QDirIterator it(server.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // The extra 1 drops the slash: below "/tmp/s", the file "/tmp/s/acc/x" is listed as "acc/x".
    while (it.hasNext())
        files << it.next().mid(server.path().size() + 1);
    // Directory order is not fixed; sorting lets two listings be compared.
    files.sort();
    return files;
}

QByteArray SyncTest::hashOnServer(const QString &deviceId, uint64_t sequence,
                                  const QByteArray &publicKey,
                                  const tvmcore::AccountKeyring &keys) const {
    using tvmcore::SyncRecord;
    QFile file(server.filePath(tvmcore::RemoteLayout::record(a->address, deviceId, sequence)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const SyncRecord::Place place{
        .address = a->address, .deviceId = deviceId, .sequence = sequence};
    // The same place serves to open the record and to hash it, so the result is tied to address,
    // device and sequence as well as to the content.
    return SyncRecord::hashOf(place,
                              SyncRecord::open(file.readAll(), keys, publicKey, place).identity());
}

void SyncTest::copyA(Device &into) {
    a->signOut();
    // Has to precede accountDirectory(), which derives the target from it.
    into.address = a->address;
    copyTree(a->accountDirectory(), into.accountDirectory());
    a->signIn(a->address);
    into.signIn(a->address);
}

void SyncTest::makeB() {
    join(*b);
}

void SyncTest::join(Device &joining) {
    using namespace tvmcore;
    // A stays signed out until the end: its files are copied first, and its database is opened
    // directly later.
    a->signOut();
    const QString from = a->accountDirectory();
    joining.address = a->address;
    const QString to = joining.accountDirectory();
    copyTree(from, to);

    // B is A's account brought to a device of its own and introduced by A,
    // as a pairing does: a device identity of its own whose log starts with
    // its introduction, countersigned with A's key; A's log stays A's (what
    // A wrote counts as applied on B).
    const AccountStore store(joining.application->root());
    TrustedDevice device;
    {
        std::unique_ptr<AccountSession> session =
            AccountSession::signIn(store, a->address, kPassword);
        ASSERT_TRUE(session);
        const auto db = session->database();
        const auto keys = session->keyring();
        // The copy still carries A's device id and key, so both are read from it as the
        // introducer's before the key is replaced below.
        const QString introducer = session->accountData().deviceId;
        const SigningKey introducerKey =
            IdentityKeys::load(*db, *keys, QLatin1String(IdentityKeys::kDevice));
        const SigningKey deviceKey = SigningKey::generate();
        device = DeviceRecords::describe(deviceKey.publicKey(),
                                         joining.application->deviceDescription());
        SyncState state(*db, *keys);
        AccountDatabase::Transaction transaction(*db);
        // The copied log is still A's at this point, so its last sequence tells how much of A's
        // log the copy already contains. If A wrote 7 records, B starts with 7 applied and needs
        // only those from 8 on.
        state.setApplied(introducer, state.lastSequence());
        SqlStatement(db->handle(), "DELETE FROM identity_keys WHERE name = ?1")
            .bind(1, QLatin1String(IdentityKeys::kDevice))
            .run();
        IdentityKeys::store(*db, *keys, session->identityFolder().id,
                            QLatin1String(IdentityKeys::kDevice), deviceKey);
        DeviceRecords::insert(*db, *keys, device);
        // What is queued in the copy was written under A's identity; B must not send it as part of
        // its own log.
        SqlStatement(db->handle(), "DELETE FROM sync_outbox").run();
        for (const SyncState::Server &known : state.servers())
            state.setPushed(known.id, 0);
        if (state.isLogging()) {
            SyncRecord record;
            record.kind = SyncRecord::Kind::DeviceIntroduced;
            record.device = device;
            record.publicId = introducer;
            // Two keys take part: A's signs the endorsement of the new device, while the new
            // device's own key seals the record.
            record.endorsement = SyncRecord::endorse(introducerKey, a->address, device);
            record.clock = state.tick();
            // The first place in B's own log; the sequence given to know() below has to agree with
            // it.
            const SyncRecord::Place place{
                .address = a->address, .deviceId = device.publicId, .sequence = 1};
            state.append(record.seal(*keys, deviceKey, place));
            state.know(device.publicId, 1, QStringLiteral("account"));
        }
        transaction.commit();
    }
    // A's own record of B, with B's keys, as the device that pairs writes it.
    {
        std::unique_ptr<AccountSession> session =
            AccountSession::signIn(AccountStore(a->application->root()), a->address, kPassword);
        ASSERT_TRUE(session);
        const auto db = session->database();
        const auto keys = session->keyring();
        AccountDatabase::Transaction transaction(*db);
        // The same TrustedDevice that went into B's database, so both sides hold one description
        // and one public key.
        DeviceRecords::insert(*db, *keys, device);
        // Written after the copy was taken, so this entry lies beyond what B has marked as applied
        // and reaches B through a sync.
        SyncJournal(*session, *db, *keys).deviceTrusted(device);
        transaction.commit();
    }
    a->signIn(a->address);
    joining.signIn(a->address);
}

} // namespace synctest
