#pragma once

#include <QByteArray>
#include <QString>

namespace tvmcore {

// Plain GET requests from the core's worker threads, through libcurl: TLS
// certificates always verified, no redirect followed, a connect time-out, a
// give-up on a stalled answer and a fixed overall deadline (the
// TransferGuard rule's base). Only https: addresses, and plain http: to
// a loopback address written as one (127.0.0.0/8 or ::1, for services run
// beside the app); a host name is never trusted to be this computer.
class HttpClient {
public:
    struct Reply {
        long status = 0;
        QByteArray body;
    };
    // Throws NetError with a sentence that never carries the address.
    static Reply get(const QString &url, qint64 limit);
    static bool isAllowed(const QString &url);
    // Whether a URL's host text is an IPv4 address in 127.0.0.0/8 or the
    // IPv6 address ::1, read without any lookup.
    static bool isLoopbackAddress(const QString &host);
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
