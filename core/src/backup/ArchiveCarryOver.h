#pragma once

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
// stored files, or its folder is not one of the account's folders here.
// Deletions made on the copy are not carried.
class ArchiveCarryOver {
public:
    struct Outcome {
        size_t carried = 0;
        size_t keptAside = 0;
    };
    static Outcome run(AccountSession &account, const QString &copyDirectory);
};

} // namespace tvmcore
