#include "exchange/FolderHeader.h"

#include "corelib_abi.h"
#include "exchange/ExchangeError.h"
#include "exchange/JsonFields.h"
#include "ffi/codec/ValueCodec.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tvmcore {
namespace {

[[noreturn]] void notAFolderHeader() {
    throw ExchangeError(QStringLiteral(CORELIB_FOLDER_FILE_NOT_ONE));
}

const JsonFields &headerFields() {
    static const JsonFields reader(QStringLiteral(CORELIB_FOLDER_FILE_DAMAGED));
    return reader;
}

[[noreturn]] void damagedHeader() {
    headerFields().damaged();
}

} // namespace

QByteArray FolderHeader::write(const Summary &folder, const KdfParameters &kdf) {
    const QJsonObject json{
        {QStringLiteral("format"), QLatin1String(kFormat)},
        {QStringLiteral("version"), kVersion},
        {QStringLiteral("folder"), tvm::jsonForm(folder)},
        {QStringLiteral("kdf"),
         QJsonObject{{QStringLiteral("algorithm"), tvm::jsonForm(kdf.algorithm)},
                     {QStringLiteral("opsLimit"), qint64(kdf.opsLimit)},
                     {QStringLiteral("memLimit"), qint64(kdf.memLimit)},
                     {QStringLiteral("salt"), QString::fromLatin1(kdf.salt.toBase64())}}}};
    return QJsonDocument(json).toJson(QJsonDocument::Indented);
}

FolderHeader FolderHeader::read(const QByteArray &bytes) {
    FolderHeader header;
    header.bytes = bytes;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        notAFolderHeader();
    const QJsonObject json = document.object();
    if (json.value(QStringLiteral("format")).toString() != QLatin1String(kFormat))
        notAFolderHeader();
    const QJsonValue version = json.value(QStringLiteral("version"));
    if (!version.isDouble() || version.toInteger() < 1)
        damagedHeader();
    if (version.toInteger() > kVersion)
        throw ExchangeError(QStringLiteral(CORELIB_FOLDER_FILE_NEWER));
    header.folder = headerFields().summaryOf(json.value(QStringLiteral("folder")).toObject());
    if (header.folder.name.trimmed().isEmpty())
        damagedHeader();
    const QJsonObject kdf = json.value(QStringLiteral("kdf")).toObject();
    header.kdf.algorithm =
        headerFields().enumNamed<KeyDerivation>(kdf.value(QStringLiteral("algorithm")));
    header.kdf.opsLimit = headerFields().unsignedOf(kdf.value(QStringLiteral("opsLimit")));
    header.kdf.memLimit = headerFields().unsignedOf(kdf.value(QStringLiteral("memLimit")));
    header.kdf.salt =
        QByteArray::fromBase64(kdf.value(QStringLiteral("salt")).toString().toLatin1());
    return header;
}

} // namespace tvmcore
