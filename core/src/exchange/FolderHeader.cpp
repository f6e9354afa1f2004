#include "exchange/FolderHeader.h"

#include "exchange/ExchangeError.h"
#include "ffi/codec/ValueCodec.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tvmcore {
namespace {

[[noreturn]] void notAFolderHeader() {
    throw ExchangeError(QStringLiteral("This is not a folder file."));
}

[[noreturn]] void damagedHeader() {
    throw ExchangeError(QStringLiteral("The folder file is damaged."));
}

template <typename E> E enumNamed(const QJsonValue &value) {
    for (const E candidate : tvm::enumValues<E>())
        if (value.toString() == tvm::detail::latin1(tvm::enumName(candidate)))
            return candidate;
    damagedHeader();
}

uint64_t unsignedOf(const QJsonValue &value) {
    if (value.isString()) {
        bool ok = false;
        const uint64_t parsed = value.toString().toULongLong(&ok);
        if (!ok)
            damagedHeader();
        return parsed;
    }
    if (!value.isDouble() || value.toDouble() < 0)
        damagedHeader();
    return uint64_t(value.toInteger());
}

Summary summaryOf(const QJsonObject &json) {
    const QUuid id(json.value(QStringLiteral("id")).toString());
    const QJsonValue name = json.value(QStringLiteral("name"));
    const uint64_t header = unsignedOf(json.value(QStringLiteral("header")));
    if (id.isNull() || !name.isString() || header > UINT16_MAX)
        damagedHeader();
    return Summary{.header = uint16_t(header),
                   .id = id,
                   .name = name.toString(),
                   .cipher = enumNamed<Cipher>(json.value(QStringLiteral("cipher"))),
                   .kdf = enumNamed<KeyDerivation>(json.value(QStringLiteral("kdf"))),
                   .flags = unsignedOf(json.value(QStringLiteral("flags")))};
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
        throw ExchangeError(QStringLiteral("This folder file was made by a newer version."));
    header.folder = summaryOf(json.value(QStringLiteral("folder")).toObject());
    if (header.folder.name.trimmed().isEmpty())
        damagedHeader();
    const QJsonObject kdf = json.value(QStringLiteral("kdf")).toObject();
    header.kdf.algorithm = enumNamed<KeyDerivation>(kdf.value(QStringLiteral("algorithm")));
    header.kdf.opsLimit = unsignedOf(kdf.value(QStringLiteral("opsLimit")));
    header.kdf.memLimit = unsignedOf(kdf.value(QStringLiteral("memLimit")));
    header.kdf.salt =
        QByteArray::fromBase64(kdf.value(QStringLiteral("salt")).toString().toLatin1());
    return header;
}

} // namespace tvmcore
