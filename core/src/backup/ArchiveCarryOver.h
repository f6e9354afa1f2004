#pragma once

#include "ffi/api/types/KeptAsideIntake.h"

#include <QString>

#include <cstddef>

namespace tvmcore {

class AccountSession;

// What a person added or changed on an account made here from an archive,
// carried into the same account when a pairing brings it here in its place.
// The archive-made copy's folder (kept whole aside by BackupImport::makeWay)
// is only read: the secrets its own device wrote since the import (the ones
// its sync versions name it for) are written into `account` as this
// device's own changes, through the secret editor, so that they sync out
// like any other. Each carries the clock the copy wrote it at, not the
// pairing's: an edit another device made after it wins over it wherever
// the two meet, as it would have had the copy synced. A secret is kept
// aside instead, and counted, where that cannot be done safely: the copy's
// keys are not among the account's, its record does not open, it names
// stored files, its folder is not one of the account's folders here, the
// account deleted it since, or another device wrote it (one the account
// cut off before that write, whose write the copy took all the same).
// Deletions made on the copy are not carried. The ids of the ones kept
// aside are listed in the copy's folder (kKeptList).
class ArchiveCarryOver {
public:
    static constexpr auto kKeptList = "kept-aside";

    struct Outcome {
        size_t carried = 0;
        size_t keptAside = 0;
    };
    static Outcome run(AccountSession &account, const QString &copyDirectory);

    // The secrets listed as kept aside in `copyDirectory`, brought into
    // `account` when the person asks: each as the copy holds it, as a new
    // secret (an id of its own) written as this device's change, in its
    // folder or, when the account no longer has that folder, in the default
    // folder, with its stored files, read from the copy and checked to
    // their last byte (their keys travel in the record, sealed again under
    // the account's folder key). One whose record does not open, or whose
    // files the copy no longer holds intact, stays listed and is counted.
    // Each one brought in leaves the list as soon as it is written, so
    // that asking again brings none twice. `copyDirectory` must be a folder
    // a pairing kept for this account under the application's "replaced"
    // folder. A failure partway throws AccountError saying how many were
    // brought in; the rest stay listed.
    static KeptAsideIntake bringIn(AccountSession &account, const QString &applicationRoot,
                                   const QString &copyDirectory);
};

} // namespace tvmcore
