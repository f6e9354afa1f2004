#pragma once

#include "secrets/SecretStore.h"

#include <QUuid>

#include <vector>

namespace tvmcore {

class AccountSession;

// Every secret of one folder, for the exports that write them all.
class FolderSecrets {
public:
    struct Stored {
        QUuid id;
        SecretStore::Entry entry;
    };
    // In label order; a secret that does not open fails the export rather
    // than go missing from it (ExchangeError).
    static std::vector<Stored> all(AccountSession &session, const QUuid &folderId);
};

} // namespace tvmcore
