#pragma once

// A fixed account for the targets that read what other devices of an
// account wrote (sync records), and a fixed pairing between two sides (the
// pairing messages): their keys are made from
// constant seeds, so that the seed corpus, written once, verifies and opens
// in every later run. Only ever used by the fuzz targets and their seeds.

#include "account/AccountKeyring.h"
#include "crypto/SigningKey.h"
#include "pairing/PairingChannel.h"
#include "sync/SyncRecord.h"

#include <QByteArray>
#include <QUuid>

#include <memory>

namespace tvm::fuzz {

struct FuzzAccount {
    std::unique_ptr<tvmcore::AccountKeyring> keys;
    tvmcore::SigningKey device;
    QUuid folder;                  // the one folder whose key the keyring holds
    tvmcore::SyncRecord::Place place; // the device's first record

    static const FuzzAccount &get();

    // A record file as the device writes one, holding `payload` (the
    // plaintext of a record: clock, kind, fields) under the account key, or
    // under the key of `folderId` when `folderScoped`. The seal and
    // signature bind what SyncRecord binds; get() checks that they still do.
    QByteArray recordOf(bool folderScoped, const QUuid &folderId, QByteArrayView payload) const;
};

// Both sides of one pairing: the side that opened the rendezvous and the
// side that joined it, each with its channel to the other.
struct FuzzPairing {
    QUuid pairingId;
    tvmcore::PairingChannel::KeyPair openerKeys;
    tvmcore::PairingChannel::KeyPair joinerKeys;
    std::optional<tvmcore::PairingChannel> opener;
    std::optional<tvmcore::PairingChannel> joiner;

    static const FuzzPairing &get();
};

} // namespace tvm::fuzz
