#include "net/HttpClient.h"

#include "net/CurlBody.h"
#include "net/TransferGuard.h"

#include <QUrl>

#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace tvmcore {

bool HttpClient::isLoopbackAddress(const QString &host) {
    // Read as an address, never looked up: a name, or text that only looks
    // like an address ("127.0.0.999"), could resolve anywhere.
    const QByteArray text = host.toLatin1();
    if (host.isEmpty() || text.contains('\0'))
        return false;
    in_addr v4{};
    if (::inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return ::inet_pton(AF_INET6, text.constData(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

bool HttpClient::isAllowed(const QString &url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    if (parsed.scheme() == QLatin1String("https"))
        return true;
    return parsed.scheme() == QLatin1String("http") && isLoopbackAddress(parsed.host());
}

HttpClient::Reply HttpClient::get(const QString &url, qint64 limit) {
    if (!isAllowed(url))
        throw NetError(QStringLiteral("the service's address must be an https: address"));
    initialiseCurl();
    CURL *curl = curl_easy_init();
    if (!curl)
        throw NetError(QStringLiteral("the service could not be reached"));
    Reply reply;
    CurlBodySink sink{.body = &reply.body, .limit = limit};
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
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CurlBodySink::collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // A service's answer is small: the overall deadline stays fixed,
    // whatever length the server announces.
    const TransferGuard guard(curl, TransferGuard::Allowance::fixed);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_easy_cleanup(curl);
    if (sink.tooLarge)
        throw NetError(QStringLiteral("the service's answer is larger than it may be"));
    if (guard.timedOut() || guard.abandoned())
        throw NetError(QStringLiteral("the service did not answer in time"));
    if (rc == CURLE_PARTIAL_FILE || rc == CURLE_RECV_ERROR)
        throw NetError(QStringLiteral("the service's answer was cut short"));
    if (rc == CURLE_PEER_FAILED_VERIFICATION || rc == CURLE_SSL_CONNECT_ERROR)
        throw NetError(QStringLiteral("the service's certificate could not be verified"));
    if (rc != CURLE_OK)
        throw NetError(QStringLiteral("the service could not be reached"));
    return reply;
}

} // namespace tvmcore
