#pragma once

#include <QString>

#include <stdexcept>

// A download that could not be completed: no content length, a network
// failure, a time-out or a body that ended early.
class DownloadError : public std::runtime_error {
public:
    explicit DownloadError(const QString &message) : std::runtime_error(message.toStdString()) {}
};
