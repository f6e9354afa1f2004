#pragma once

#include <QString>

#include <stdexcept>

// An update's installer that may not be kept or opened: its address is not
// HTTPS, its version is no plain version number, or the downloaded file
// failed its digest or signature check.
class InstallerRejected : public std::runtime_error {
public:
    explicit InstallerRejected(const QString &message)
        : std::runtime_error(message.toStdString()) {}
};
