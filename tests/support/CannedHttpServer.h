#pragma once

// A tiny HTTP server for core tests on a thread of its own (the core's calls
// block the test thread, so no event loop serves it): it answers every
// request on a loopback port with the same raw bytes, then closes.
//
// The constructor returns once the thread waits for its first client, so a
// test may fork right after it (tests/support/LimitedChild.h): a thread that
// is still starting may hold the sanitizer allocator's lock, and the child
// would inherit it held and wait for it forever at its first allocation.

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <thread>

namespace tvmtest {

// A socket listening on a free loopback port, which it names.
inline int listenOnLoopback(quint16 &port) {
    const int listening = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(listening, reinterpret_cast<sockaddr *>(&address), size);
    ::listen(listening, 8);
    ::getsockname(listening, reinterpret_cast<sockaddr *>(&address), &size);
    port = ntohs(address.sin_port);
    return listening;
}

// A loopback port that refuses every connection for as long as it lives:
// bound but never listening, so no other process can start a server on it
// (as one could on a port merely found free and let go).
class RefusingPort {
public:
    RefusingPort() : _socket(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (_socket >= 0 && ::bind(_socket, reinterpret_cast<sockaddr *>(&address), size) == 0 &&
            ::getsockname(_socket, reinterpret_cast<sockaddr *>(&address), &size) == 0)
            _port = ntohs(address.sin_port);
    }
    ~RefusingPort() {
        if (_socket >= 0)
            ::close(_socket);
    }
    RefusingPort(const RefusingPort &) = delete;
    RefusingPort &operator=(const RefusingPort &) = delete;

    // Zero when no port could be bound.
    quint16 port() const { return _port; }

private:
    int _socket;
    quint16 _port = 0;
};

// Records the last request's head.
class CannedHttpServer {
public:
    explicit CannedHttpServer(QByteArray answer) : _answer(std::move(answer)) {
        _socket = listenOnLoopback(_port);
        _thread = std::thread([this] {
            _started.count_down();
            serve();
        });
        _started.wait();
    }
    ~CannedHttpServer() {
        _stopping = true;
        ::shutdown(_socket, SHUT_RDWR);
        ::close(_socket);
        _thread.join();
    }
    QString url(const QString &userInfo = {}) const {
        return QStringLiteral("http://") + userInfo +
               QStringLiteral("127.0.0.1:%1/dav/").arg(_port);
    }
    QByteArray lastRequest() const {
        const std::lock_guard lock(_mutex);
        return _last;
    }

private:
    void serve() {
        while (!_stopping) {
            const int client = ::accept(_socket, nullptr, nullptr);
            if (client < 0)
                return;
            QByteArray request;
            char buffer[4096];
            while (!request.contains("\r\n\r\n")) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, n);
            }
            {
                const std::lock_guard lock(_mutex);
                _last = request.left(request.indexOf("\r\n\r\n"));
            }
            ::send(client, _answer.constData(), size_t(_answer.size()), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    QByteArray _answer;
    int _socket = -1;
    quint16 _port = 0;
    std::atomic<bool> _stopping{false};
    mutable std::mutex _mutex;
    QByteArray _last;
    std::latch _started{1};
    std::thread _thread;
};

} // namespace tvmtest
