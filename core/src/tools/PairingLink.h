#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>

// The link that an offering device shows for another desktop to paste:
//
//   data:application/vnd.tolvenmarrisca.pairing+json;base64,<payload>
//
// where the payload is the canonical Base64 of a JSON object with exactly
// the members "server" (the https URL of the server through which the
// pairing runs, http only on loopback, or the absolute file: URL of a server
// folder; never a user name or password), "pairingId" (a UUID, 36
// characters in lower case) and "publicKey" (the offering device's 32-byte key as 64 lower-case
// hexadecimal digits). The link carries everything the accepting side needs
// to reach the offer and no server login: a server that wants one asks the
// accepting side for it. A text that differs in any way from this form is
// not a pairing link, except that a login in an older link's server is
// dropped on reading.
struct PairingLink {
    static constexpr qsizetype kMaxLength = 2048;
    static constexpr qsizetype kKeyBytes = 32;

    QString server;
    QUuid pairingId;
    QByteArray publicKey;

    // The link of a text, or nothing when the text is not one exactly.
    static std::optional<PairingLink> parse(const QString &text);

    QString toText() const;
};
