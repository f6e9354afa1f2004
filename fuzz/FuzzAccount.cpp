#include "FuzzAccount.h"

#include "account/DeviceRecords.h"
#include "account/SealedField.h"
#include "crypto/SecureBuffer.h"
#include "ffi/codec/WireWriter.h"

#include <sodium.h>

#include <cstdlib>

namespace tvm::fuzz {
namespace {

using tvmcore::AccountKeyring;
using tvmcore::KeyScope;
using tvmcore::SealedField;
using tvmcore::SecureBuffer;
using tvmcore::SigningKey;
using tvmcore::SyncRecord;

constexpr SealedField kAccountRecord{"sync", "record", KeyScope::Account, "address", "place"};
constexpr SealedField kFolderRecord{"sync", "record", KeyScope::Folder, "folder", "place"};

SecureBuffer filled(size_t size, unsigned char value) {
    SecureBuffer bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes.data()[i] = value;
    return bytes;
}

QString placeText(const SyncRecord::Place &place) {
    return place.address + QLatin1Char('/') + place.deviceId + QLatin1Char('/') +
           SyncRecord::sequenceName(place.sequence);
}

FuzzAccount make() {
    if (sodium_init() < 0)
        abort();
    FuzzAccount account;
    account.keys = std::make_unique<AccountKeyring>(filled(32, 0x11), Cipher::xChaCha20Poly1305);
    account.folder = QUuid(QStringLiteral("{5d0c6a52-7f1e-4c43-9a55-1c2b3d4e5f60}"));
    account.keys->addFolderKey(account.folder, Cipher::xChaCha20Poly1305, filled(32, 0x22));
    const SecureBuffer seed = filled(crypto_sign_SEEDBYTES, 0x33);
    SecureBuffer secret(crypto_sign_SECRETKEYBYTES);
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_seed_keypair(publicKey, secret.data(), seed.data());
    account.device = SigningKey::fromSecretKey(std::move(secret));
    account.place = SyncRecord::Place{
        .address = QStringLiteral("0x8e5b2c1d0f3a4b6c7d8e9f0a1b2c3d4e5f607182"),
        .deviceId = tvmcore::DeviceRecords::publicIdOf(account.device.publicKey()),
        .sequence = 1};
    return account;
}

// A record sealed here must open as the record SyncRecord::seal makes of
// the same change; otherwise the binding moved and the deep inputs of the
// targets would all be refused before the decoder.
void checkBinding(const FuzzAccount &account) {
    SyncRecord change;
    change.kind = SyncRecord::Kind::AccountName;
    change.clock = 7;
    change.name = QStringLiteral("binding");
    WireWriter plain;
    plain.writeU64(change.clock);
    plain.writeU8(uint8_t(change.kind));
    plain.writeBytes(QByteArray()); // nothing before the first record of a log
    plain.writeText(change.name);
    const QByteArray ours = account.recordOf(false, {}, plain.bytes());
    const QByteArray theirs = change.seal(*account.keys, account.device, account.place);
    for (const QByteArray &bytes : {ours, theirs}) {
        const SyncRecord opened =
            SyncRecord::open(bytes, *account.keys, account.device.publicKey(), account.place);
        if (opened.kind != change.kind || opened.name != change.name || opened.clock != change.clock)
            abort();
    }
}

tvmcore::PairingChannel::KeyPair exchangeKeys(unsigned char fill) {
    const SecureBuffer seed = filled(crypto_kx_SEEDBYTES, fill);
    tvmcore::PairingChannel::KeyPair pair{.publicKey = QByteArray(crypto_kx_PUBLICKEYBYTES, '\0'),
                                          .secretKey = SecureBuffer(crypto_kx_SECRETKEYBYTES)};
    crypto_kx_seed_keypair(reinterpret_cast<unsigned char *>(pair.publicKey.data()),
                           pair.secretKey.data(), seed.data());
    return pair;
}

} // namespace

const FuzzPairing &FuzzPairing::get() {
    static const FuzzPairing pairing = [] {
        if (sodium_init() < 0)
            abort();
        FuzzPairing made{.pairingId = QUuid(QStringLiteral("{0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0}")),
                         .openerKeys = exchangeKeys(0x44),
                         .joinerKeys = exchangeKeys(0x55),
                         .opener = std::nullopt,
                         .joiner = std::nullopt};
        made.opener = tvmcore::PairingChannel::open(made.openerKeys, made.joinerKeys.publicKey,
                                                    true, made.pairingId);
        made.joiner = tvmcore::PairingChannel::open(made.joinerKeys, made.openerKeys.publicKey,
                                                    false, made.pairingId);
        if (!made.opener || !made.joiner)
            abort();
        return made;
    }();
    return pairing;
}

const FuzzAccount &FuzzAccount::get() {
    static const FuzzAccount account = [] {
        FuzzAccount made = make();
        checkBinding(made);
        return made;
    }();
    return account;
}

QByteArray FuzzAccount::recordOf(bool folderScoped, const QUuid &folderId,
                                 QByteArrayView payload) const {
    QByteArray bytes("TVMS", 4);
    bytes.append(char(SyncRecord::kFormatVersion));
    bytes.append(char(folderScoped ? 1 : 0));
    bytes.append(folderId.isNull() ? QByteArray(16, '\0') : folderId.toRfc4122());
    const QString where = placeText(place);
    bytes.append(folderScoped ? keys->seal(kFolderRecord, AccountKeyring::idText(folderId), where,
                                           payload)
                              : keys->seal(kAccountRecord, place.address, where, payload));
    QByteArray message = QByteArrayLiteral("tvm-sync-record\n");
    message.append(where.toUtf8());
    message.append('\n');
    message.append(bytes);
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char *>(message.data()),
                         size_t(message.size()), device.secretKey().data());
    bytes.append(reinterpret_cast<const char *>(signature), crypto_sign_BYTES);
    return bytes;
}

} // namespace tvm::fuzz
