#include "tools/PairingLink.h"

#include "sync/ServerUrl.h"
#include "sync/SyncError.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QLatin1StringView kPrefix("data:application/vnd.tolvenmarrisca.pairing+json;base64,");
const QLatin1StringView kServer("server");
const QLatin1StringView kPairingId("pairingId");
const QLatin1StringView kPublicKey("publicKey");

bool isLowerHex(const QString &text) {
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

// An https: server (plain http: only on loopback), or a folder on this
// computer (a share or a folder that a file-sync tool keeps in step, at the
// same place on both devices): what a sync server may be.
bool isServer(const QString &url) {
    try {
        tvmcore::ServerUrl::check(url);
        return true;
    } catch (const tvmcore::SyncError &) {
        return false;
    }
}

} // namespace

std::optional<PairingLink> PairingLink::parse(const QString &text) {
    if (text.size() > kMaxLength || !text.startsWith(kPrefix))
        return std::nullopt;
    const QString encoded = text.mid(kPrefix.size());
    for (const QChar c : encoded)
        if (c.unicode() > 0x7f)
            return std::nullopt;
    const QByteArray base64 = encoded.toLatin1();
    const auto decoded =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    // Canonical Base64 only: padding present, no stray bits, nothing skipped.
    if (!decoded || decoded.decoded.isEmpty() || decoded.decoded.toBase64() != base64)
        return std::nullopt;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(decoded.decoded, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    if (object.size() != 3 || !object.value(kServer).isString() ||
        !object.value(kPairingId).isString() || !object.value(kPublicKey).isString())
        return std::nullopt;

    PairingLink link;
    // Links made before links stopped carrying the server's login may hold
    // one; it is dropped here and never used (the server asks again).
    link.server = tvmcore::ServerUrl::withoutCredentials(object.value(kServer).toString());
    if (!isServer(link.server))
        return std::nullopt;
    const QString id = object.value(kPairingId).toString();
    link.pairingId = QUuid::fromString(id);
    if (link.pairingId.isNull() || link.pairingId.toString(QUuid::WithoutBraces) != id)
        return std::nullopt;
    const QString key = object.value(kPublicKey).toString();
    if (key.size() != 2 * kKeyBytes || !isLowerHex(key))
        return std::nullopt;
    link.publicKey = QByteArray::fromHex(key.toLatin1());
    return link;
}

QString PairingLink::toText() const {
    const QJsonObject object{
        {kServer, tvmcore::ServerUrl::withoutCredentials(server)},
        {kPairingId, pairingId.toString(QUuid::WithoutBraces)},
        {kPublicKey, QString::fromLatin1(publicKey.toHex())},
    };
    return kPrefix +
           QString::fromLatin1(QJsonDocument(object).toJson(QJsonDocument::Compact).toBase64());
}
