#include "sync/WebDavTransport.h"

#include "net/CurlBody.h"
#include "net/TransferGuard.h"
#include "sync/SyncError.h"

#include <QUrl>
#include <QUuid>
#include <QXmlStreamReader>

#include <curl/curl.h>

#include <algorithm>
#include <string_view>
#include <utility>

namespace tvmcore {
namespace {

constexpr long kConnectSeconds = 10;
constexpr long kStalledSeconds = 20;
// A listing of a log folder holds one short entry per record: far below
// these, which only keep a hostile server from costing memory and time.
constexpr qint64 kMaxListingBytes = 4 << 20;
constexpr int kMaxListingDepth = 64;
// The text a listing may hand over, entities and all: no larger than its
// bytes, since a listing may declare no entities of its own.
constexpr qint64 kMaxListingChars = kMaxListingBytes;
// A tag of a listing names an element and a few namespaces: far below
// these. The parser reads a start tag whole, as one token, and checks each
// of its attributes against all before it; one tag of a few MB could keep
// it busy for minutes.
constexpr qsizetype kMaxTagBytes = 16 << 10;
constexpr qsizetype kMaxTagAttributes = 64;

enum class TagScan { fits, tooLarge, gaveUp };

// Whether every tag of a listing fits the bounds above, counted on the
// bytes before the parser reads any: the attributes are the "=" outside
// quotes. Comments, character data and processing instructions hold none.
// Stops when the sync gives up on this server.
TagScan scanTags(const QByteArray &body) {
    static constexpr std::pair<std::string_view, std::string_view> kUntagged[] = {
        {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
    const QByteArrayView bytes(body);
    qsizetype at = 0;
    while ((at = bytes.indexOf('<', at)) >= 0) {
        if (TransferGuard::callerGaveUp())
            return TagScan::gaveUp;
        const QByteArrayView rest = bytes.sliced(at);
        bool skipped = false;
        for (const auto &[open, close] : kUntagged) {
            if (!rest.startsWith(QByteArrayView(open)))
                continue;
            const qsizetype end = rest.indexOf(QByteArrayView(close), qsizetype(open.size()));
            if (end < 0)
                return TagScan::fits; // the parser finds it unfinished
            at += end + qsizetype(close.size());
            skipped = true;
            break;
        }
        if (skipped)
            continue;
        const qsizetype limit = std::min(rest.size(), kMaxTagBytes + 1);
        qsizetype attributes = 0;
        char quote = 0;
        qsizetype i = 1;
        for (; i < limit; ++i) {
            const char c = rest[i];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '=' && ++attributes > kMaxTagAttributes) {
                return TagScan::tooLarge;
            } else if (c == '>') {
                break;
            }
        }
        if (i > kMaxTagBytes)
            return TagScan::tooLarge;
        at += i + 1;
    }
    return TagScan::fits;
}

struct Source {
    const QByteArray *bytes;
    qsizetype offset = 0;
};

size_t supply(char *buffer, size_t size, size_t count, void *user) {
    auto *source = static_cast<Source *>(user);
    const size_t n = std::min(size * count, size_t(source->bytes->size() - source->offset));
    memcpy(buffer, source->bytes->constData() + source->offset, n);
    source->offset += qsizetype(n);
    return n;
}

SyncError unreachable() {
    return SyncError(QStringLiteral(CORELIB_SERVER_UNREACHABLE));
}

SyncError answered(long status) {
    if (status == 401)
        return SyncError::loginNeeded();
    if (status == 403)
        return SyncError(QStringLiteral(CORELIB_SERVER_LOGIN_REFUSED));
    if (status == 507)
        return SyncError(QStringLiteral(CORELIB_SERVER_NO_SPACE));
    if (status >= 300 && status < 400)
        return SyncError(QStringLiteral("The server sent the request elsewhere; redirects are "
                                        "not followed."));
    return SyncError(QStringLiteral(CORELIB_SERVER_ANSWERED_STATUS).arg(status));
}

} // namespace

WebDavTransport::WebDavTransport(const QString &url) {
    initialiseCurl();
    QUrl parsed(url, QUrl::StrictMode);
    _user = parsed.userName(QUrl::FullyDecoded).toUtf8();
    _password = parsed.password(QUrl::FullyDecoded).toUtf8();
    parsed.setUserInfo(QString());
    QString path = parsed.path(QUrl::FullyDecoded);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    parsed.setPath(path);
    _base = parsed.toEncoded();
    _basePath = path.toUtf8();
}

QByteArray WebDavTransport::urlOf(const QString &path) const {
    // Our paths are made of hexadecimal, digits, UUIDs and fixed names only.
    return _base + QUrl::toPercentEncoding(path, "/");
}

WebDavTransport::Reply WebDavTransport::request(const char *method, const QString &path,
                                                const QList<QByteArray> &headers,
                                                const QByteArray *upload, qint64 limit) const {
    CURL *curl = curl_easy_init();
    if (!curl)
        throw unreachable();
    Reply reply;
    CurlBodySink sink{.body = &reply.body, .limit = limit};
    Source source{.bytes = upload};
    const QByteArray url = urlOf(path);
    curl_slist *list = nullptr;
    for (const QByteArray &header : headers)
        list = curl_slist_append(list, header.constData());
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStalledSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CurlBodySink::collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    if (!_user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, _user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, _password.constData());
    }
    if (qstrcmp(method, "HEAD") == 0)
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    if (upload) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, supply);
        curl_easy_setopt(curl, CURLOPT_READDATA, &source);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload->size()));
    }
    const TransferGuard guard(curl);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    if (sink.tooLarge)
        throw qstrcmp(method, "PROPFIND") == 0
            ? SyncError(QStringLiteral("The server's listing is larger than 4 MiB."))
            : SyncError::tooLarge();
    if (rc == CURLE_OPERATION_TIMEDOUT || guard.timedOut() || guard.abandoned())
        throw SyncError(QStringLiteral(CORELIB_SERVER_TIMED_OUT));
    if (rc == CURLE_PEER_FAILED_VERIFICATION || rc == CURLE_SSL_CACERT_BADFILE ||
        rc == CURLE_SSL_CONNECT_ERROR)
        throw SyncError(QStringLiteral(CORELIB_SERVER_CERTIFICATE));
    if (rc == CURLE_PARTIAL_FILE || rc == CURLE_RECV_ERROR)
        throw SyncError(QStringLiteral(CORELIB_SERVER_ANSWER_CUT));
    if (rc != CURLE_OK)
        throw unreachable();
    return reply;
}

void WebDavTransport::check() {
    const Reply root = request("PROPFIND", QString(), {"Depth: 0"});
    if (root.status == 207)
        return;
    if (root.status != 404)
        throw answered(root.status);
    const Reply made = request("MKCOL", QString());
    if (made.status != 201)
        throw SyncError(QStringLiteral(CORELIB_SERVER_FOLDER_NOT_CREATED));
}

QStringList WebDavTransport::list(const QString &path) {
    return visibleNames(entries(path));
}

std::optional<QByteArray> WebDavTransport::read(const QString &path, qint64 limit) {
    Reply reply = request("GET", path, {}, nullptr, limit);
    if (reply.status == 404)
        return std::nullopt;
    if (reply.status != 200)
        throw answered(reply.status);
    return std::move(reply.body);
}

void WebDavTransport::makeCollections(const QString &path) {
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current;
    for (const QString &part : parts) {
        current += part + QLatin1Char('/');
        const Reply made = request("MKCOL", current);
        // 405: it is there already.
        if (made.status != 201 && made.status != 405)
            throw answered(made.status);
    }
}

void WebDavTransport::writeNew(const QString &path, const QByteArray &bytes) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString parent = slash < 0 ? QString() : path.left(slash);
    const QString temporary = (parent.isEmpty() ? QString() : parent + QLatin1Char('/')) +
                              QStringLiteral(".tmp-") +
                              QUuid::createUuid().toString(QUuid::WithoutBraces);
    Reply put = request("PUT", temporary, {}, &bytes);
    if (put.status == 404 || put.status == 409) {
        makeCollections(parent);
        put = request("PUT", temporary, {}, &bytes);
    }
    if (put.status != 201 && put.status != 204)
        throw answered(put.status);
    const Reply moved = request("MOVE", temporary, {"Destination: " + urlOf(path), "Overwrite: F"});
    if (moved.status == 201 || moved.status == 204)
        return;
    request("DELETE", temporary);
    if (moved.status != 412)
        throw answered(moved.status);
    // Written before by a run whose answer was lost: the same bytes are fine.
    const std::optional<QByteArray> existing = read(path, bytes.size());
    if (!existing || *existing != bytes)
        throw SyncError(QStringLiteral("The server already holds a different file at a place "
                                       "only this device writes to."));
}

void WebDavTransport::remove(const QString &path) {
    const Reply reply = request("DELETE", path + QLatin1Char('/'));
    if (reply.status == 404 || (reply.status >= 200 && reply.status < 300))
        return;
    // A file rather than a collection.
    const Reply file = request("DELETE", path);
    if (file.status != 404 && (file.status < 200 || file.status >= 300))
        throw answered(file.status);
}

std::vector<WebDavTransport::Entry> WebDavTransport::entries(const QString &path) {
    const QString collection = path.isEmpty() ? QString() : path + QLatin1Char('/');
    const Reply reply = request("PROPFIND", collection, {"Depth: 1"}, nullptr, kMaxListingBytes);
    if (reply.status == 404)
        return {};
    if (reply.status != 207)
        throw answered(reply.status);
    return entriesInListing(reply.body, QString::fromUtf8(_basePath) + collection);
}

QStringList WebDavTransport::namesInListing(const QByteArray &body, const QString &prefix) {
    return visibleNames(entriesInListing(body, prefix));
}

QStringList WebDavTransport::visibleNames(const std::vector<Entry> &entries) {
    QStringList names;
    for (const Entry &entry : entries)
        if (!entry.name.startsWith(QLatin1Char('.')))
            names.append(entry.name);
    names.sort();
    return names;
}

std::vector<WebDavTransport::Entry> WebDavTransport::entriesInListing(const QByteArray &body,
                                                                      const QString &prefix) {
    const auto unreadable = [] {
        return SyncError(QStringLiteral("The server's listing could not be read."));
    };
    const auto gaveUp = [] { return SyncError(QStringLiteral(CORELIB_SERVER_TIMED_OUT)); };
    switch (scanTags(body)) {
    case TagScan::fits:
        break;
    case TagScan::tooLarge:
        throw unreadable();
    case TagScan::gaveUp:
        throw gaveUp();
    }
    std::vector<Entry> found;
    std::optional<Entry> current;
    QXmlStreamReader xml(body);
    int depth = 0;
    qint64 chars = 0;
    // Text handed over, counted against the cap before it is kept.
    const auto counted = [&](QString text) {
        chars += text.size();
        if (chars > kMaxListingChars)
            throw unreadable();
        return text;
    };
    while (!xml.atEnd()) {
        // A sync that gave up on this server stops reading what it sent;
        // with its tags bounded, no token takes long.
        if (TransferGuard::callerGaveUp())
            throw gaveUp();
        xml.readNext();
        // A listing needs no document type; one could declare entities that
        // expand a small reply into gigabytes.
        if (xml.tokenType() == QXmlStreamReader::DTD ||
            xml.tokenType() == QXmlStreamReader::EntityReference)
            throw unreadable();
        if (xml.isCharacters())
            chars += xml.text().size();
        if (chars > kMaxListingChars)
            throw unreadable();
        if (xml.isEndElement())
            --depth;
        if (xml.isStartElement() && ++depth > kMaxListingDepth)
            throw unreadable();
        if (xml.namespaceUri() != QLatin1String("DAV:"))
            continue;
        if (xml.isStartElement() && xml.name() == QLatin1String("response")) {
            current.emplace();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("response")) {
            if (current && !current->name.isEmpty())
                found.push_back(std::move(*current));
            current.reset();
        } else if (xml.isStartElement() && current && xml.name() == QLatin1String("href")) {
            QString href = QUrl(counted(xml.readElementText())).path(QUrl::FullyDecoded);
            --depth; // the element's end, read with its text
            if (href.endsWith(QLatin1Char('/')))
                href.chop(1);
            if (href.startsWith(prefix) && href.size() > prefix.size() &&
                !href.mid(prefix.size()).contains(QLatin1Char('/')))
                current->name = href.mid(prefix.size());
        } else if (xml.isStartElement() && current &&
                   xml.name() == QLatin1String("getlastmodified")) {
            // An HTTP date; Qt reads its "GMT" only as a numeric zone.
            QString text = counted(xml.readElementText()).trimmed();
            --depth;
            if (text.endsWith(QLatin1String(" GMT")))
                text = text.chopped(4) + QStringLiteral(" +0000");
            current->lastModified = QDateTime::fromString(text, Qt::RFC2822Date);
        }
    }
    if (xml.hasError())
        throw unreadable();
    return found;
}

QStringList WebDavTransport::staleTemporaries(const QString &path, const QDateTime &before) {
    QStringList names;
    for (const Entry &entry : entries(path))
        if (entry.name.startsWith(QLatin1String(".tmp-")) && entry.lastModified.isValid() &&
            entry.lastModified < before)
            names.append(entry.name);
    return names;
}

void WebDavTransport::removeIfEmpty(const QString &path) {
    // WebDAV has no delete-if-empty: a device that puts something there
    // between the listing and the delete loses it, and its pairing fails
    // as if it had expired. A missing folder answers the delete with 404.
    if (!entries(path).empty())
        return;
    const Reply reply = request("DELETE", path + QLatin1Char('/'));
    if (reply.status != 404 && (reply.status < 200 || reply.status >= 300))
        throw answered(reply.status);
}

} // namespace tvmcore
