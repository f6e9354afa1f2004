#pragma once

#include <QByteArray>
#include <QString>

namespace tvmcore {

// Plain GET requests from the core's worker threads, through libcurl: TLS
// certificates always verified, no redirect followed, a connect time-out and
// a give-up on a stalled answer. Only https: addresses, and plain http: to
// this computer's loopback address (for services run beside the app).
class HttpClient {
public:
    struct Reply {
        long status = 0;
        QByteArray body;
    };
    // Throws NetError with a sentence that never carries the address.
    static Reply get(const QString &url, qint64 limit);
    static bool isAllowed(const QString &url);
};

// A failure to reach a service, as a sentence to show.
class NetError : public std::exception {
public:
    explicit NetError(QString message) : _message(std::move(message)) {}
    const QString &message() const { return _message; }
    const char *what() const noexcept override { return "network failure"; }

private:
    QString _message;
};

} // namespace tvmcore
