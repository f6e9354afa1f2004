#pragma once

#include <QString>

namespace tvmcore {

// Server addresses as a person enters them.
class ServerUrl {
public:
    // The local folder a file: address names; throws SyncError with a
    // sentence when the address is not an absolute, local file: URL.
    static QString localPath(const QString &url);
    // Throws SyncError unless the address is one the sync can use: an
    // absolute local file: folder, or an http: or https: WebDAV collection
    // (plain http: only when the person typed it so).
    static void check(const QString &url);
    static bool isWebDav(const QString &url);
};

} // namespace tvmcore
