#pragma once

#include "ffi/api/types/KeptAsideIntake.h"
#include "ffi/api/types/KeptAsideWriter.h"

#include <QString>

#include <cstddef>
#include <vector>

namespace tvmcore {

class AccountSession;

// What a person added, changed or deleted on an account made here from an
// archive, or on this device's folder of an account that revoked it,
// carried into the same account when a pairing brings it here in its
// place. The copy's folder (kept whole aside by BackupImport::makeWay) is
// only read: what its own device wrote since the import or the revocation
// (the secrets its sync versions name it for, deletions included) is
// written into `account` as this device's own changes, through the secret
// editor, so that it syncs out like any other. Each carries the clock the
// copy wrote it at, not the pairing's: an edit another device made after
// it wins over it wherever the two meet, as it would have had the copy
// synced. A secret of the copy's own device is kept aside instead, and
// counted, where that cannot be done safely: the copy's keys are not among
// the account's, its record does not open, it names stored files, its
// folder is not one of the account's folders here, or the account deleted
// it since. What another device wrote that the account holds neither as
// it is nor later (the account refused it: its writer cut off before that
// write, whose write the copy took all the same) is never carried, nor
// brought in by the person's one action: it is kept aside apart, counted
// by its writer. So is everything when the copy's own device cannot be
// told. Both are listed in the copy's folder (KeptAsideList).
class ArchiveCarryOver {
public:
    struct Outcome {
        size_t carried = 0;
        // Kept aside of the copy's own device's writes.
        size_t keptAside = 0;
        // Kept aside apart: other devices' writes the account refused.
        std::vector<KeptAsideWriter> refused;
    };
    static Outcome run(AccountSession &account, const QString &copyDirectory);

    // The secrets of the copy's own device listed as kept aside in
    // `copyDirectory`, brought into `account` when the person asks; those
    // other devices wrote stay listed and are never brought in. Each as the
    // copy holds it, as a new secret (an id of its own, the same at every
    // asking) written as this device's change, in its folder or, when the
    // account no longer has that folder, in the default folder, with its
    // stored files, read from the copy and checked to their last byte
    // (their keys travel in the record, sealed again under the account's
    // folder key). One whose record does not open, or whose files the copy
    // no longer holds intact, stays listed and is counted. One the account
    // holds already from an earlier asking is not brought in again, so a
    // list that an earlier asking could not rewrite brings none twice.
    // `copyDirectory` must be a folder a pairing kept for this account under
    // the application's "replaced" folder, and its list one this device
    // wrote (KeptAsideList::read); else AccountError, and nothing is
    // brought in. A failure partway throws AccountError saying how many
    // were brought in; the rest stay listed.
    static KeptAsideIntake bringIn(AccountSession &account, const QString &applicationRoot,
                                   const QString &copyDirectory);
};

} // namespace tvmcore
