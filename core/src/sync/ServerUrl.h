#pragma once

#include <QString>

namespace tvmcore {

// Server addresses as a person enters them.
class ServerUrl {
public:
    // The local folder a file: address names; throws SyncError with a
    // sentence when the address is not an absolute, local file: URL.
    static QString localPath(const QString &url);
    // Throws SyncError unless the address is one the sync can use.
    static void check(const QString &url);
};

} // namespace tvmcore
