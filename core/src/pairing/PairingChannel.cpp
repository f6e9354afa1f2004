#include "pairing/PairingChannel.h"

#include "crypto/Aead.h"

#include <sodium.h>

namespace tvmcore {
namespace {

constexpr Cipher kCipher = Cipher::xChaCha20Poly1305;

const unsigned char *bytesOf(const QByteArray &bytes) {
    return reinterpret_cast<const unsigned char *>(bytes.constData());
}

} // namespace

PairingChannel::KeyPair PairingChannel::generate() {
    KeyPair pair{.publicKey = QByteArray(crypto_kx_PUBLICKEYBYTES, Qt::Uninitialized),
                 .secretKey = SecureBuffer(crypto_kx_SECRETKEYBYTES)};
    crypto_kx_keypair(reinterpret_cast<unsigned char *>(pair.publicKey.data()),
                      pair.secretKey.data());
    return pair;
}

std::optional<PairingChannel> PairingChannel::open(const KeyPair &own,
                                                   const QByteArray &peerPublicKey, bool opener,
                                                   const QUuid &pairingId) {
    if (peerPublicKey.size() != crypto_kx_PUBLICKEYBYTES ||
        own.publicKey.size() != crypto_kx_PUBLICKEYBYTES ||
        own.secretKey.size() != crypto_kx_SECRETKEYBYTES || pairingId.isNull())
        return std::nullopt;
    SecureBuffer receive(crypto_kx_SESSIONKEYBYTES);
    SecureBuffer send(crypto_kx_SESSIONKEYBYTES);
    const int rc =
        opener ? crypto_kx_server_session_keys(receive.data(), send.data(), bytesOf(own.publicKey),
                                               own.secretKey.data(), bytesOf(peerPublicKey))
               : crypto_kx_client_session_keys(receive.data(), send.data(), bytesOf(own.publicKey),
                                               own.secretKey.data(), bytesOf(peerPublicKey));
    if (rc != 0)
        return std::nullopt;
    return PairingChannel(std::move(receive), std::move(send), pairingId);
}

QByteArray PairingChannel::nonce() {
    QByteArray bytes(kNonceBytes, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    return bytes;
}

QByteArray PairingChannel::commitment(const QUuid &pairingId, QByteArrayView joinerKey,
                                      QByteArrayView joinerNonce) {
    const QByteArray context = QByteArrayLiteral("tvm/pairing/commit/") + pairingId.toRfc4122();
    const QByteArray committed = joinerKey.toByteArray() + joinerNonce.toByteArray();
    QByteArray hash(kCommitmentBytes, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char *>(hash.data()), size_t(hash.size()),
                       bytesOf(committed), size_t(committed.size()), bytesOf(context),
                       size_t(context.size()));
    return hash;
}

bool PairingChannel::keeps(QByteArrayView commitment, const QUuid &pairingId,
                           QByteArrayView joinerKey, QByteArrayView joinerNonce) {
    if (commitment.size() != kCommitmentBytes || joinerKey.size() != kPublicKeyBytes ||
        joinerNonce.size() != kNonceBytes)
        return false;
    const QByteArray expected = PairingChannel::commitment(pairingId, joinerKey, joinerNonce);
    return sodium_memcmp(expected.constData(), commitment.data(), size_t(kCommitmentBytes)) == 0;
}

QString PairingChannel::code(const QUuid &pairingId, QByteArrayView openerKey,
                             QByteArrayView joinerKey, QByteArrayView openerNonce,
                             QByteArrayView joinerNonce) {
    const QByteArray context = QByteArrayLiteral("tvm/pairing/code/v2/") + pairingId.toRfc4122();
    const QByteArray exchanged = openerKey.toByteArray() + joinerKey.toByteArray() +
                                 openerNonce.toByteArray() + joinerNonce.toByteArray();
    unsigned char hash[8];
    crypto_generichash(hash, sizeof hash, bytesOf(exchanged), size_t(exchanged.size()),
                       bytesOf(context), size_t(context.size()));
    uint64_t value = 0;
    for (const unsigned char byte : hash)
        value = (value << 8) | byte;
    return QStringLiteral("%1").arg(value % 1000000, 6, 10, QLatin1Char('0'));
}

SecureBuffer PairingChannel::messageKey(const SecureBuffer &sessionKey, QByteArrayView name) const {
    const QByteArray context =
        QByteArrayLiteral("tvm/pairing/") + name.toByteArray() + '/' + _pairingId.toRfc4122();
    SecureBuffer key(Aead::kKeyBytes);
    crypto_generichash(key.data(), key.size(), bytesOf(context), size_t(context.size()),
                       sessionKey.data(), sessionKey.size());
    return key;
}

QByteArray PairingChannel::seal(QByteArrayView name, QByteArrayView plaintext) const {
    return Aead::seal(kCipher, messageKey(_send, name), plaintext, name);
}

std::optional<SecureBuffer> PairingChannel::unseal(QByteArrayView name,
                                                   QByteArrayView sealed) const {
    return Aead::open(kCipher, messageKey(_receive, name), sealed, name);
}

} // namespace tvmcore
