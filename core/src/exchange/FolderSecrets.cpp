#include "exchange/FolderSecrets.h"

#include "account/AccountDatabase.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/SqlStatement.h"
#include "exchange/ExchangeError.h"

#include <algorithm>

namespace tvmcore {

std::vector<FolderSecrets::Stored> FolderSecrets::all(AccountSession &session,
                                                      const QUuid &folderId) {
    const auto db = session.database();
    SecretStore store(*db, *session.keyring());
    SqlStatement count(db->handle(), "SELECT COUNT(*) FROM secrets WHERE folder_id = ?1");
    count.bind(1, AccountKeyring::idText(folderId));
    count.step();
    std::vector<Stored> secrets;
    for (const auto &[id, meta] : store.metas(folderId)) {
        std::optional<SecretStore::Entry> entry = store.load(folderId, id);
        if (entry)
            secrets.push_back(Stored{.id = id, .entry = std::move(*entry)});
    }
    if (int64_t(secrets.size()) != count.integer(0))
        throw ExchangeError(
            QStringLiteral("A secret of the folder could not be opened; nothing was exported."));
    std::stable_sort(secrets.begin(), secrets.end(), [](const Stored &a, const Stored &b) {
        return a.entry.meta.label.toLower() < b.entry.meta.label.toLower();
    });
    return secrets;
}

} // namespace tvmcore
