/*
 * Maps an audit type to the fixed text that AuditLog puts in a record's "type" field before
 * sealing it.
 */
#include "audit/AuditEvent.h"

namespace tvmcore {

// The text is stored inside the sealed record and AuditLog::read() returns it unchanged, so
// changing a name here affects new records only: one log would then hold both spellings of the
// same event.
QString auditTypeName(AuditType type) {
    // Without a default case, a compiler that warns about unhandled enumerators can point out a
    // new AuditType that has no name here.
    switch (type) {
    case AuditType::CreateAccount:
        return QStringLiteral("create_account");
    case AuditType::SignIn:
        return QStringLiteral("sign_in");
    case AuditType::SignOut:
        return QStringLiteral("sign_out");
    case AuditType::ChangePassword:
        return QStringLiteral("change_password");
    case AuditType::ChangeCipher:
        return QStringLiteral("change_cipher");
    case AuditType::RenameAccount:
        return QStringLiteral("rename_account");
    case AuditType::CompactAccount:
        return QStringLiteral("compact_account");
    case AuditType::CreateFolder:
        return QStringLiteral("create_folder");
    case AuditType::RenameFolder:
        return QStringLiteral("rename_folder");
    case AuditType::DeleteFolder:
        return QStringLiteral("delete_folder");
    case AuditType::SetFolderFlags:
        return QStringLiteral("set_folder_flags");
    case AuditType::CreateSecret:
        return QStringLiteral("create_secret");
    case AuditType::UpdateSecret:
        return QStringLiteral("update_secret");
    case AuditType::DeleteSecret:
        return QStringLiteral("delete_secret");
    case AuditType::MoveSecret:
        return QStringLiteral("move_secret");
    case AuditType::ImportFile:
        return QStringLiteral("import_file");
    case AuditType::ExportFolder:
        return QStringLiteral("export_folder");
    case AuditType::ImportFolder:
        return QStringLiteral("import_folder");
    case AuditType::ExportUnsafeArchive:
        return QStringLiteral("export_unsafe_archive");
    case AuditType::ExportAuthenticator:
        return QStringLiteral("export_authenticator");
    case AuditType::ExportBackupArchive:
        return QStringLiteral("export_backup_archive");
    case AuditType::RestoreFolder:
        return QStringLiteral("restore_folder");
    }
    // Reached only by a value that matches no case, such as an integer cast to AuditType; the
    // caller still gets a text to store.
    return QStringLiteral("unknown");
}

} // namespace tvmcore
