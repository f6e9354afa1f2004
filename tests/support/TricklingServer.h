#pragma once

// A loopback HTTP server for core tests, on a thread of its own, that
// announces a body and then trickles it.

#include "CannedHttpServer.h"
#include "TimeScale.h"

#include <chrono>
#include <optional>

namespace tvmtest {

// A server that sends a head announcing `announced` bytes and then one byte
// every 100 ms, for at most ten seconds; it notes when its client hung up.
class TricklingServer {
public:
    explicit TricklingServer(int announced) : _announced(announced) {
        _socket = listenOnLoopback(_port);
        _thread = std::thread([this] { serve(); });
    }
    ~TricklingServer() {
        ::shutdown(_socket, SHUT_RDWR);
        ::close(_socket);
        _thread.join();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/dav/").arg(_port); }
    // When the client went away; empty while it has not.
    std::optional<std::chrono::steady_clock::time_point> hungUp() const {
        const std::lock_guard lock(_mutex);
        return _hungUp;
    }

private:
    void serve() {
        const int client = ::accept(_socket, nullptr, nullptr);
        if (client < 0)
            return;
        char buffer[4096];
        QByteArray request;
        while (!request.contains("\r\n\r\n")) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, n);
        }
        const QByteArray head =
            "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(_announced) + "\r\n\r\n";
        ::send(client, head.constData(), size_t(head.size()), MSG_NOSIGNAL);
        const auto until =
            std::chrono::steady_clock::now() + tvmtest::scaled(std::chrono::seconds(10));
        while (std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            char probe;
            // A closed connection reads as its end, or fails to take a byte.
            if (::recv(client, &probe, 1, MSG_DONTWAIT) == 0 ||
                ::send(client, "x", 1, MSG_NOSIGNAL) != 1) {
                const std::lock_guard lock(_mutex);
                _hungUp = std::chrono::steady_clock::now();
                break;
            }
        }
        ::close(client);
    }

    int _announced;
    int _socket = -1;
    quint16 _port = 0;
    mutable std::mutex _mutex;
    std::optional<std::chrono::steady_clock::time_point> _hungUp;
    std::thread _thread;
};

} // namespace tvmtest
