// The call facades against the scripted core library: the argument bytes
// each facade writes, the replies it reads back, and its refusal to send
// anything before the bridge is initialised.
#include "BridgeTestSupport.h"
#include "FacadeTestSupport.h"
#include "ScriptedCore.h"

#include "ffi/CoreLib.h"
#include "ffi/CoreLibStateError.h"
#include "ffi/CoreLibUncaught.h"
#include "ffi/api/application/ApplicationApi.h"
#include "ffi/api/application/ApplicationImpl.h"
#include "ffi/api/device/DeviceApi.h"
#include "ffi/api/keyring/KeyringApi.h"
#include "ffi/api/mime/MimeApi.h"
#include "ffi/api/pairing/PairingAcceptImpl.h"
#include "ffi/api/passwd/PasswdApi.h"
#include "ffi/api/preferences/PreferencesManager.h"
#include "ffi/api/qr_code/QrCode.h"
#include "ffi/api/software_upgrade/SoftwareUpgradeApi.h"
#include "ffi/api/totp/TotpApi.h"
#include "ffi/api/user/AccountUserImpl.h"
#include "ffi/api/user/UserApi.h"

#include <QTest>

#include <functional>
#include <stdexcept>

#include "TestEntries.h"

namespace tst_facade_calls {

using namespace bridgetest;
using namespace facadetest;

namespace {

// Makes one call through a facade; answers the port of the stream it opened
// (0 for a call without one).
using Run = std::function<int64_t()>;

// These three stand in for object addresses. Nearly all their bytes differ, so a reversed byte
// order or the wrong receiver shows up in the comparison: le64(kUser) gives 88 77 66 55 44 33 22
// 11.
constexpr uint64_t kUser = 0x1122334455667788;
constexpr uint64_t kApplication = 0x0A0B0C0D0E0F1011;
constexpr uint64_t kPairing = 0x7F6E5D4C3B2A1908;

// The two ids hold the same sixteen bytes in opposite order, so a facade that swaps folder id and
// secret id writes visibly different bytes. On the wire uuid() puts a four-byte length of 16
// before them.
const QUuid kFolderId(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));
const QUuid kSecretId(QStringLiteral("{ffeeddcc-bbaa-9988-7766-554433221100}"));

const Summary kFolder{.header = 7,
                      .id = kFolderId,
                      .name = QStringLiteral("Logins"),
                      .cipher = Cipher::aesGcm256,
                      .kdf = KeyDerivation::argon2Id,
                      .flags = 1};
// Differs from kFolder in id, name, cipher, kdf and flags, so the rows that take two folders or an
// archive folder notice when the wrong one is written. It reuses kSecretId as its own id; nothing
// here needs folder ids and secret ids to be disjoint.
const Summary kArchive{.header = 7,
                       .id = kSecretId,
                       .name = QStringLiteral("Archive"),
                       .cipher = Cipher::xChaCha20Poly1305,
                       .kdf = KeyDerivation::balloonHash,
                       .flags = 4};
// Sets an explicit value for every field named here, so that a codec call given some other
// SecretMeta would hardly match the expected bytes by chance.
const SecretMeta kMeta{.kind = SecretType::note,
                       .flags = 1,
                       .label = QStringLiteral("Note"),
                       .lastUpdated = QStringLiteral("2024-01-02T03:04:05Z"),
                       .tags = {QStringLiteral("a")},
                       .favorite = true};
const Secret kSecret = Secret_Note{.text = QStringLiteral("hello")};
// A record with two text fields. Several rows spell it out as text(name) + text(url) instead of
// calling value(), which shows that the fields follow each other without a frame of their own.
const Origin kOrigin{.name = QStringLiteral("Home"), .url = QStringLiteral("https://sync.test")};

// A successful reply (status 0) as the factories expect it: the 64-bit address first, then the
// 32-bit size hint. The 64 written here is what factoriesDecodeTheirHandles later reads from
// sizeHint().
QByteArray handleReply(uint64_t pointer) {
    return reply(0, [&](WireWriter &w) {
        w.writeU64(pointer);
        w.writeI32(64);
    });
}

// Encodes the result with the same codec that the facade decodes with, so a test built on it shows
// that the facade picks the right type, not that the byte layout is right.
template <typename T> QByteArray valueReply(const T &v) {
    return reply(0, [&](WireWriter &w) { tvm::wire::write(w, v); });
}

// Answers a default Dispatch when nothing was sent, because last() must not be called on an empty
// list. A facade that sends nothing then fails in the comparisons of argumentBytes instead of
// crashing the test.
ScriptedCore::Dispatch lastDispatch() {
    const auto all = ScriptedCore::instance().dispatches();
    return all.isEmpty() ? ScriptedCore::Dispatch{} : all.last();
}

} // namespace

} // namespace tst_facade_calls

// The macro specialises a Qt template and has to stand at global scope, which is why the namespace
// is closed before it and opened again after it. Without it Run could not be a column type in
// addColumn and QFETCH.
Q_DECLARE_METATYPE(tst_facade_calls::Run)

namespace tst_facade_calls {

// Each call is known by its numeric id: queueReply sets the answer for an id, and a recorded
// dispatch reports the id it was sent with. The three receivers are created once and shared by all
// tests, while the script and the list of uncaught failures are cleared before each one. A test
// that shuts the bridge down has to bring it up again, since the others rely on the initialisation
// done at the start.
class FacadeCallsTest : public QObject {
    Q_OBJECT

private:
    // The shared pointers keep the receivers alive for the whole run. The data functions hand
    // plain pointers from them to the stored calls, so these members must not be replaced between
    // building the rows and running them.
    std::shared_ptr<AccountUser> _user;
    std::shared_ptr<ApplicationImpl> _application;
    std::shared_ptr<PairingAcceptImpl> _pairing;
    // Filled by the handler set in initTestCase and cleared in init(), so a test sees the failures
    // that were reported since it began.
    QList<Failure> _uncaught;

    static QByteArray user() { return le64(kUser); }
    static QByteArray application() { return le64(kApplication); }
    static QByteArray pairing() { return le64(kPairing); }

    // For a call without a stream, beforeSink holds the complete argument bytes and afterSink is
    // ignored by argumentBytes. For a stream call the two are the parts on either side of the sink
    // text, whose port number is not known until the call runs.
    void row(const char *name, int32_t callId, Run run, const QByteArray &beforeSink,
             const QByteArray &afterSink = {}) {
        QTest::newRow(name) << callId << run << beforeSink << afterSink;
    }
    // Drops whatever the facade returns, including a future, since these rows look at what was
    // sent. The 0 tells argumentBytes that no sink belongs in the expected bytes.
    template <typename F> static Run call(F f) {
        return [f] {
            f();
            return int64_t(0);
        };
    }
    // Reads the port and lets the stream object go at once. That is enough here, because the
    // dispatch has been recorded by the time the stream is returned.
    template <typename F> static Run stream(F f) {
        return [f] { return f().port(); };
    }

private Q_SLOTS:
    // The order matters: the library directory is put in the environment before the scripted core
    // and CoreLib::init are used, the bridge must be ready before a facade may be called, and the
    // factory replies must be queued before the factories run.
    void initTestCase() {
        qputenv("CORELIB_NATIVE_LIB_DIR", ScriptedCore::directory().toLocal8Bit());
        ScriptedCore &core = ScriptedCore::instance();
        core.reset();
        auto ready = settle(CoreLib::init());
        QTRY_VERIFY(ready->done);
        QVERIFY(!ready->error);

        // Calls 99, 5 and 18 are synchronous, so their replies have to be waiting when create() is
        // called; there is no later moment at which a reply could be delivered.
        core.queueReply(99, handleReply(kUser));
        core.queueReply(5, handleReply(kApplication));
        core.queueReply(18, handleReply(kPairing));
        _user = AccountUserImpl::create();
        _application = ApplicationImpl::create(QStringLiteral("/docs"));
        _pairing = PairingAcceptImpl::create();
        // Failures are stored in described form, as kind and message, so that tests can compare
        // them without rethrowing. The handler captures this and therefore must not outlive the
        // test object.
        CoreLibUncaught::setHandler(
            [this](std::exception_ptr error) { _uncaught << describe(error); });
    }

    // Removes the handler because it refers to this object, which is about to go away.
    void cleanupTestCase() { CoreLibUncaught::setHandler({}); }

    // Qt Test runs this before every test function and before every data row, so dispatches,
    // counters and queued replies of one row do not reach the next. The receivers and the
    // initialised bridge are left as they are.
    void init() {
        ScriptedCore::instance().reset();
        _uncaught.clear();
    }

    // Checks the receivers made in initTestCase against the handle replies queued there. Each
    // factory got a different address, so mixed-up replies would be noticed as well.
    void factoriesDecodeTheirHandles() {
        // The member is typed as the interface, while the handle's details belong to the
        // implementation class. The cast gives null for another type, hence the check before the
        // pointer is used.
        const auto *user = dynamic_cast<const AccountUserImpl *>(_user.get());
        QVERIFY(user);
        QCOMPARE(user->typeName(), QStringLiteral("AccountUser"));
        QCOMPARE(user->address(), kUser);
        QCOMPARE(user->sizeHint(), 64);
        QCOMPARE(_application->typeName(), QStringLiteral("Application"));
        QCOMPARE(_application->address(), kApplication);
        QCOMPARE(_pairing->typeName(), QStringLiteral("PairingAccept"));
        QCOMPARE(_pairing->address(), kPairing);
    }

    // Builds one row per call, with the expected bytes put together by hand from the helpers. Text
    // is a four-byte little-endian length and then UTF-8, a list starts with its count, an
    // optional with a byte 0 or 1, and an enum or union with a four-byte index.
    void argumentBytes_data() {
        QTest::addColumn<int32_t>("callId");
        QTest::addColumn<Run>("run");
        QTest::addColumn<QByteArray>("beforeSink");
        QTest::addColumn<QByteArray>("afterSink");
        // Pointers, copied into the rows' calls.
        ScriptedCore *core = &ScriptedCore::instance();
        // The rows run after this function has returned, so their lambdas must capture by value. A
        // reference to one of these locals would dangle by then; the plain pointers stay valid
        // because the members own the objects.
        AccountUser *u = _user.get();
        ApplicationImpl *app = _application.get();
        PairingAcceptImpl *pair = _pairing.get();
        const QString build = QStringLiteral("42");

        // Application-level calls.
        row("1 bootup: handle, description, absent reserved value", 1,
            call([=] { app->bootup(QStringLiteral("{}")); }),
            application() + text(QStringLiteral("{}")) + absent());
        // The call waits for its result, so a decodable reply has to be queued first. A count of 0
        // is the shortest one: an empty list of log lines.
        row("2 currentLogTail: handle, absent limit", 2, call([=] {
                core->queueReply(2, reply(0, [](WireWriter &w) { w.writeI32(0); }));
                app->currentLogTail();
            }),
            application() + absent());
        // The accented letter takes two bytes in UTF-8, so the length prefix is 8 although the
        // path has 7 characters. A prefix that counted characters would fail here.
        row("5 Application: the documents path", 5, call([=] {
                core->queueReply(5, handleReply(kApplication));
                ApplicationImpl::create(QStringLiteral("/home/é"));
            }),
            text(QStringLiteral("/home/é")));
        // Neither arguments nor a receiver: the expected bytes are empty. The handle reply is
        // still needed, because create() decodes one before it returns.
        row("18 PairingAccept: nothing", 18, call([=] {
                core->queueReply(18, handleReply(kPairing));
                PairingAcceptImpl::create();
            }),
            {});
        // The union is written as its index and then its content: PairUrl_ShareUrl is 0 here, and
        // PairUrl_ServerOriginUrl is 1 in the row for call 121.
        row("19 startPairingAccept: handle, sink, url", 19, stream([=] {
                return pair->startPairingAccept(PairUrl_ShareUrl{QStringLiteral("tvm://p")});
            }),
            pairing(), le32(0) + text(QStringLiteral("tvm://p")));
        row("20 stopPairingAccept: handle", 20, call([=] { pair->stopPairingAccept(); }),
            pairing());
        row("9 logInfo", 9, call([] { tvm::application::logInfo(QStringLiteral("app link: x")); }),
            text(QStringLiteral("app link: x")));
        row("11 logWarn", 11, call([] { tvm::application::logWarn(QStringLiteral("w")); }),
            text(QStringLiteral("w")));
        // The reply only lets the synchronous call finish. Its value is checked in
        // resultsAreDecoded, not in this table.
        row("12 validatePairUrl", 12, call([=] {
                core->queueReply(12, reply(0, [](WireWriter &w) { w.writeBool(true); }));
                tvm::device::validatePairUrl(QStringLiteral("u"));
            }),
            text(QStringLiteral("u")));
        row("16 updateKeyringPasswordIfExists: address, password", 16, call([] {
                tvm::keyring::updateKeyringPasswordIfExists(QStringLiteral("0xabc"),
                                                            QStringLiteral("pw"));
            }),
            text(QStringLiteral("0xabc")) + text(QStringLiteral("pw")));
        row("17 guessMime", 17, call([=] {
                core->queueReply(17, valueReply(QStringLiteral("text/plain")));
                tvm::mime::guessMime(QStringLiteral("/a.txt"));
            }),
            text(QStringLiteral("/a.txt")));
        // The length travels as a single byte, not as a 32-bit number, so the whole message is the
        // one byte 06.
        row("21 generatePassword: one byte", 21, call([] { tvm::passwd::generatePassword(6); }),
            bytes({6}));
        row("22 generatePasswordList", 22,
            call([] { tvm::passwd::generatePasswordList(PasswordGenerator{}); }),
            value(PasswordGenerator{}));
        // The inputs are a list, so their count comes first: le32(1), then the one text with its
        // own length.
        row("23 measureEntropy: password, inputs", 23,
            call([] { tvm::passwd::measureEntropy(QStringLiteral("pw"), {QStringLiteral("me")}); }),
            text(QStringLiteral("pw")) + le32(1) + text(QStringLiteral("me")));
        // The server is optional. Given, it is a byte 1 and then the text; the next row passes
        // nullopt and expects the single byte 0 with nothing after it.
        row("24 passwordHashExists: hash, then server", 24, call([] {
                tvm::passwd::passwordHashExists(QStringLiteral("5BAA6"),
                                                QStringLiteral("https://b.test"));
            }),
            text(QStringLiteral("5BAA6")) + present() + text(QStringLiteral("https://b.test")));
        row("24 passwordHashExists: default server", 24,
            call([] { tvm::passwd::passwordHashExists(QStringLiteral("5BAA6"), std::nullopt); }),
            text(QStringLiteral("5BAA6")) + absent());
        const QByteArray addressKey = text(QStringLiteral("0xabc")) + text(QStringLiteral("k"));
        row("25 clearPreferences: address", 25,
            call([] { PreferencesManager::clearPreferences(QStringLiteral("0xabc")); }),
            text(QStringLiteral("0xabc")));
        row("26 getBool: address, key", 26,
            call([] { PreferencesManager::getBool(QStringLiteral("0xabc"), QStringLiteral("k")); }),
            addressKey);
        row("27 getNumber: address, key", 27, call([] {
                PreferencesManager::getNumber(QStringLiteral("0xabc"), QStringLiteral("k"));
            }),
            addressKey);
        row("28 getString: address, key", 28, call([] {
                PreferencesManager::getString(QStringLiteral("0xabc"), QStringLiteral("k"));
            }),
            addressKey);
        row("29 getStringList: address, key", 29, call([] {
                PreferencesManager::getStringList(QStringLiteral("0xabc"), QStringLiteral("k"));
            }),
            addressKey);
        // The preference is a union too: Preference_Number has index 1 and is followed by the
        // number, written by the codec as a double.
        row("30 insertPreference: address, key, value", 30, call([] {
                PreferencesManager::insertPreference(QStringLiteral("0xabc"), QStringLiteral("k"),
                                                     Preference_Number{2.5});
            }),
            addressKey + le32(1) + value(2.5));
        row("31 removePreference: address, key", 31, call([] {
                PreferencesManager::removePreference(QStringLiteral("0xabc"), QStringLiteral("k"));
            }),
            addressKey);
        row("32 getQrImage", 32, call([] { QrCode::getQrImage(QStringLiteral("otpauth://x")); }),
            text(QStringLiteral("otpauth://x")));
        row("36 restartWindows: nothing", 36, call([] { tvm::software_upgrade::restartWindows(); }),
            {});
        // The caller passes build and channel; the facade adds the platform itself. The expected
        // bytes take it from the same function, so this row holds on any system and
        // theRunningPlatformIsNamed checks the name.
        row("37 updateCheck: build, channel, the running platform", 37,
            call([=] { tvm::software_upgrade::updateCheck(build, QStringLiteral("beta")); }),
            text(build) + text(QStringLiteral("beta")) +
                text(tvm::software_upgrade::currentPlatform()));
        row("38 verifySignature: path, then download URL", 38, call([] {
                tvm::software_upgrade::verifySignature(QStringLiteral("/tmp/i"),
                                                       QStringLiteral("https://d.test/i"));
            }),
            text(QStringLiteral("/tmp/i")) + text(QStringLiteral("https://d.test/i")));
        row("39 getTotpSecretByUri", 39,
            call([] { tvm::totp::getTotpSecretByUri(QStringLiteral("otpauth://totp/a")); }),
            text(QStringLiteral("otpauth://totp/a")));
        row("40 getTotpState", 40,
            call([] { tvm::totp::getTotpState(QStringLiteral("otpauth://totp/a")); }),
            text(QStringLiteral("otpauth://totp/a")));
        // The spaces at both ends must arrive unchanged: the facade may not trim the text, since
        // the core library is to judge exactly what was typed.
        row("135 validateWebUrl: the text as typed", 135, call([=] {
                core->queueReply(135, reply(0, [](WireWriter &w) { w.writeBool(false); }));
                tvm::user::validateWebUrl(QStringLiteral(" https://a "));
            }),
            text(QStringLiteral(" https://a ")));

        // Signing in and the account.
        row("52 changeCipher: kdf absent after the cipher", 52,
            call([=] { u->changeCipher(QStringLiteral("pw"), Cipher::aesGcm256, std::nullopt); }),
            user() + text(QStringLiteral("pw")) + le32(1) + absent());
        // The cipher is its enum index, 2 for x25519. The optional kdf adds its presence byte
        // before its own index, so balloonHash becomes 01 and then 01 00 00 00.
        row("52 changeCipher: kdf present", 52, call([=] {
                u->changeCipher(QStringLiteral("pw"), Cipher::x25519, KeyDerivation::balloonHash);
            }),
            user() + text(QStringLiteral("pw")) + le32(2) + present() + le32(1));
        row("83 listAccounts: nothing", 83, call([] { AccountUserImpl::listAccounts(); }), {});
        row("99 AccountUser: nothing", 99, call([=] {
                core->queueReply(99, handleReply(kUser));
                AccountUserImpl::create();
            }),
            {});
        row("116 signIn: address, then password", 116,
            call([=] { u->signIn(QStringLiteral("0xabc"), QStringLiteral("pw")); }),
            user() + text(QStringLiteral("0xabc")) + text(QStringLiteral("pw")));
        // Four neighbouring arguments have the same type, so the compiler cannot notice two of
        // them trading places. The different letters make such a swap visible in the bytes.
        row("118 signUp: name, password, flag, four folder names", 118, call([=] {
                u->signUp(QStringLiteral("Me"), QStringLiteral("pw"), true, QStringLiteral("D"),
                          QStringLiteral("A"), QStringLiteral("T"), QStringLiteral("C"));
            }),
            user() + text(QStringLiteral("Me")) + text(QStringLiteral("pw")) + bytes({1}) +
                text(QStringLiteral("D")) + text(QStringLiteral("A")) + text(QStringLiteral("T")) +
                text(QStringLiteral("C")));

        // Folders.
        row("100 openDetachedView: folder, then commit", 100,
            call([=] { u->openDetachedView(kFolder, QStringLiteral("c0ffee")); }),
            user() + value(kFolder) + text(QStringLiteral("c0ffee")));
        // A static function without a receiver, so the message begins directly with the path and
        // has no address in front.
        row("105 readVaultSummary: no handle", 105,
            call([] { AccountUserImpl::readVaultSummary(QStringLiteral("/f.vault")); }),
            text(QStringLiteral("/f.vault")));
        row("106 recoverRemoteFolder: server, then folder id", 106,
            call([=] { u->recoverRemoteFolder(kOrigin, kFolderId); }),
            user() + text(kOrigin.name) + text(kOrigin.url) + uuid(kFolderId));
        row("109 renameFolder: folder, then name", 109,
            call([=] { u->renameFolder(kFolder, QStringLiteral("New")); }),
            user() + value(kFolder) + text(QStringLiteral("New")));

        // Secrets, documents and files.
        row("57 createSecret: handle, sink, folder, meta, secret", 57,
            stream([=] { return u->createSecret(kFolder, kMeta, kSecret); }), user(),
            value(kFolder) + value(kMeta) + value(kSecret));
        row("63 documentExistsInFolder: secret id omitted", 63,
            call([=] { u->documentExistsInFolder(kFolderId, QStringLiteral("Name")); }),
            user() + uuid(kFolderId) + text(QStringLiteral("Name")) + absent());
        // An empty name is still a text and is written as a length of 0. It is not the same as an
        // absent value, which would be one byte instead of four.
        row("63 documentExistsInFolder: secret id last", 63,
            call([=] { u->documentExistsInFolder(kFolderId, QString(), kSecretId); }),
            user() + uuid(kFolderId) + text(QString()) + present() + uuid(kSecretId));
        row("64 downloadFile: folder id, secret id, file name", 64,
            call([=] { u->downloadFile(kFolderId, kSecretId, QStringLiteral("ab12")); }),
            user() + uuid(kFolderId) + uuid(kSecretId) + text(QStringLiteral("ab12")));
        row("72 fileLocation: folder id, secret id, file name", 72,
            call([=] { u->fileLocation(kFolderId, kSecretId, QStringLiteral("ab12")); }),
            user() + uuid(kFolderId) + uuid(kSecretId) + text(QStringLiteral("ab12")));
        // Views are sent as a list even when there is one, so a count of 1 stands before it. The
        // left-out filter still takes its byte 0; no argument is skipped on the wire.
        row("91 loadDocuments: archive filter omitted", 91,
            call([=] { u->loadDocuments({DocumentView_Favorites{}}); }),
            user() + le32(1) + value(DocumentView{DocumentView_Favorites{}}) + absent());
        // Source and target are both folder summaries. Using kFolder for one and kArchive for the
        // other makes a swap of the two fail.
        row("98 moveSecret: sink, from, to, secret", 98,
            stream([=] { return u->moveSecret(kFolder, kArchive, kSecretId); }), user(),
            value(kFolder) + value(kArchive) + uuid(kSecretId));
        row("104 readSecret: folder, then secret id", 104,
            call([=] { u->readSecret(kFolder, kSecretId); }),
            user() + value(kFolder) + uuid(kSecretId));
        row("131 unarchiveSecret: sink, folder, secret, meta", 131,
            stream([=] { return u->unarchiveSecret(kArchive, kSecretId, kMeta); }), user(),
            value(kArchive) + uuid(kSecretId) + value(kMeta));
        // The secret is an optional parameter here, unlike in createSecret, so it has a presence
        // byte before it. The missing destination closes the message with a byte 0.
        row("132 updateSecret: sink, folder, id, meta, secret, no destination", 132, stream([=] {
                return u->updateSecret(kFolder, kSecretId, kMeta, kSecret, std::nullopt);
            }),
            user(),
            value(kFolder) + uuid(kSecretId) + value(kMeta) + present() + value(kSecret) +
                absent());

        // Import, export and backup.
        row("68 exportAuthenticatorFolder: path, flag true", 68,
            call([=] { u->exportAuthenticatorFolder(QStringLiteral("/x.zip")); }),
            user() + text(QStringLiteral("/x.zip")) + bytes({1}));
        row("69 exportFolder: path, folder, password, flag", 69, call([=] {
                u->exportFolder(QStringLiteral("/f"), kFolder, QStringLiteral("pw"), false);
            }),
            user() + text(QStringLiteral("/f")) + value(kFolder) + text(QStringLiteral("pw")) +
                bytes({0}));
        row("71 exportVcardFile: path, folder, secret", 71,
            call([=] { u->exportVcardFile(QStringLiteral("/c.vcf"), kFolder, kSecretId); }),
            user() + text(QStringLiteral("/c.vcf")) + value(kFolder) + uuid(kSecretId));
        // One selected folder, so that the encoded options carry a real summary and not just an
        // empty list.
        const RestoreOptions options{.selectedFolders = {kFolder}};
        row("75 importBackupArchive: no handle, path, options", 75,
            call([=] { AccountUserImpl::importBackupArchive(QStringLiteral("/b.zip"), options); }),
            text(QStringLiteral("/b.zip")) + value(options));
        row("77 importFolder: path, password, then overwrite", 77,
            call([=] { u->importFolder(QStringLiteral("/f"), QStringLiteral("pw"), true); }),
            user() + text(QStringLiteral("/f")) + text(QStringLiteral("pw")) + bytes({1}));
        row("80 importVcardFile: sink, path, folder", 80,
            stream([=] { return u->importVcardFile(QStringLiteral("/c.vcf"), kFolder); }), user(),
            text(QStringLiteral("/c.vcf")) + value(kFolder));
        // The byte array goes out raw behind its length of 4. The explicit size in the constructor
        // states how many bytes are meant rather than relying on a terminator.
        row("110 restoreArchiveInventory: the archive's bytes", 110,
            call([] { AccountUserImpl::restoreArchiveInventory(QByteArray("PK\x03\x04", 4)); }),
            le32(4) + QByteArray("PK\x03\x04", 4));
        // Both passwords are texts, so their different contents guard the order. The last one is
        // optional and becomes 01, then 03 00 00 00, then the three letters.
        row("111 restoreBackupArchive: path, options, password, the archive's password last", 111,
            call([=] {
                u->restoreBackupArchive(QStringLiteral("/b.zip"), options, QStringLiteral("pw"),
                                        QStringLiteral("old"));
            }),
            user() + text(QStringLiteral("/b.zip")) + value(options) + text(QStringLiteral("pw")) +
                value(std::optional<QString>(QStringLiteral("old"))));

        // Transfers and system messages.
        row("50 cancelTransfer: the request id", 50, call([=] { u->cancelTransfer(~uint64_t(0)); }),
            user() + le64(~uint64_t(0)));
        const SysMessage message{.title = QStringLiteral("Sync failed"),
                                 .priority = 80,
                                 .level = SysMessageLevel::error};
        row("81 insertMessage: key, then message", 81,
            call([=] { u->insertMessage(QStringLiteral("urn:tvm:sync:x"), message); }),
            user() + text(QStringLiteral("urn:tvm:sync:x")) + value(message));
        // Nothing follows the sink, so afterSink keeps its empty default and the message ends with
        // the port text.
        row("122 startPollingTransfers: handle, sink", 122,
            stream([=] { return u->startPollingTransfers(); }), user());
        row("123 startSystemMessages: handle, sink", 123,
            stream([=] { return u->startSystemMessages(); }), user());

        // Sync, servers, devices and pairing.
        row("87 listen without a server: handle, sink, 0", 87,
            stream([=] { return u->listen(std::nullopt); }), user(), absent());
        row("107 removeServer: origin, then flag", 107,
            call([=] { u->removeServer(kOrigin, true); }),
            user() + text(kOrigin.name) + text(kOrigin.url) + bytes({1}));
        row("121 startPairingOffer: sink, url", 121,
            stream([=] { return u->startPairingOffer(PairUrl_ServerOriginUrl{kOrigin.url}); }),
            user(), le32(1) + text(kOrigin.url));
        // Leaving the list out asks for every server and sends one byte 0. The next row names one
        // server and sends the presence byte, the count 1 and the origin's two texts.
        row("124 statusReport: every server", 124, call([=] { u->statusReport(std::nullopt); }),
            user() + absent());
        row("124 statusReport: one server", 124,
            call([=] { u->statusReport(std::vector<Origin>{kOrigin}); }),
            user() + present() + le32(1) + text(kOrigin.name) + text(kOrigin.url));
        row("129 syncAll", 129, call([=] { u->syncAll(true); }), user() + bytes({1}));
        row("130 syncServer: url, flag true", 130,
            call([=] { u->syncServer(QStringLiteral("https://sync.test")); }),
            user() + text(QStringLiteral("https://sync.test")) + bytes({1}));

        // Reports, logs and integrity.
        row("82 invalidateSecurityReportRow: own password", 82,
            call([=] { u->invalidateSecurityReportRow(kFolderId, kSecretId, std::nullopt); }),
            user() + uuid(kFolderId) + uuid(kSecretId) + absent());
        row("82 invalidateSecurityReportRow: a custom field", 82, call([=] {
                u->invalidateSecurityReportRow(kFolderId, kSecretId, QStringLiteral("f1"));
            }),
            user() + uuid(kFolderId) + uuid(kSecretId) + present() + text(QStringLiteral("f1")));
        // The reverse flag is optional on the wire, so it takes two bytes, 01 and then the value,
        // where a plain flag as in syncAll takes one.
        row("93 loadEventLogs: folder, reverse", 93, call([=] { u->loadEventLogs(kFolder, true); }),
            user() + value(kFolder) + present() + bytes({1}));
        // The limit is a 16-bit optional: 1000 is 3 * 256 + 232, so the low byte 232 comes first
        // and 3 second. A false flag that was given is 01 00, not the single 0 of an absent one.
        row("102 readAuditLogs: limit 1000, reverse", 102,
            call([=] { u->readAuditLogs(uint16_t(1000), false); }),
            user() + present() + bytes({232, 3}) + present() + bytes({0}));
        row("113 saveSecurityReport: path, format index, flag", 113, call([=] {
                u->saveSecurityReport(QStringLiteral("/r.json"), SecurityReportFormat::json, false);
            }),
            user() + text(QStringLiteral("/r.json")) + le32(1) + bytes({0}));
        row("119 startCheckAccountIntegrity: handle, sink", 119,
            stream([=] { return u->startCheckAccountIntegrity(); }), user());
        row("120 startCheckFileIntegrity: handle, sink", 120,
            stream([=] { return u->startCheckFileIntegrity(); }), user());
        row("126 stopCheckFileIntegrity: handle", 126, call([=] { u->stopCheckFileIntegrity(); }),
            user());
    }

    // Receiver first, sink second, then the arguments in wire order.
    void argumentBytes() {
        QFETCH(int32_t, callId);
        QFETCH(Run, run);
        QFETCH(QByteArray, beforeSink);
        QFETCH(QByteArray, afterSink);

        // The call runs first because a stream's port is chosen during it. No event loop is needed
        // before reading the dispatch: the facades send within the call itself.
        const int64_t sinkPort = run();
        const ScriptedCore::Dispatch sent = lastDispatch();
        QCOMPARE(sent.callId, callId);
        // The sink is the port number as decimal text. Port 42, for example, would add 02 00 00 00
        // 34 32 between the two parts.
        const QByteArray expected =
            sinkPort ? beforeSink + text(QString::number(sinkPort)) + afterSink : beforeSink;
        // Compared as spaced hex so that a failing row prints both messages readably and the first
        // differing byte can be found.
        QCOMPARE(sent.bytes.toHex(' '), expected.toHex(' '));
        // The length is handed over separately from the bytes, so it is checked on its own.
        QCOMPARE(sent.length, int32_t(expected.size()));
        // A sync call has no reply port; the others do.
        const bool sync = callId == 2 || callId == 5 || callId == 12 || callId == 16 ||
                          callId == 17 || callId == 18 || callId == 99 || callId == 135;
        // Holds in both directions: a synchronous call must send port 0 and any other call must
        // not. A new row for a synchronous call needs its id added to the list above.
        QCOMPARE(sent.port == 0, sync);
    }

    // The row for call 37 takes its expected platform from the tested function, so the literal
    // names are compared here.
    void theRunningPlatformIsNamed() {
#if defined(Q_OS_LINUX)
        QCOMPARE(tvm::software_upgrade::currentPlatform(), QStringLiteral("linux"));
#elif defined(Q_OS_WIN)
        QCOMPARE(tvm::software_upgrade::currentPlatform(), QStringLiteral("windows"));
#endif
    }

    void resultsAreDecoded() {
        ScriptedCore &core = ScriptedCore::instance();
        const std::vector<AccountInfo> accounts{
            {.address = QStringLiteral("0xabc"), .name = QStringLiteral("Me")}};
        // The reply is queued before the call is made. The future settles through the event loop,
        // which is why QTRY_VERIFY waits for done before error and value are read.
        core.queueReply(83, valueReply(accounts));
        auto listed = settle(AccountUserImpl::listAccounts());
        QTRY_VERIFY(listed->done);
        QVERIFY(!listed->error);
        QCOMPARE(*listed->value, accounts);

        // The synchronous calls return their decoded value directly, so there is nothing to wait
        // for.
        core.queueReply(12, valueReply(true));
        QVERIFY(tvm::device::validatePairUrl(QStringLiteral("u")));
        core.queueReply(17, valueReply(QStringLiteral("image/png")));
        QCOMPARE(tvm::mime::guessMime(QStringLiteral("/a.png")), QStringLiteral("image/png"));

        const std::vector<QString> tail{QStringLiteral("{\"a\":1}"), QStringLiteral("x")};
        core.queueReply(2, valueReply(tail));
        QCOMPARE(_application->currentLogTail(), tail);

        // This result is a pair, the new folder's summary and the outcome of the sync, and both
        // halves must come back equal to what was encoded.
        const std::pair<Summary, SyncResult> created{kFolder, SyncResult{}};
        core.queueReply(56, valueReply(created));
        auto folder = settle(_user->createFolder(QStringLiteral("Logins")));
        QTRY_VERIFY(folder->done);
        QVERIFY(!folder->error);
        QCOMPARE(*folder->value, created);
    }

    void streamEventsAreDecoded() {
        CoreStream<SysMessageCount> counts = _user->startSystemMessages();
        QList<SysMessageCount> seen;
        bool ended = false;
        // The callbacks refer to seen and ended, so the subscription is declared after them and is
        // destroyed first.
        Subscription subscription = counts.listen(
            [&](const SysMessageCount &count) { seen << count; }, {}, [&] { ended = true; });
        const SysMessageCount count{.total = 3, .unread = 2, .unreadError = 1};
        ScriptedCore &core = ScriptedCore::instance();
        QVERIFY(core.post(counts.port(), valueReply(count)));
        // Status 2 without content ends the stream, where status 0 carries an event. Waiting for
        // the end also makes sure the event posted before it has had its turn.
        QVERIFY(core.post(counts.port(), reply(2)));
        QTRY_VERIFY(ended);
        QCOMPARE(seen, QList<SysMessageCount>{count});
        QVERIFY(_uncaught.isEmpty());
    }

    // The description's error decoders reach the transport: a call with one
    // fails with the core library's message, one without with the generic
    // failure that carries the raw reply.
    void errorRepliesFollowTheDescription_data() {
        QTest::addColumn<int32_t>("callId");
        QTest::addColumn<Run>("run");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        // The numbers are the raw reply: status 1, the length 2 in four little-endian bytes, then
        // 110 and 111, the letters of "no". They must stay in step with the text queued in the
        // test below.
        const QString generic = QStringLiteral("An error reply arrived for a call that has no "
                                               "error decoder: [1, 2, 0, 0, 0, 110, 111]");
        AccountUser *u = _user.get();
        // Waits for the future and raises its failure.
        const auto async = [](auto future) {
            // A failed wait or an unexpected success is thrown as an exception of its own, because
            // a QVERIFY inside the lambda would only leave the lambda. Its message differs from
            // the expected text, so the row fails in the final comparison.
            auto outcome = settle(future);
            if (!QTest::qWaitFor([&] { return outcome->done; }))
                throw std::logic_error("no reply arrived");
            if (!outcome->error)
                throw std::logic_error("the call did not fail");
            // Raising the stored failure lets asynchronous and synchronous calls end alike, so the
            // test body needs a single catch for both.
            std::rethrow_exception(outcome->error);
        };
        QTest::newRow("async with a decoder (51)") << 51 << Run([u, async] {
            async(u->changeAccountPassword(QStringLiteral("pw")));
            return int64_t(0);
        }) << "CoreLibError"
                                                   << "no";
        QTest::newRow("async without one (54)") << 54 << Run([u, async] {
            async(u->closeDetachedView());
            return int64_t(0);
        }) << "exception" << generic;
        QTest::newRow("sync with a decoder (17)") << 17 << Run([] {
            tvm::mime::guessMime(QStringLiteral("/a"));
            return int64_t(0);
        }) << "CoreLibError"
                                                  << "no";
        QTest::newRow("sync without one (135)") << 135 << Run([] {
            tvm::user::validateWebUrl(QStringLiteral("a"));
            return int64_t(0);
        }) << "exception" << generic;
    }

    void errorRepliesFollowTheDescription() {
        QFETCH(int32_t, callId);
        QFETCH(Run, run);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        // Every row gets the same error reply, so a different outcome can come only from whether
        // the call has an error decoder.
        ScriptedCore::instance().queueReply(callId, textReply(1, QStringLiteral("no")));
        try {
            run();
            QFAIL("the call did not fail");
        } catch (...) {
            const Failure failure = describe(std::current_exception());
            QCOMPARE(failure.kind, kind);
            QCOMPARE(failure.message, text);
        }
    }

    // An error reply to a stream's start call reaches nobody but the handler
    // of uncaught errors, decoded as its description says.
    void streamStartErrorsAreUncaught_data() {
        QTest::addColumn<int32_t>("callId");
        QTest::addColumn<QString>("kind");
        QTest::newRow("with a decoder (122)") << 122 << "CoreLibError";
        QTest::newRow("without one (80)") << 80 << "exception";
    }

    void streamStartErrorsAreUncaught() {
        QFETCH(int32_t, callId);
        QFETCH(QString, kind);
        ScriptedCore::instance().queueReply(callId, textReply(1, QStringLiteral("no")));
        // The call is chosen by id, and any id other than 80 starts polling; a new row needs a
        // branch of its own. The stream is gone at the end of its block, so the error arrives when
        // no one holds it any more.
        if (callId == 80) {
            auto started = _user->importVcardFile(QStringLiteral("/c.vcf"), kFolder);
        } else {
            auto started = _user->startPollingTransfers();
        }
        // The error reply is delivered through the event loop, after the start call has returned
        // normally, so the test waits for it to appear.
        QTRY_COMPARE(_uncaught.size(), 1);
        QCOMPARE(_uncaught.first().kind, kind);
    }

    // Before CoreLib::init nothing is encoded: no buffer, no reference taken
    // on the receiver, no dispatch; for every kind of call.
    void useBeforeInitSendsNothing_data() {
        // The calls are stored while the bridge is up and run after it has been reset. The
        // receiver therefore exists already, and the refusal must come from the call itself.
        QTest::addColumn<Run>("run");
        AccountUser *u = _user.get();
        QTest::newRow("async") << call([] { tvm::passwd::generatePassword(6); });
        QTest::newRow("async with a receiver") << call([u] { u->signOut(); });
        QTest::newRow("sync") << call([] { tvm::user::validateWebUrl(QStringLiteral("a")); });
        QTest::newRow("sync factory") << call([] { AccountUserImpl::create(); });
        QTest::newRow("stream") << stream([u] { return u->startSystemMessages(); });
    }

    void useBeforeInitSendsNothing() {
        QFETCH(Run, run);
        // Puts the bridge back to its state before initialisation. The scripted core was reset in
        // init(), so the counters read below start from zero.
        CoreLib::resetForTesting();
        ScriptedCore &core = ScriptedCore::instance();
        try {
            run();
            QFAIL("the call was made before the bridge was initialised");
        } catch (const CoreLibStateError &e) {
            // The message has to name the missing step, so that a developer who sees it knows what
            // to call.
            QVERIFY(QString::fromUtf8(e.what()).contains(QLatin1String("CoreLib::init()")));
        }
        QCOMPARE(core.dispatches().size(), 0);
        QCOMPARE(core.counter("buffer_new"), 0);
        // Matters for the rows with a receiver: a reference taken before the refusal would never
        // be given back, as no call goes out that could release it.
        QCOMPARE(core.counter("retain_AccountUser"), 0);

        // Brings the bridge up again for the rows and tests that follow, which expect it to be
        // ready.
        auto ready = settle(CoreLib::init());
        QTRY_VERIFY(ready->done);
        QVERIFY(!ready->error);
    }
};

TVM_TEST_GUILESS_MAIN(FacadeCallsTest)

} // namespace tst_facade_calls
#include "tst_facade_calls.moc"
