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
    // absolute local file: folder, or an https: WebDAV collection (plain
    // http: only on this computer's loopback address).
    static void check(const QString &url);
    // The address without a user name or password (unchanged when it has none).
    static QString withoutCredentials(const QString &url);
    // Whether two addresses name the same server folder, credentials and
    // trailing slashes aside.
    static bool sameServer(const QString &a, const QString &b);
    static bool isWebDav(const QString &url);
};

} // namespace tvmcore
