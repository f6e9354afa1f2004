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

    // Six digits that both sides of this key exchange, and only they, derive
    // alike: the people at the two devices compare them before the account is
    // handed over, so a device that took the link in between shows another.
    QString code() const;

    QByteArray seal(QByteArrayView name, QByteArrayView plaintext) const;
    // Nothing when the message was changed, sealed for another name or
    // pairing, or by anyone but the other side.
    std::optional<SecureBuffer> unseal(QByteArrayView name, QByteArrayView sealed) const;

private:
    PairingChannel(SecureBuffer receive, SecureBuffer send, QUuid pairingId, bool opener)
        : _receive(std::move(receive)), _send(std::move(send)), _pairingId(pairingId),
          _opener(opener) {}
    SecureBuffer messageKey(const SecureBuffer &sessionKey, QByteArrayView name) const;

    SecureBuffer _receive;
    SecureBuffer _send;
    QUuid _pairingId;
    bool _opener = false;
};

} // namespace tvmcore
