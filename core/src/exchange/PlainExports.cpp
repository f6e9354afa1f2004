/*
 * Writes an account's secrets in readable form into ZIP archives. Both exports hand a fill
 * function to ExportArchive::write(), which gives it the ZipWriter to add entries to. JSON and
 * text are built in memory while that function runs. Stored files are only registered there: each
 * is opened and decrypted when the writer produces its entry, so what it needs then must be owned
 * by its callback. The sentence of an error thrown that late reaches the caller through
 * ZipWriter::finish(), as an ExchangeError.
 */
#include "exchange/PlainExports.h"

#include "ffi/api/types/FolderFlags.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/FolderTable.h"
#include "account/SqlStatement.h"
#include "algorithms/OtpAuthUri.h"
#include "exchange/ExchangeError.h"
#include "exchange/ExportArchive.h"
#include "exchange/FolderSecrets.h"
#include "exchange/ZipWriter.h"
#include "ffi/codec/ValueCodec.h"
#include "files/FileError.h"
#include "files/FileStore.h"
#include "secrets/SecretContent.h"
#include "secrets/SecretStore.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace tvmcore {
namespace {

// Written into both the archive's manifest and the authenticator document, so raising it changes
// the two formats together.
constexpr int kVersion = 1;

using Stored = FolderSecrets::Stored;

std::vector<Stored> secretsOf(AccountSession &session, const QUuid &folderId) {
    return FolderSecrets::all(session, folderId);
}

// Takes the id, the meta and the secret itself. The record's file keys are left out, since the
// archive holds the files already decrypted.
QJsonObject secretJson(const Stored &stored) {
    return QJsonObject{{QStringLiteral("id"), tvm::jsonForm(stored.id)},
                       {QStringLiteral("meta"), tvm::jsonForm(stored.entry.meta)},
                       {QStringLiteral("secret"), tvm::jsonForm(stored.entry.record.secret)}};
}

QByteArray jsonBytes(const QJsonObject &object) {
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

void written(const QString &path, const QString &scratch,
             const std::function<void(ZipWriter &)> &fill) {
    ExportArchive::write(path, scratch, fill);
}

// The URI an authenticator app reads: the stored one, else one built from
// the secret's settings.
std::optional<QString> otpauthOf(const Secret_Totp &totp, const QString &label) {
    // A stored URI wins over the separate settings. One holding only white space counts as absent
    // and falls through to them.
    if (totp.url && !totp.url->trimmed().isEmpty())
        return totp.url->trimmed();
    // Without a secret no URI can be built. The entry then has no line in otpauth.txt but still
    // appears in authenticator.json.
    if (!totp.secretBase32 || totp.secretBase32->isEmpty())
        return std::nullopt;
    // The secret's label stands in when no account name was stored.
    const QString account = totp.accountName.isEmpty() ? label : totp.accountName;
    return OtpAuthUri::build(totp.issuer, account, *totp.secretBase32, totp.digits, totp.step);
}

} // namespace

// The folder list is taken once, before writing starts, and serves both the manifest and the loop,
// so the two name the same folders. Secrets are read folder by folder inside the fill function.
void PlainExports::unsafeArchive(const QString &path) {
    const std::vector<Summary> folders = _session.folders();
    const FileStore files(_session.directory());
    const auto keys = _session.keyring();
    written(path, _scratch, [&](ZipWriter &zip) {
        QJsonArray listed;
        for (const Summary &folder : folders)
            listed.append(tvm::jsonForm(folder));
        const AccountInfo account = _session.account();
        zip.add(QStringLiteral("manifest.json"),
                jsonBytes({{QStringLiteral("format"), QStringLiteral("tolven-marrisca-export")},
                           {QStringLiteral("version"), kVersion},
                           {QStringLiteral("address"), account.address},
                           {QStringLiteral("accountName"), account.name},
                           {QStringLiteral("time"),
                            QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                           {QStringLiteral("folders"), listed}}));
        for (const Summary &folder : folders) {
            const QString folderId = AccountKeyring::idText(folder.id);
            QJsonArray secrets;
            for (const Stored &stored : secretsOf(_session, folder.id)) {
                secrets.append(secretJson(stored));
                const QString secretId = AccountKeyring::idText(stored.id);
                // One secret may hold several files, and each gets its own entry. An entry is
                // named by the file's checksum, so two attachments of one secret with equal
                // checksums share a path, and the later one replaces the earlier in the ZipWriter.
                SecretContent::forEachFile(
                    stored.entry.record.secret, [&](const Secret_File &file) {
                        // An empty attachment gets no entry under files/, though the secret's JSON
                        // is written with it as it stands.
                        if (SecretContent::isEmptyAttachment(file))
                            return;
                        const QString name = FileStore::nameOf(file.checksum);
                        // Keys are looked up by the stored file's name, not by the attachment's
                        // own. A missing key ends the export here, while entries are still being
                        // collected, rather than leaving a file out unnoticed.
                        const auto key = stored.entry.record.fileKeys.find(name);
                        if (key == stored.entry.record.fileKeys.end())
                            throw FileError(
                                QStringLiteral("A secret names a file it holds no key for."));
                        const QString source = files.pathOf(folder.id, stored.id, name);
                        // The secret is gone by the time the entry is written, so the key is
                        // cloned. It is held by shared_ptr because std::function needs a callable
                        // that can be copied.
                        auto fileKey = std::make_shared<SecureBuffer>(key->second.clone());
                        const uint64_t size = file.size;
                        // Opened only while the archive is written, and decrypted
                        // one chunk at a time straight into it.
                        zip.addPieces(
                            QStringLiteral("files/%1/%2/%3").arg(folderId, secretId, name), size,
                            [source, fileKey, size]() -> ZipWriter::Pieces {
                                // Runs inside libzip's call back into ZipWriter, which catches
                                // what is thrown here and has finish() throw the same sentence.
                                auto stored = std::make_shared<QFile>(source);
                                if (!stored->open(QIODevice::ReadOnly))
                                    throw FileError(
                                        stored->exists()
                                            ? QStringLiteral("A stored file could not be read.")
                                            : QStringLiteral("A stored file is missing."));
                                // The size stated for the entry is also the one decryption is
                                // given, so both sides work from the same length.
                                auto decryption = std::make_shared<FileCipher::Decryption>(
                                    *stored, *fileKey, size);
                                // The file is captured along with the decryption reading from it.
                                // Without that it would be closed on return, before the first
                                // piece is asked for.
                                return [stored, decryption] { return decryption->next(); };
                            });
                    });
            }
            // Added once all the folder's secrets are gathered. These bytes stay in memory until
            // the archive is finished, unlike the stored files, which are streamed.
            zip.add(QStringLiteral("folders/%1.json").arg(folderId),
                    jsonBytes({{QStringLiteral("folder"), tvm::jsonForm(folder)},
                               {QStringLiteral("secrets"), secrets}}));
        }
    });
}

// Finds the folder by its flag, not its name. Folder and secrets are both read before the archive
// is begun, so a failure there comes before anything is written.
void PlainExports::authenticatorFolder(const QString &path) {
    std::optional<Summary> folder;
    // The loop runs to the end, so if several folders carried the flag the last would be taken.
    for (const Summary &candidate : _session.folders())
        if (candidate.flags & FolderFlags::Authenticator)
            folder = candidate;
    if (!folder)
        throw AccountError(QStringLiteral("The account has no authenticator folder."));
    const std::vector<Stored> secrets = secretsOf(_session, folder->id);
    written(path, _scratch, [&](ZipWriter &zip) {
        QStringList lines;
        QJsonArray listed;
        // Every secret of the folder goes into the JSON, whatever its type. Only a Secret_Totp
        // that yields a URI adds a line: three secrets of which one is a note give three JSON
        // items and at most two lines.
        for (const Stored &stored : secrets) {
            listed.append(secretJson(stored));
            if (const auto *totp = stored.entry.record.secret.as<Secret_Totp>())
                if (const std::optional<QString> uri = otpauthOf(*totp, stored.entry.meta.label))
                    lines.push_back(*uri);
        }
        // With no URI the file is present but empty. Otherwise each line ends in a newline, the
        // last one included.
        zip.add(QStringLiteral("otpauth.txt"),
                lines.isEmpty() ? QByteArray() : (lines.join(u'\n') + u'\n').toUtf8());
        zip.add(
            QStringLiteral("authenticator.json"),
            jsonBytes({{QStringLiteral("format"), QStringLiteral("tolven-marrisca-authenticator")},
                       {QStringLiteral("version"), kVersion},
                       {QStringLiteral("folder"), tvm::jsonForm(*folder)},
                       {QStringLiteral("secrets"), listed}}));
    });
}

} // namespace tvmcore
