#include "net/HttpClient.h"

#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace tvmcore {
namespace {

struct Sink {
    QByteArray *body;
    qint64 limit;
    bool tooLarge = false;
};

size_t collect(char *data, size_t size, size_t count, void *user) {
    auto *sink = static_cast<Sink *>(user);
    const size_t n = size * count;
    if (sink->body->size() + qint64(n) > sink->limit) {
        sink->tooLarge = true;
        return 0;
    }
    sink->body->append(data, qsizetype(n));
    return n;
}

} // namespace

bool HttpClient::isAllowed(const QString &url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    if (parsed.scheme() == QLatin1String("https"))
        return true;
    static const QRegularExpression loopback(QStringLiteral("^(127(\\.\\d{1,3}){3}|::1)$"));
    return parsed.scheme() == QLatin1String("http") && loopback.match(parsed.host()).hasMatch();
}

HttpClient::Reply HttpClient::get(const QString &url, qint64 limit) {
    if (!isAllowed(url))
        throw NetError(QStringLiteral("the service's address must be an https: address"));
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL *curl = curl_easy_init();
    if (!curl)
        throw NetError(QStringLiteral("the service could not be reached"));
    Reply reply;
    Sink sink{.body = &reply.body, .limit = limit};
    const QByteArray encoded = QUrl(url).toEncoded();
    curl_easy_setopt(curl, CURLOPT_URL, encoded.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 20L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_easy_cleanup(curl);
    if (sink.tooLarge)
        throw NetError(QStringLiteral("the service's answer is larger than it may be"));
    if (rc == CURLE_PARTIAL_FILE || rc == CURLE_RECV_ERROR)
        throw NetError(QStringLiteral("the service's answer was cut short"));
    if (rc == CURLE_PEER_FAILED_VERIFICATION || rc == CURLE_SSL_CONNECT_ERROR)
        throw NetError(QStringLiteral("the service's certificate could not be verified"));
    if (rc != CURLE_OK)
        throw NetError(QStringLiteral("the service could not be reached"));
    return reply;
}

} // namespace tvmcore
