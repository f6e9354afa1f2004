#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace tvmcore {

class AccountKeyring;

// Two records signed by one device that cannot both belong to one chain of
// its log: two different records at one place, or a record whose `prev`
// does not name the record at the place before it. Only a second computer
// holding the device's key writes such a pair, so every device that checks
// one settles that device's log cut before `place()`, the copy and the real
// device included. A device that meets such a pair publishes it on every
// server of the account, as the file
//   "<address>/forks/<deviceId>-<place, 16 digits>-<32 hex digits>"
// (the digits: a digest of the file, so that two proofs never share a
// name) holding, in the core's wire encoding, the first record's sequence
// (u64) and bytes, then the second's. One file, written whole, so a reader
// never sees half a proof; the records inside are exactly as the log held
// them, so the proof checks with no key but the device's.
struct ForkProof {
    QString deviceId;
    uint64_t firstSequence = 0;
    QByteArray first;
    uint64_t secondSequence = 0;
    QByteArray second;

    // Two records and a little framing, each no larger than a record may be.
    static qint64 maxBytes();

    // The place with two records: where the settlement cuts the log.
    uint64_t place() const { return firstSequence; }
    QByteArray encode() const;
    QString fileName() const;
    // Nothing unless `name` is a proof's file name and `bytes` a proof of
    // that device and place, well formed (the records are not checked).
    static std::optional<ForkProof> decode(const QString &name, const QByteArray &bytes);
    // The device and place a file name gives; nothing for any other name.
    static std::optional<std::pair<QString, uint64_t>> parseName(const QString &name);

    // Whether the proof holds: both records signed by `devicePublicKey` at
    // their places in `address`'s log of the device, both open with `keys`
    // (today's or retired), and they do not fit in one chain.
    bool holds(const QString &address, const AccountKeyring &keys,
               const QByteArray &devicePublicKey) const;
};

} // namespace tvmcore
