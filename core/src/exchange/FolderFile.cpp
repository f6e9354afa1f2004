#include "exchange/FolderFile.h"

#include "corelib_abi.h"
#include "crypto/Aead.h"
#include "crypto/CryptoError.h"
#include "crypto/PasswordKdf.h"
#include "exchange/ExchangeError.h"
#include "exchange/ZipReader.h"
#include "ffi/codec/ValueCodec.h"
#include "ffi/codec/WireError.h"
#include "files/FileStore.h"

#include <sodium.h>

namespace tvmcore {
namespace {

[[noreturn]] void notAFolderFile() {
    throw ExchangeError(QStringLiteral(CORELIB_FOLDER_FILE_NOT_ONE));
}

[[noreturn]] void damaged() {
    throw ExchangeError(QStringLiteral(CORELIB_FOLDER_FILE_DAMAGED));
}

bool isFileEntry(const QString &name) {
    const QStringList parts = name.split(QLatin1Char('/'));
    return parts.size() == 3 && parts[0] == u"files" &&
           QUuid(parts[1]).toString(QUuid::WithoutBraces) == parts[1] &&
           FileStore::isFileName(parts[2]);
}

} // namespace

QByteArray FolderFile::headerBytes(const Summary &folder, const KdfParameters &kdf) {
    return FolderHeader::write(folder, kdf);
}

QByteArray FolderFile::sealPayload(const std::vector<SecretEditor::BatchSecret> &secrets,
                                   const SecureBuffer &key, const QByteArray &header) {
    WireWriter writer;
    writer.writeCount(qsizetype(secrets.size()));
    for (const SecretEditor::BatchSecret &secret : secrets) {
        writer.writeUuid(secret.id);
        tvm::wire::write(writer, secret.meta);
        const SecureBuffer record = secret.record.encode();
        writer.writeBytes(
            QByteArray(reinterpret_cast<const char *>(record.data()), qsizetype(record.size())));
    }
    QByteArray plain = writer.bytes();
    QByteArray sealed = Aead::seal(Cipher::xChaCha20Poly1305, key, plain, header);
    sodium_memzero(plain.data(), size_t(plain.size()));
    sodium_memzero(writer.data(), size_t(writer.capacity()));
    return sealed;
}

ZipReader FolderFile::open(const QString &path) {
    try {
        return ZipReader::open(path, ZipReader::Limits{.maxEntries = 100'000,
                                                       .maxEntryBytes = INT64_MAX,
                                                       .maxTotalBytes = INT64_MAX});
    } catch (const ExchangeError &e) {
        if (e.message() == QLatin1String(CORELIB_ZIP_NOT_AN_ARCHIVE))
            notAFolderFile();
        throw;
    }
}

FolderFile::Header FolderFile::readHeader(ZipReader &zip) {
    const int64_t index = zip.indexOf(QLatin1String(kHeaderName));
    if (index < 0 || zip.indexOf(QLatin1String(kPayloadName)) < 0)
        notAFolderFile();
    for (const QString &name : zip.names())
        if (name != QLatin1String(kHeaderName) && name != QLatin1String(kPayloadName) &&
            !isFileEntry(name))
            throw ExchangeError(QStringLiteral(CORELIB_FOLDER_FILE_STRAY_ENTRY));
    QByteArray bytes;
    try {
        bytes = zip.read(index, kMaxHeaderBytes);
    } catch (const ExchangeError &e) {
        if (e.message().contains(u"unpacks to more than"))
            throw ExchangeError(QStringLiteral(CORELIB_FOLDER_FILE_HEADER_TOO_LARGE));
        throw;
    }
    return FolderHeader::read(bytes);
}

std::vector<SecretEditor::BatchSecret> FolderFile::openPayload(ZipReader &zip, const Header &header,
                                                               const QString &password) {
    // Before any work: a damaged or hostile file must not take the
    // machine's memory or a lifetime of hashing.
    if (!header.kdf.isPlausible())
        throw ExchangeError(QStringLiteral(CORELIB_FOLDER_FILE_KDF_COSTS));
    QByteArray sealed;
    try {
        sealed = zip.read(zip.indexOf(QLatin1String(kPayloadName)), kMaxPayloadBytes);
    } catch (const ExchangeError &e) {
        if (e.message().contains(u"unpacks to more than"))
            throw ExchangeError(
                QStringLiteral("The folder file's content is larger than 512 MiB."));
        throw;
    }
    const QByteArray utf8 = password.toUtf8();
    const SecureBuffer secret = SecureBuffer::copyOf(utf8.constData(), size_t(utf8.size()));
    SecureBuffer key;
    try {
        key = PasswordKdf::derive(header.kdf, secret);
    } catch (const CryptoError &e) {
        throw ExchangeError(e.message());
    }
    const std::optional<SecureBuffer> plain =
        Aead::open(Cipher::xChaCha20Poly1305, key, sealed, header.bytes);
    if (!plain)
        throw ExchangeError(QStringLiteral(CORELIB_FOLDER_FILE_PASSWORD_REFUSED));

    std::vector<SecretEditor::BatchSecret> secrets;
    try {
        WireReader reader(plain->data(), qsizetype(plain->size()));
        const int32_t count = reader.readCount(20 + 1);
        for (int32_t i = 0; i < count; ++i) {
            SecretEditor::BatchSecret secret;
            secret.id = reader.readUuid();
            secret.meta = tvm::wire::read<SecretMeta>(reader);
            QByteArray record = reader.readBytes();
            secret.record = SecretRecord::decode(record);
            sodium_memzero(record.data(), size_t(record.size()));
            if (secret.id.isNull())
                damaged();
            secrets.push_back(std::move(secret));
        }
    } catch (const WireError &) {
        damaged();
    }
    return secrets;
}

QString FolderFile::fileEntry(const QUuid &secretId, const QString &fileName) {
    return QStringLiteral("files/%1/%2").arg(secretId.toString(QUuid::WithoutBraces), fileName);
}

} // namespace tvmcore
