#include "exchange/FolderExchange.h"
#include "corelib_abi.h"
#include "ffi/api/types/FolderFlags.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/FolderTable.h"
#include "account/SealedFields.h"
#include "account/SqlStatement.h"
#include "audit/AuditLog.h"
#include "crypto/PasswordKdf.h"
#include "exchange/ExchangeError.h"
#include "exchange/ExportArchive.h"
#include "exchange/FolderFile.h"
#include "exchange/FolderSecrets.h"
#include "exchange/ZipReader.h"
#include "exchange/ZipWriter.h"
#include "files/FileError.h"
#include "files/FileStore.h"
#include "secrets/SecretContent.h"
#include "secrets/SecretEditor.h"
#include "secrets/SecretFiles.h"

#include <QDateTime>
#include <QFileInfo>

namespace tvmcore {
namespace {

// Bits of which an account keeps one folder at most.
constexpr uint64_t kSingleFolderFlags = FolderFlags::Default | FolderFlags::Archive |
                                        FolderFlags::Authenticator | FolderFlags::Contacts;

// A stored file's entry may be a little larger than the plaintext limit.
constexpr int64_t kMaxStoredFileBytes = int64_t(FileCipher::kMaxPlainBytes) + (int64_t(1) << 26);

const Summary &folderWithId(const std::vector<Summary> &folders, const QUuid &folderId) {
    for (const Summary &folder : folders)
        if (folder.id == folderId)
            return folder;
    throw AccountError(QStringLiteral("The folder is not part of the account."));
}

} // namespace

void FolderExchange::exportFolder(const QString &path, const QString &scratchDirectory,
                                  const QUuid &folderId, const QString &password,
                                  bool savePassword) {
    const std::vector<Summary> folders = _session.folders();
    const Summary &folder = folderWithId(folders, folderId);
    if (password.isEmpty())
        throw ExchangeError(QStringLiteral("A folder file needs a password."));
    std::vector<FolderSecrets::Stored> stored = FolderSecrets::all(_session, folderId);

    const KdfParameters kdf = KdfParameters::fresh(KeyDerivation::argon2Id);
    const QByteArray utf8 = password.toUtf8();
    const SecureBuffer key =
        PasswordKdf::derive(kdf, SecureBuffer::copyOf(utf8.constData(), size_t(utf8.size())));
    const QByteArray header = FolderFile::headerBytes(folder, kdf);
    std::vector<SecretEditor::BatchSecret> secrets;
    secrets.reserve(stored.size());
    for (FolderSecrets::Stored &item : stored)
        secrets.push_back(SecretEditor::BatchSecret{
            .id = item.id, .meta = item.entry.meta, .record = item.entry.record.clone()});
    const QByteArray payload = FolderFile::sealPayload(secrets, key, header);

    const FileStore files(_session.directory());
    ExportArchive::write(path, scratchDirectory, [&](ZipWriter &zip) {
        zip.add(QLatin1String(FolderFile::kHeaderName), header, true);
        zip.add(QLatin1String(FolderFile::kPayloadName), payload, true);
        for (const SecretEditor::BatchSecret &secret : secrets)
            for (const auto &[name, fileKey] : secret.record.fileKeys) {
                const QString source = files.pathOf(folderId, secret.id, name);
                const QFileInfo info(source);
                if (!info.isFile())
                    throw FileError(QStringLiteral("A stored file is missing."));
                ExportArchive::addFile(zip, FolderFile::fileEntry(secret.id, name), source,
                                       uint64_t(info.size()));
            }
    });

    const auto db = _session.database();
    const auto keys = _session.keyring();
    AccountDatabase::Transaction transaction(*db);
    if (savePassword) {
        const QString id = AccountKeyring::idText(folderId);
        SqlStatement save(db->handle(),
                          "INSERT OR REPLACE INTO saved_folder_passwords (folder_id, time, sealed) "
                          "VALUES (?1, ?2, ?3)");
        save.bind(1, id)
            .bind(2, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))
            .bind(3, keys->seal(SealedFields::kSavedFolderPassword, id, {}, utf8))
            .run();
    }
    AuditLog::record(*db, *keys, AuditEvent::folder(AuditType::ExportFolder, folderId));
    transaction.commit();
}

Summary FolderExchange::readSummary(const QString &path) {
    ZipReader zip = FolderFile::open(path);
    return FolderFile::readHeader(zip).folder;
}

Summary FolderExchange::importFolder(const QString &path, const QString &password, bool overwrite) {
    ZipReader zip = FolderFile::open(path);
    const FolderFile::Header header = FolderFile::readHeader(zip);
    if (header.folder.name.trimmed().isEmpty())
        throw ExchangeError(QStringLiteral(CORELIB_FOLDER_FILE_DAMAGED));
    std::vector<SecretEditor::BatchSecret> secrets = FolderFile::openPayload(zip, header, password);

    const std::vector<Summary> folders = _session.folders();
    const auto existing = std::find_if(folders.begin(), folders.end(), [&](const Summary &folder) {
        return folder.id == header.folder.id;
    });
    if (header.folder.id == _session.identityFolder().id)
        throw ExchangeError(QStringLiteral(CORELIB_FOLDER_FILE_REFUSED));
    if (existing != folders.end() && !overwrite)
        throw ExchangeError(QStringLiteral(CORELIB_FOLDER_ALREADY_HERE));

    // Every stored file the records name is written into the incoming
    // folder before anything is committed; each must match its name.
    SecretFiles::tidyOnce(_session);
    const FileStore store(_session.directory());
    std::vector<FileStore::Incoming> incoming;
    for (const SecretEditor::BatchSecret &secret : secrets) {
        std::map<QString, uint64_t> sizes;
        SecretContent::forEachFile(secret.record.secret, [&](const Secret_File &file) {
            if (SecretContent::isEmptyAttachment(file))
                return;
            const QString name = FileStore::nameOf(file.checksum);
            if (!secret.record.fileKeys.contains(name))
                throw ExchangeError(QStringLiteral(CORELIB_FOLDER_FILE_DAMAGED));
            sizes.emplace(name, file.size);
        });
        for (const auto &[name, key] : secret.record.fileKeys) {
            const int64_t index = zip.indexOf(FolderFile::fileEntry(secret.id, name));
            if (index < 0)
                throw ExchangeError(QStringLiteral(CORELIB_FOLDER_FILE_FILE_MISSING));
            incoming.push_back(store.receive(name, sizes[name], [&](const auto &piece) {
                zip.read(index, kMaxStoredFileBytes, piece);
            }));
        }
    }

    SecretEditor::BatchFolder target{
        .id = header.folder.id, .name = header.folder.name, .flags = 0, .replace = false};
    if (existing != folders.end()) {
        target.replace = true;
    } else {
        uint64_t taken = 0;
        for (const Summary &folder : folders)
            taken |= folder.flags & kSingleFolderFlags;
        target.flags = header.folder.flags & ~taken;
    }
    return SecretEditor(_session).storeFolder(target, std::move(secrets), std::move(incoming),
                                              AuditType::ImportFolder);
}

} // namespace tvmcore
