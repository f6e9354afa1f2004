#include "reports/NamedFiles.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/SealedFields.h"
#include "account/SqlStatement.h"
#include "crypto/CryptoError.h"
#include "ffi/codec/WireError.h"
#include "files/FileStore.h"
#include "secrets/SecretContent.h"
#include "secrets/SecretRecord.h"

namespace tvmcore {

QString NamedFile::path() const {
    return AccountKeyring::idText(folderId) + QLatin1Char('/') + AccountKeyring::idText(secretId) +
           QLatin1Char('/') + fileName;
}

std::vector<NamedFile> NamedFiles::of(const AccountDatabase &db, const AccountKeyring &keys,
                                      const std::vector<QUuid> &folders) {
    std::vector<NamedFile> named;
    for (const QUuid &folderId : folders) {
        const QString folder = AccountKeyring::idText(folderId);
        SqlStatement rows(db.handle(),
                          "SELECT id, body FROM secrets WHERE folder_id = ?1 ORDER BY rowid");
        rows.bind(1, folder);
        while (rows.step()) {
            const QString secret = rows.text(0);
            std::optional<SecretRecord> record;
            try {
                const SecureBuffer plain =
                    keys.open(SealedFields::kSecretBody, folder, secret, rows.blob(1));
                record = SecretRecord::decode(plain.view());
            } catch (const AccountError &) {
            } catch (const CryptoError &) {
            } catch (const WireError &) {
            }
            if (!record || record->fileKeys.empty())
                continue;
            for (auto &[name, key] : record->fileKeys) {
                NamedFile file{.folderId = folderId,
                               .secretId = QUuid(secret),
                               .fileName = name,
                               .key = key.clone()};
                SecretContent::forEachFile(record->secret,
                                           [&file, &name = name](const Secret_File &content) {
                                               if (FileStore::nameOf(content.checksum) == name)
                                                   file.plainSize = content.size;
                                           });
                named.push_back(std::move(file));
            }
        }
    }
    return named;
}

} // namespace tvmcore
