#pragma once

#include <QString>

#include <chrono>

// The later start's end of the link hand-over: writes the link that
// launched this process to the running instance (see AppLinkServer).
class AppLinkForwarder {
public:
    // True when an instance listens on the name and took the whole link;
    // false for a text that is no app link, and when nobody answers in time.
    // Blocks for at most about the timeout; it runs before any window exists.
    static bool forward(const QString &serverName, const QString &link,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));
};
