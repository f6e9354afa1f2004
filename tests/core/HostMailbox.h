#pragma once

#include "corelib_abi.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>

// A tiny host for the core library: its post function files every message
// under its port in a thread-safe mailbox that tests wait on.
class HostMailbox {
public:
    struct Message {
        uint8_t action = 0xFF;
        QByteArray payload;
        // The text of an error or panic payload.
        QString text() const;
    };

    static HostMailbox &instance();
    static bool post(int64_t port, const CoreLibMessage *message);

    int64_t openPort();
    // Later posts to the port are refused, as the application does once it
    // stopped listening.
    void closePort(int64_t port);

    // The wait only ends a call that never answers: a busy machine under
    // the sanitizers takes many times longer than a quiet one (a 64 MiB
    // archive unpacked while other tests run), so it stays far beyond any
    // answer and leaves the entry's own time limit to judge.
    std::optional<Message> next(int64_t port,
                                std::chrono::milliseconds timeout = std::chrono::seconds(120));
    // True when nothing more arrives on the port within the time given.
    bool staysQuiet(int64_t port,
                    std::chrono::milliseconds within = std::chrono::milliseconds(150));

private:
    std::mutex _mutex;
    std::condition_variable _arrived;
    std::map<int64_t, std::deque<QByteArray>> _messages;
    std::set<int64_t> _closed;
    int64_t _nextPort = 1;
};
