/*
 * Puts together the longer remote paths of an account and handles the two kinds of input that come
 * back from a server: the header's bytes and the names in a listing. The functions keep no state
 * and touch no network, so callers may use them in any order. What headerBytes() writes,
 * parseHeader() accepts.
 */
#include "sync/RemoteLayout.h"

#include "sync/SyncRecord.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tvmcore {

QString RemoteLayout::record(const QString &address, const QString &deviceId, uint64_t sequence) {
    return log(address, deviceId) + QLatin1Char('/') + SyncRecord::sequenceName(sequence);
}

QString RemoteLayout::file(const QString &address, const QUuid &folderId, const QUuid &secretId,
                           const QString &name) {
    return files(address) + QLatin1Char('/') + folderId.toString(QUuid::WithoutBraces) +
           QLatin1Char('/') + secretId.toString(QUuid::WithoutBraces) + QLatin1Char('/') + name;
}

QByteArray RemoteLayout::headerBytes(const QString &address, const QString &publicKeyHex) {
    QJsonObject header;
    header.insert(QStringLiteral("address"), address);
    header.insert(QStringLiteral("format"), kFormat);
    header.insert(QStringLiteral("publicKey"), publicKeyHex);
    return QJsonDocument(header).toJson(QJsonDocument::Indented);
}

std::optional<RemoteLayout::Header> RemoteLayout::parseHeader(const QByteArray &bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // A format that is missing or not a whole number becomes -1, which never equals kFormat, so it
    // is refused like a different format.
    if (object.value(QStringLiteral("format")).toInt(-1) != kFormat ||
        !object.value(QStringLiteral("address")).isString() ||
        !object.value(QStringLiteral("publicKey")).isString())
        return std::nullopt;
    return Header{.address = object.value(QStringLiteral("address")).toString(),
                  .publicKey = object.value(QStringLiteral("publicKey")).toString()};
}

bool RemoteLayout::isDeviceId(const QString &name) {
    if (name.size() != 32)
        return false;
    for (const QChar c : name)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

bool RemoteLayout::isUuid(const QString &name) {
    // The round trip admits a single spelling: QUuid also parses braces and capitals, but those
    // print back differently and fail, so an accepted name always leads back to the same path.
    const QUuid id(name);
    return !id.isNull() && id.toString(QUuid::WithoutBraces) == name;
}

} // namespace tvmcore
