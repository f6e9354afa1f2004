#include "net/CurlBody.h"

#include <curl/curl.h>

#include <mutex>

namespace tvmcore {

void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t CurlBodySink::collect(char *data, size_t size, size_t count, void *user) {
    auto *sink = static_cast<CurlBodySink *>(user);
    const size_t n = size * count;
    if (sink->body->size() + qint64(n) > sink->limit) {
        sink->tooLarge = true;
        return 0; // aborts the transfer
    }
    sink->body->append(data, qsizetype(n));
    return n;
}

} // namespace tvmcore
