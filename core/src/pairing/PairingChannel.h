#pragma once

#include "crypto/SecureBuffer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUuid>

#include <optional>

namespace tvmcore {

// The sealed conversation of one pairing. Each side holds an ephemeral
// X25519 key pair; the side that opened the rendezvous takes the server
// role of the key exchange and the side that joined it the client role, so
// each derives one key to send with and one to receive with. Every message
// is sealed (XChaCha20-Poly1305) under a key hashed from that session key,
// the pairing id and the message's name: opening a message needs the
// pairing id from the link as well as a secret key of one of the two
// sides, and a message never opens under another name or pairing.
class PairingChannel {
public:
    static constexpr qsizetype kPublicKeyBytes = 32;

    struct KeyPair {
        QByteArray publicKey;
        SecureBuffer secretKey;
    };
    static KeyPair generate();

    // Nothing when the peer's key is not a usable X25519 key.
    static std::optional<PairingChannel> open(const KeyPair &own, const QByteArray &peerPublicKey,
                                              bool opener, const QUuid &pairingId);

    // The short comparison that stops a man in the middle. The joining side
    // commits to its key and a random value of its own before it learns the
    // opening side's random value; only then does it reveal both, and the
    // opening side checks them against the commitment. The code is taken
    // over both keys and both random values, so a side that swapped the
    // keys has one chance in a million of matching, and cannot choose its
    // key after the fact.
    static constexpr qsizetype kNonceBytes = 32;
    static constexpr qsizetype kCommitmentBytes = 32;
    static QByteArray nonce();
    static QByteArray commitment(const QUuid &pairingId, QByteArrayView joinerKey,
                                 QByteArrayView joinerNonce);
    // Whether `joinerKey` and `joinerNonce` are the ones `commitment` was
    // made over; compared in constant time.
    static bool keeps(QByteArrayView commitment, const QUuid &pairingId, QByteArrayView joinerKey,
                      QByteArrayView joinerNonce);
    // Six digits that both sides derive alike from what they exchanged: the
    // people at the two devices compare them before the account is handed
    // over, so a device that took or replaced the link in between shows
    // another.
    static QString code(const QUuid &pairingId, QByteArrayView openerKey, QByteArrayView joinerKey,
                        QByteArrayView openerNonce, QByteArrayView joinerNonce);

    QByteArray seal(QByteArrayView name, QByteArrayView plaintext) const;
    // Nothing when the message was changed, sealed for another name or
    // pairing, or by anyone but the other side.
    std::optional<SecureBuffer> unseal(QByteArrayView name, QByteArrayView sealed) const;

private:
    PairingChannel(SecureBuffer receive, SecureBuffer send, QUuid pairingId)
        : _receive(std::move(receive)), _send(std::move(send)), _pairingId(pairingId) {}
    SecureBuffer messageKey(const SecureBuffer &sessionKey, QByteArrayView name) const;

    SecureBuffer _receive;
    SecureBuffer _send;
    QUuid _pairingId;
};

} // namespace tvmcore
