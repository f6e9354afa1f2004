#pragma once

#include "ffi/api/types/Summary.h"

#include <QString>
#include <QUuid>

#include <vector>

namespace tvmcore {

class AccountSession;

// The folders of a signed-in account that a person sees and manages. Every
// change is one transaction with its event in the folder's log and its
// audit record. Failures throw AccountError with a sentence to show and
// change nothing.
class AccountFolders {
public:
    explicit AccountFolders(AccountSession &session) : _session(session) {}

    // In the order they were made.
    std::vector<Summary> list() const;
    Summary find(const QUuid &folderId) const;

    Summary create(const QString &name);
    // Changes the name and nothing else of the summary.
    Summary rename(const QUuid &folderId, const QString &name);
    // The folder with its secrets, its history and its stored files. The
    // default and archive folders stay.
    void remove(const QUuid &folderId);

    // The authenticator folder; made, out of sync, when the account has none.
    Summary enableAuthenticator(const QString &name);
    // Sync of the authenticator folder is off while its no-sync flag is set.
    void setAuthenticatorSync(bool enabled);

private:
    Summary setFlags(const Summary &folder, uint64_t flags);

    AccountSession &_session;
};

} // namespace tvmcore
