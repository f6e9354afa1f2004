/*
 * Reads the folder rows of an account's database into plain values, opening each sealed name with
 * the keyring.
 */
#include "reports/CheckedFolders.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/SealedFields.h"
#include "account/SqlStatement.h"
#include "crypto/CryptoError.h"

namespace tvmcore {

std::vector<CheckedFolder> CheckedFolders::list(const AccountDatabase &db,
                                                const AccountKeyring &keys) {
    // The comparison gives 1 or 0, so descending order puts the identity folder first; position
    // orders the rest.
    SqlStatement query(db.handle(), "SELECT id, role, name FROM folders "
                                    "ORDER BY role = 'identity' DESC, position");
    std::vector<CheckedFolder> folders;
    while (query.step()) {
        const QString id = query.text(0);
        // The name starts as the id and is replaced only after the sealed one has opened. A folder
        // whose name fails is therefore still listed and checked.
        CheckedFolder folder{
            .id = QUuid(id), .name = id, .identity = query.text(1) == QLatin1String("identity")};
        try {
            folder.name = QString::fromUtf8(
                keys.open(SealedFields::kFolderName, id, {}, query.blob(2)).view());
        } catch (const AccountError &) {
        } catch (const CryptoError &) {
        }
        folders.push_back(std::move(folder));
    }
    return folders;
}

} // namespace tvmcore
