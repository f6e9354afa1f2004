#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace tvmcore {

// What an audit record says happened. The names are what the audit log
// shows; keep them stable.
enum class AuditType {
    CreateAccount,
    SignIn,
    SignOut,
    ChangePassword,
    ChangeCipher,
    RenameAccount,
    CompactAccount,
    CreateFolder,
    RenameFolder,
    DeleteFolder,
    SetFolderFlags,
    CreateSecret,
    UpdateSecret,
    DeleteSecret,
    MoveSecret,
    ImportFile,
    ExportFolder,
    ImportFolder,
    ExportUnsafeArchive,
    ExportAuthenticator,
    ExportBackupArchive,
    RestoreFolder,
};

QString auditTypeName(AuditType type);

// One audit record before it is stored: its type and the ids it concerns,
// never a name, a label or a value.
struct AuditEvent {
    AuditType type = AuditType::SignIn;
    std::optional<QUuid> folderId{};
    std::optional<QUuid> secretId{}; // always with its folder

    static AuditEvent account(AuditType type) { return {.type = type}; }
    static AuditEvent folder(AuditType type, const QUuid &folderId) {
        return {.type = type, .folderId = folderId};
    }
    static AuditEvent secret(AuditType type, const QUuid &folderId, const QUuid &secretId) {
        return {.type = type, .folderId = folderId, .secretId = secretId};
    }
};

} // namespace tvmcore
