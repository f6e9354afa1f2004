#pragma once

#include "ffi/api/types/AccountInfo.h"
#include "ffi/api/types/RestoreOptions.h"

#include <QString>

#include <functional>
#include <optional>

namespace tvmcore {

class AccountSession;

// Chosen folders of a backup archive of the signed-in account put back as
// they were in it: one transaction on the live database (each folder
// replaced whole: its rows, event log and head copied unchanged, its key
// wrapped again under the live account key), then the stored files placed
// (a placing cut short is finished by the next sign-in's tidying). Runs on
// the account's strand; failures throw ExchangeError or AccountError and
// change nothing.
class BackupRestore {
public:
    explicit BackupRestore(AccountSession &session) : _session(session) {}

    // `password` must be the account's current one; `archivePassword`, when
    // given, opens an archive made under an earlier password. The archive
    // must prove itself the account's by its account signing key.
    AccountInfo run(const QString &archivePath, const RestoreOptions &options,
                    const QString &password, const std::optional<QString> &archivePassword,
                    const QString &scratchDirectory);

    // A test seam: called between the commit and the placing of the files;
    // a throw of anything but the core's own errors leaves the files as a
    // crash at that point would.
    static void setCommittedCheckpointForTesting(std::function<void()> checkpoint);

private:
    AccountSession &_session;
};

} // namespace tvmcore
