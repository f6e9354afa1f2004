#pragma once

#include "account/SealedField.h"

#include <QByteArray>
#include <QString>

#include <array>

namespace tvmcore {

// Every sealed column of the account database. A cipher change re-seals
// exactly these, so a new sealed column is added here or it will not open
// after the next change.
class SealedFields {
public:
    static constexpr SealedField kFolderName{"folders", "name", KeyScope::Account, "id", {}};
    static constexpr SealedField kSecretMeta{"secrets", "meta", KeyScope::Folder, "folder_id",
                                             "id"};
    static constexpr SealedField kSecretBody{"secrets", "body", KeyScope::Folder, "folder_id",
                                             "id"};
    static constexpr SealedField kIdentityKey{"identity_keys", "sealed", KeyScope::Folder,
                                              "folder_id", "name"};
    static constexpr SealedField kDeviceRecord{
        "devices", "record", KeyScope::Account, "public_id", {}};
    static constexpr SealedField kMessageRecord{"messages", "record", KeyScope::Account, "id", {}};
    static constexpr SealedField kEventSnapshot{"event_log", "snapshot", KeyScope::Folder,
                                                "folder_id", "commit_hash"};
    static constexpr SealedField kEventHead{
        "event_heads", "head", KeyScope::Folder, "folder_id", {}};
    static constexpr SealedField kAuditRecord{"audit_log", "record", KeyScope::Account, "id", {}};
    static constexpr SealedField kSavedFolderPassword{
        "saved_folder_passwords", "sealed", KeyScope::Account, "folder_id", {}};

    static constexpr SealedField kServerRecord{"servers", "record", KeyScope::Account, "id", {}};
    static constexpr SealedField kRetiredKeys{
        "retired_keys", "sealed", KeyScope::Account, "key_id", {}};

    static constexpr std::array kAll{
        kFolderName,    kSecretMeta,    kSecretBody, kIdentityKey, kDeviceRecord,
        kMessageRecord, kEventSnapshot, kEventHead,  kAuditRecord, kSavedFolderPassword,
        kServerRecord,  kRetiredKeys};

    // The additional data that binds a value to its column and row.
    static QByteArray binding(const SealedField &field, const QString &firstId,
                              const QString &secondId = {});
};

} // namespace tvmcore
