#pragma once

#include "crypto/SecureBuffer.h"
#include "ffi/api/types/Origin.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/types/TrustedDevice.h"
#include "sync/SyncRecord.h"

#include <QByteArray>

#include <optional>
#include <set>
#include <vector>

namespace tvmcore {

class AccountSession;

// The new device as it asks to be trusted: its record, made by itself, so
// both devices keep the very same one.
struct PairingDevice {
    TrustedDevice device;

    SecureBuffer encode() const;
    // Nothing unless the bytes are exactly one well-formed record whose
    // public id is the hash of its key.
    static std::optional<PairingDevice> decode(const SecureBuffer &bytes);
};

// What the new device needs to hold the account: its header (address,
// name and the account key wrapped under the account password, so the
// same password signs in), the account key itself and the account's
// signing key (so the new device can build its database before anyone
// types the password), the servers, the folders that never sync (empty
// there, with their keys, so they keep their ids and keys), the devices
// the account trusts and those it revoked, and the new device's
// introduction countersigned by the offering device, which the new
// device's log begins with.
struct AccountHandover {
    QByteArray header;
    SecureBuffer accountKey;
    SecureBuffer signingKey;
    std::vector<Origin> servers;
    struct LocalFolder {
        Summary folder;
        QByteArray wrappedKey;
    };
    std::vector<LocalFolder> localFolders;
    std::vector<TrustedDevice> devices;
    struct Revoked {
        QString publicId;
        uint64_t lastSequence = 0;
        QByteArray publicKey; // empty when not kept
    };
    std::vector<Revoked> revoked;
    QString introducer;
    QByteArray endorsement;
    // The account's keys from before each renewal (see RetiredKeys), the
    // newest first: the records sealed with them are read here too.
    struct RetiredSet {
        QString keyId;
        SecureBuffer keys;
    };
    std::vector<RetiredSet> retired;
    // Every folder's key as it is today, wrapped with the account key: the
    // log's older records carry the keys they had then.
    struct FolderKey {
        QUuid folderId;
        Cipher cipher = Cipher::xChaCha20Poly1305;
        QByteArray wrappedKey;
    };
    std::vector<FolderKey> folderKeys;
    // The account's membership history as the offering device keeps it, so
    // that the new device's first settlement starts from the same one as
    // every other device's: each revocation counted, with its writer and
    // its place in the writer's log; how each device was introduced; and
    // each key set's renewal (the set it replaced, its writer and place,
    // who holds it). Empty in hand-overs of the older formats, whose new
    // device settles from what it reads on the servers alone.
    struct Revocation {
        QString writer;
        uint64_t sequence = 0;
        QString target;
        uint64_t last = 0;
    };
    std::vector<Revocation> revocations;
    // The records of revoked devices as they were when revoked, where kept.
    std::vector<TrustedDevice> revokedDevices;
    struct Introduction {
        QString device;
        QString introducer;
        uint64_t place = 0; // the introducer's record of it; 0 when not known
    };
    std::vector<Introduction> introductions;
    struct Renewal {
        QByteArray keyId;
        QByteArray from;       // empty when not known
        QString writer;        // empty when not known
        uint64_t sequence = 0; // the renewal's place in the writer's log; 0 when not known
        std::optional<std::set<QString>> holders;
    };
    std::vector<Renewal> renewals;
    // Where the offering device stands in every log it has taken, its own
    // included: the place and hash of each log's last record taken there.
    // The new device checks the records it reads at those places against
    // them. Empty in hand-overs of the older formats.
    std::vector<SyncRecord::Head> heads;

    // From a signed-in account, for `newDevice`; throws AccountError.
    static AccountHandover collect(AccountSession &session, const TrustedDevice &newDevice);
    SecureBuffer encode() const;
    // Nothing when the bytes are not exactly one well-formed hand-over.
    static std::optional<AccountHandover> decode(const SecureBuffer &bytes);
};

} // namespace tvmcore
