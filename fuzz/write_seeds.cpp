// Writes the seed corpora that are made rather than kept by hand, under the
// corpus folder given (one folder per target):
//   values       valid encoded values for the readers that have seeds, each
//                one selector byte followed by the value
//   sync_record  a server's header and listing, every kind of record as the
//                fixed device writes it, and their plaintexts
//   pairing      a link, the rendezvous files and both sealed messages of the
//                fixed pairing
// Files are named by content, as libFuzzer names its own finds.
#include "FuzzAccount.h"
#include "FuzzReaders.h"

#include "account/AccountAddress.h"
#include "account/AccountHeader.h"
#include "account/DeviceRecords.h"
#include "account/KeyGeneration.h"
#include "pairing/PairedAccount.h"
#include "pairing/PairingMessages.h"
#include "pairing/PairingRendezvous.h"
#include "sync/RemoteLayout.h"
#include "tools/PairingLink.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <sodium.h>

#include <cstdio>
#include <cstdlib>
#include <set>

using namespace tvmcore;
using tvm::fuzz::FuzzAccount;
using tvm::fuzz::FuzzPairing;

namespace {

void put(const QDir &root, const char *target, const QByteArray &input) {
    QDir dir(root.filePath(QString::fromLatin1(target)));
    if (!dir.mkpath(QStringLiteral(".")))
        exit(1);
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(input, QCryptographicHash::Sha1).toHex());
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size())
        exit(1);
}

QByteArray selected(uint8_t selector, QByteArrayView bytes) {
    return QByteArray(1, char(selector)) + bytes.toByteArray();
}

void writeValues(const QDir &root) {
    const auto &readers = tvm::fuzz::readers();
    for (size_t selector = 0; selector < readers.size(); ++selector)
        if (readers[selector].seeds)
            for (const QByteArray &seed : readers[selector].seeds())
                put(root, "values", selected(uint8_t(selector), seed));
}

const QUuid kSecret(QStringLiteral("{9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d}"));

std::vector<SyncRecord> everyKind(const FuzzAccount &account) {
    std::vector<SyncRecord> records;
    const auto add = [&](SyncRecord::Kind kind, auto fill) {
        SyncRecord record;
        record.kind = kind;
        record.clock = 1000 + records.size();
        fill(record);
        records.push_back(std::move(record));
    };
    static const QByteArray meta("meta of a secret");
    static const QByteArray body("body of a secret");
    add(SyncRecord::Kind::SecretPut, [&](SyncRecord &r) {
        r.folderId = account.folder;
        r.secretId = kSecret;
        r.meta = meta;
        r.body = body;
    });
    add(SyncRecord::Kind::SecretDelete, [&](SyncRecord &r) {
        r.folderId = account.folder;
        r.secretId = kSecret;
    });
    add(SyncRecord::Kind::FolderPut, [&](SyncRecord &r) {
        r.folder = Summary{1, account.folder, QStringLiteral("Main"), Cipher::xChaCha20Poly1305,
                           KeyDerivation::argon2Id, 1};
        r.folderId = account.folder;
        r.wrappedKey = QByteArray(72, '\x07');
    });
    add(SyncRecord::Kind::FolderDelete, [&](SyncRecord &r) { r.folderId = account.folder; });
    add(SyncRecord::Kind::AccountName, [&](SyncRecord &r) { r.name = QStringLiteral("Ann"); });
    add(SyncRecord::Kind::DeviceTrusted, [&](SyncRecord &r) {
        r.device = DeviceRecords::describe(account.device.publicKey(),
                                           QStringLiteral("{\"name\":\"desktop\"}"));
    });
    add(SyncRecord::Kind::DeviceRevoked, [&](SyncRecord &r) {
        r.publicId = account.place.deviceId;
        r.lastSequence = 3;
    });
    return records;
}

void writeSyncRecords(const QDir &root) {
    const FuzzAccount &account = FuzzAccount::get();
    put(root, "sync_record",
        selected(0, RemoteLayout::headerBytes(account.place.address,
                                              QString::fromLatin1(account.device.publicKey().toHex()))));
    put(root, "sync_record",
        selected(1, (SyncRecord::sequenceName(1) + QLatin1Char('\n') + account.place.deviceId +
                     QStringLiteral("\n.tmp-1\n00000000000000000\n") +
                     account.folder.toString(QUuid::WithoutBraces))
                        .toUtf8()));
    for (const SyncRecord &record : everyKind(account)) {
        const QByteArray bytes = record.seal(*account.keys, account.device, account.place);
        put(root, "sync_record", selected(2, bytes));
        const SyncRecord opened =
            SyncRecord::open(bytes, *account.keys, account.device.publicKey(), account.place);
        const uint8_t choice = uint8_t((record.isFolderScoped() ? 1 : 0) |
                                       (record.scopeFolder().isNull() ? 0 : 2));
        put(root, "sync_record", selected(3, selected(choice, opened.payload->view())));
    }
}

SigningKey accountSigningKey() {
    SecureBuffer seed(crypto_sign_SEEDBYTES);
    for (size_t i = 0; i < seed.size(); ++i)
        seed.data()[i] = 0x66;
    SecureBuffer secret(crypto_sign_SECRETKEYBYTES);
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_seed_keypair(publicKey, secret.data(), seed.data());
    return SigningKey::fromSecretKey(std::move(secret));
}

AccountHandover handover() {
    const SigningKey key = accountSigningKey();
    AccountHeader header;
    header.address = AccountAddress::fromPublicKey(key.publicKey());
    header.name = QStringLiteral("Ann");
    KeyGeneration generation;
    generation.keyId = QByteArray(int(KeyGeneration::kKeyIdBytes), '\x0a');
    generation.kdf.salt = QByteArray(16, '\x0b');
    generation.kdf.opsLimit = 3;
    generation.kdf.memLimit = 64 << 20;
    generation.wrappedKey = QByteArray(72, '\x0c');
    header.generations = {generation};
    AccountHandover handover;
    handover.header = header.serialize();
    handover.accountKey = SecureBuffer(32);
    handover.signingKey = key.secretKey().clone();
    handover.servers = {Origin{QStringLiteral("Home"), QStringLiteral("https://dav.example.org/tvm/")}};
    handover.localFolders = {AccountHandover::LocalFolder{
        .folder = Summary{1, FuzzAccount::get().folder, QStringLiteral("Local"),
                          Cipher::xChaCha20Poly1305, KeyDerivation::argon2Id, 128},
        .wrappedKey = QByteArray(72, '\x0d')}};
    // The membership history: a device revoked by another, with its record,
    // both introductions and a renewal from the first keys.
    const QByteArray kept(32, '\x0e');
    const QByteArray revoked(32, '\x0f');
    const QString keptId = DeviceRecords::publicIdOf(kept);
    const QString revokedId = DeviceRecords::publicIdOf(revoked);
    handover.devices = {DeviceRecords::describe(kept, QStringLiteral("{}"))};
    handover.revoked = {{.publicId = revokedId, .lastSequence = 2, .publicKey = revoked}};
    handover.introducer = keptId;
    handover.revocations = {{.writer = keptId, .sequence = 3, .target = revokedId, .last = 2}};
    handover.revokedDevices = {DeviceRecords::describe(revoked, QStringLiteral("{}"))};
    handover.introductions = {{.device = revokedId, .introducer = keptId, .place = 1}};
    handover.renewals = {{.keyId = generation.keyId,
                          .from = QByteArray(int(KeyGeneration::kKeyIdBytes), '\x09'),
                          .writer = keptId,
                          .sequence = 4,
                          .holders = std::set{keptId}}};
    return handover;
}

void writePairing(const QDir &root) {
    const FuzzPairing &pairing = FuzzPairing::get();
    for (const QString &server : {QStringLiteral("https://dav.example.org/tvm/"),
                                  QStringLiteral("file:///srv/tvm")}) {
        const PairingLink link{.server = server, .pairingId = pairing.pairingId,
                               .publicKey = pairing.openerKeys.publicKey};
        put(root, "pairing", selected(0, link.toText().toUtf8()));
    }
    put(root, "pairing",
        selected(1, R"({"expires": "2030-01-01T00:00:00.000Z", "format": 1})"));
    put(root, "pairing", selected(2, pairing.joinerKeys.publicKey));
    const TrustedDevice device = DeviceRecords::describe(
        FuzzAccount::get().device.publicKey(), QStringLiteral("{\"name\":\"laptop\"}"));
    const SecureBuffer deviceBytes = PairingDevice{.device = device}.encode();
    put(root, "pairing",
        selected(3, pairing.joiner->seal(PairingRendezvous::kDevice, deviceBytes.view())));
    put(root, "pairing", selected(4, deviceBytes.view()));
    const AccountHandover account = handover();
    (void)PairedAccount::addressOf(account); // a seed the accepting side takes
    put(root, "pairing", selected(5, account.encode().view()));
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    writeValues(root);
    writeSyncRecords(root);
    writePairing(root);
    return 0;
}
