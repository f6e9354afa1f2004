#pragma once

#include "crypto/SecureBuffer.h"
#include "ffi/api/types/Cipher.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/types/TrustedDevice.h"
#include "sync/SyncStamp.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tvmcore {

class AccountKeyring;
class SigningKey;

// One change in a device's log on a server: the file
// "<address>/log/<deviceId>/<sequence>" (sequence: 16 decimal digits, from
// 1, written only by that device). The file's bytes:
//
//   "TVMS"               4 bytes, the format's mark
//   version              1 byte, kFormatVersion
//   scope                1 byte: 0 the account, 1 a folder
//   folder id            16 bytes, the UUID of the folder the record changes
//                        (a secret's folder, or the folder itself); zeros
//                        when it changes the account
//   sealed payload       everything up to the signature
//   signature            64 bytes, Ed25519 by the writing device's key
//
// The payload is sealed with the account key (scope 0) or the folder's key
// (scope 1) and bound, through the additional data, to the account
// address, the device, the sequence and the folder: a record copied to
// another place, account or folder does not open. The signature covers the
// same binding and every byte before it, so a record only verifies under
// the key of the device whose log holds it. The payload, in the core's wire
// encoding: the hybrid logical clock (u64), the kind (u8), `prev` (bytes:
// empty at sequence 1, else the kHashBytes hash of the record before it in
// its log) and the kind's fields (see Kind). A secret's put or delete then
// ends with the version of the secret its writer had when it wrote (clock
// u64, device id text), absent when it had none (a new secret). A
// membership record (isMembership) ends with `heads`: a count, then for
// each other log its writer had taken the device id (text), the sequence
// (u64) and the hash (bytes) of the last record taken from it.
//
// A record is known by its hash (hashOf): a digest of its place and of what
// it says, so sealing it again with renewed keys keeps it. Since each names
// the one before it, a log is a chain: two records that do not fit in one
// chain, both signed by the log's device, show its key used on two
// computers (see ForkProof).
struct SyncRecord {
    static constexpr uint8_t kFormatVersion = 2;
    static constexpr qsizetype kHashBytes = 32;
    // No account holds more devices than a pairing hand-over may name, so
    // no writer has taken more logs than that.
    static constexpr qsizetype kMaxHeads = 1024;
    static constexpr int kSequenceDigits = 16;
    // No record is larger: a secret's plaintext stays far below it. A
    // record this device would write past it is refused when sealed; one on
    // a server is passed over unread.
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
    // How far ahead of this computer's time a record's clock may be to be
    // taken now: a record further ahead waits (SyncEngine) until this
    // computer's clock comes within this bound of it, so a clock set
    // wrong delays a device's changes and loses none.
    static constexpr int64_t kMaxClockAheadMs = int64_t(24) * 60 * 60 * 1000;
    // The largest clock a record may carry at all: the end of the year
    // 9999. Past it a clock is no computer's time and could run the
    // counter out, leaving every later change losing to older ones; such a
    // record does not open.
    static constexpr uint64_t kLastClock = (uint64_t(253402300800000) << 16) - 1;
    // The largest clock a record taken now may carry.
    static uint64_t latestClock();

    enum class Kind : uint8_t {
        SecretPut = 1,     // secret id, meta, body: the secret as it is now
        SecretDelete = 2,  // secret id
        FolderPut = 3,     // summary, the folder key wrapped with the account key
        FolderDelete = 4,  // folder id
        AccountName = 5,   // name
        DeviceTrusted = 6, // trusted device
        DeviceRevoked = 7, // public id, the last sequence of its log still accepted
        // trusted device, the public id of the device that introduces it
        // and that device's signature over it (see endorsement()): the first
        // record of a new device's log
        DeviceIntroduced = 8,
        // the new account key's id and cipher, the new account key sealed
        // to each device that stays trusted (see KeyShare) and every
        // folder's new key wrapped with it: the account's keys were renewed
        // (sealed, as every record before it, with the keys it replaces)
        KeysRenewed = 9,
    };

    Kind kind = Kind::SecretPut;
    uint64_t clock = 0;
    QUuid folderId{}; // the folder of a secret, or the folder put or deleted
    QUuid secretId{};
    // A secret's put or delete: the version of the secret its writer had,
    // so that a device can tell whether the writer had seen the version the
    // record replaces there.
    std::optional<SyncStamp> seen{};
    // Plaintext as SecretStore::encodeMeta and SecretRecord::encode give
    // them: the caller's when sealing, inside `payload` once opened.
    QByteArrayView meta{};
    QByteArrayView body{};
    std::optional<SecureBuffer> payload{}; // the opened plaintext
    Summary folder{};
    QByteArray wrappedKey{};
    QString name{};
    TrustedDevice device{};
    QString publicId{}; // revoked: that device; introduced: the introducer
    uint64_t lastSequence = 0;
    QByteArray endorsement{};
    struct Share {
        QString publicId;
        QByteArray sealed;
    };
    struct FolderKey {
        QUuid folderId;
        Cipher cipher = Cipher::xChaCha20Poly1305;
        QByteArray wrapped;
    };
    QByteArray keyId{};
    Cipher cipher = Cipher::xChaCha20Poly1305;
    std::vector<Share> shares{};
    std::vector<FolderKey> folderKeys{};
    // Opened with keys the account had before its keys were last renewed
    // (null for today's). A folder's wrapped key is then wrapped again
    // with today's account key.
    std::shared_ptr<AccountKeyring> retiredKeys{};
    // The hash of the record before this one in its log; empty at 1.
    QByteArray prev{};
    // Where a membership record's writer stood in every other log it had
    // taken when it wrote: the last record taken from each.
    struct Head {
        QString deviceId;
        uint64_t sequence = 0;
        QByteArray hash;
        bool operator==(const Head &) const = default;
    };
    std::vector<Head> heads{};

    // What the record says, whatever keys sealed it: a digest of its clock,
    // kind, prev, fields and heads, a folder's key left out (sealing a record again with
    // renewed keys hands the folder's renewed key). Two sealings of one
    // place are one record when these agree; an opened record only.
    QByteArray identity() const;

    // Whether the record changes who belongs or the keys they hold: those
    // carry their writer's heads.
    static bool isMembership(Kind kind) {
        return kind == Kind::DeviceTrusted || kind == Kind::DeviceRevoked ||
               kind == Kind::DeviceIntroduced || kind == Kind::KeysRenewed;
    }

    // Whether the folder's key seals it (secrets) rather than the account key.
    bool isFolderScoped() const { return kind == Kind::SecretPut || kind == Kind::SecretDelete; }

    // Where a record is: whose log and which place in it.
    struct Place {
        QString address;
        QString deviceId;
        uint64_t sequence = 0;
    };
    // A record at `place` saying `identity` (see identity()): what names it
    // in the log after it and in other devices' heads.
    static QByteArray hashOf(const Place &place, const QByteArray &identity);

    // The file's bytes. Throws AccountError when a key is missing, or when
    // the record would be larger than kMaxBytes.
    QByteArray seal(const AccountKeyring &keys, const SigningKey &deviceKey,
                    const Place &place) const;

    // What can be read without keys: the key that seals a record and the
    // folder it changes (null for the account as a whole).
    struct Header {
        bool folderScoped = false;
        QUuid folderId{};
    };
    // The folder a record changes, null for the account as a whole.
    QUuid scopeFolder() const;
    // Throws SyncError when the bytes are not a record of this format.
    static Header header(const QByteArray &bytes);
    // Checks the signature against `devicePublicKey`, then opens and decodes
    // the payload, with today's keys or else a retired set. Throws SyncError
    // with a sentence for anything that does not verify, open or decode,
    // and for values out of their bounds (a clock past kLastClock, an
    // account name no account may have, a `prev` or heads that are not
    // hashes of places of well-formed logs, more heads than kMaxHeads or
    // two of one log).
    static SyncRecord open(const QByteArray &bytes, const AccountKeyring &keys,
                           const QByteArray &devicePublicKey, const Place &place);
    // Whether the bytes are a record of this format signed by
    // `devicePublicKey` for `place`; opens nothing.
    static bool signedBy(const QByteArray &bytes, const QByteArray &devicePublicKey,
                         const Place &place);
    // A device this one does not know yet is trusted only when its log
    // begins (sequence 1) with its introduction countersigned by a device
    // this one trusts: `introducerKey` gives the key of a trusted device that
    // is not revoked, nothing for any other. The record itself is signed by
    // the key it introduces, which must be the key the log's device id is
    // made from. Throws SyncError otherwise.
    static SyncRecord openIntroduction(
        const QByteArray &bytes, const AccountKeyring &keys, const Place &place,
        const std::function<std::optional<QByteArray>(const QString &)> &introducerKey);

    // The introducer's signature over a new device's record, bound to the
    // account: what DeviceIntroduced carries.
    static QByteArray endorse(const SigningKey &introducer, const QString &address,
                              const TrustedDevice &device);
    static bool endorses(const QByteArray &introducerKey, const QString &address,
                         const TrustedDevice &device, const QByteArray &signature);

    static QString sequenceName(uint64_t sequence);
    // What a device says of a record whose format it does not read.
    static QString unknownFormatMessage();

private:
    static SyncRecord decode(const QByteArray &bytes, const AccountKeyring &keys,
                             const Place &place);

public:
    // Nothing when `name` is not a sequence's file name.
    static std::optional<uint64_t> sequenceOf(const QString &name);
};

} // namespace tvmcore
