#include "pairing/PairingRendezvous.h"

#include "sync/BoundedRun.h"
#include "sync/SyncEngine.h"
#include "sync/SyncError.h"
#include "sync/SyncTransport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <sodium.h>

namespace tvmcore {
namespace {

constexpr int kRendezvousFormat = 2;
constexpr int kOlderFormat = 1;
constexpr qint64 kOpenLimit = 4096;
constexpr qsizetype kNameBytes = 16;

// Runs one server step on a thread of its own, given up like a sync step.
template <typename T> T bounded(std::function<T()> step) {
    return BoundedRun<T>(std::move(step))
        .wait(std::chrono::steady_clock::now() + SyncEngine::timeLimit());
}

std::optional<PairingRendezvous::Opened> parseOpened(const QByteArray &bytes) {
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonObject object = document.object();
    const int format = object.value(QStringLiteral("format")).toInt();
    if (!document.isObject() || (format != kRendezvousFormat && format != kOlderFormat))
        return std::nullopt;
    const QDateTime expires = QDateTime::fromString(
        object.value(QStringLiteral("expires")).toString(), Qt::ISODateWithMs);
    if (!expires.isValid())
        return std::nullopt;
    return PairingRendezvous::Opened{.expires = expires, .older = format == kOlderFormat};
}

std::optional<QDateTime> parseOpen(const QByteArray &bytes) {
    const std::optional<PairingRendezvous::Opened> opened = parseOpened(bytes);
    return opened ? std::optional<QDateTime>(opened->expires) : std::nullopt;
}

bool isName(const QString &name) {
    if (name.size() != 2 * kNameBytes)
        return false;
    for (const QChar c : name)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

} // namespace

PairingRendezvous::PairingRendezvous(QString url, const QUuid &pairingId)
    : _url(std::move(url)), _path(root() + QLatin1Char('/') + nameOf(pairingId)) {}

QString PairingRendezvous::nameOf(const QUuid &pairingId) {
    static const QByteArray key = QByteArrayLiteral("tvm/pairing/rendezvous/v1");
    const QByteArray id = pairingId.toRfc4122();
    unsigned char hash[kNameBytes];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char *>(id.constData()),
                       size_t(id.size()), reinterpret_cast<const unsigned char *>(key.constData()),
                       size_t(key.size()));
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(hash), sizeof hash).toHex());
}

std::optional<QDateTime> PairingRendezvous::expiryIn(const QByteArray &bytes) {
    return parseOpen(bytes);
}

void PairingRendezvous::open(const QDateTime &expires) const {
    const QByteArray bytes =
        QJsonDocument(
            QJsonObject{{QStringLiteral("format"), kRendezvousFormat},
                        {QStringLiteral("expires"), expires.toUTC().toString(Qt::ISODateWithMs)}})
            .toJson(QJsonDocument::Compact);
    write(kOpen, bytes);
}

std::optional<PairingRendezvous::Opened> PairingRendezvous::opened() const {
    const std::optional<QByteArray> bytes = read(kOpen, kOpenLimit);
    if (!bytes)
        return std::nullopt;
    const std::optional<Opened> opened = parseOpened(*bytes);
    if (!opened)
        throw SyncError(QStringLiteral("The server holds something else where the pairing "
                                       "should be."));
    return opened;
}

std::optional<QDateTime> PairingRendezvous::expiry() const {
    const std::optional<Opened> open = opened();
    return open ? std::optional<QDateTime>(open->expires) : std::nullopt;
}

QStringList PairingRendezvous::present() const {
    return bounded<QStringList>(
        [url = _url, path = _path] { return SyncTransport::open(url)->list(path); });
}

std::optional<QByteArray> PairingRendezvous::read(const char *name, qint64 limit) const {
    return bounded<std::optional<QByteArray>>(
        [url = _url, path = _path + QLatin1Char('/') + QLatin1String(name), limit] {
            return SyncTransport::open(url)->read(path, limit);
        });
}

void PairingRendezvous::write(const char *name, const QByteArray &bytes) const {
    bounded<bool>([url = _url, path = _path + QLatin1Char('/') + QLatin1String(name), bytes] {
        SyncTransport::open(url)->writeNew(path, bytes);
        return true;
    });
}

void PairingRendezvous::remove() const {
    bounded<bool>([url = _url, path = _path] {
        const std::unique_ptr<SyncTransport> server = SyncTransport::open(url);
        server->remove(path);
        // The last pairing on the server leaves no empty folder behind;
        // tidying only, so a failure to is no failure of the removal.
        try {
            server->removeIfEmpty(root());
        } catch (const SyncError &) {
        }
        return true;
    });
}

void PairingRendezvous::sweep(const QDateTime &now) const {
    const QDateTime before = now.addSecs(-3600);
    bounded<bool>([url = _url, before] {
        const std::unique_ptr<SyncTransport> server = SyncTransport::open(url);
        for (const QString &name : server->list(root())) {
            if (!isName(name))
                continue;
            const QString path = root() + QLatin1Char('/') + name;
            const std::optional<QByteArray> open =
                server->read(path + QLatin1Char('/') + QLatin1String(kOpen), kOpenLimit);
            const std::optional<QDateTime> expires = open ? parseOpen(*open) : std::nullopt;
            if (expires && *expires < before)
                server->remove(path);
        }
        return true;
    });
}

} // namespace tvmcore
