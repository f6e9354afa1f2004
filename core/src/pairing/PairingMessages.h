#pragma once

#include "crypto/SecureBuffer.h"
#include "ffi/api/types/Origin.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/types/TrustedDevice.h"

#include <QByteArray>

#include <optional>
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

    // From a signed-in account, for `newDevice`; throws AccountError.
    static AccountHandover collect(AccountSession &session, const TrustedDevice &newDevice);
    SecureBuffer encode() const;
    // Nothing when the bytes are not exactly one well-formed hand-over.
    static std::optional<AccountHandover> decode(const SecureBuffer &bytes);
};

} // namespace tvmcore
