#include "sync/ServerUrl.h"

#include "sync/SyncError.h"

#include <QDir>
#include <QUrl>

namespace tvmcore {

QString ServerUrl::localPath(const QString &url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme() != QLatin1String("file"))
        throw SyncError(QStringLiteral("The server address is not a valid file: address."));
    if (!parsed.host().isEmpty() && parsed.host() != QLatin1String("localhost"))
        throw SyncError(QStringLiteral("A file: server address must name a folder on this "
                                       "computer."));
    if (parsed.hasQuery() || parsed.hasFragment() || !parsed.userInfo().isEmpty())
        throw SyncError(QStringLiteral("A file: server address must not carry a query, a "
                                       "fragment or a user name."));
    const QString path = parsed.toLocalFile();
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        throw SyncError(QStringLiteral("A file: server address must name an absolute folder."));
    // Dot segments would let the stored address and the folder used differ.
    if (QDir::cleanPath(path) != path && QDir::cleanPath(path) + QLatin1Char('/') != path)
        throw SyncError(QStringLiteral("A file: server address must not contain \".\" or "
                                       "\"..\" segments."));
    return QDir::cleanPath(path);
}

void ServerUrl::check(const QString &url) {
    if (url.trimmed() != url || url.isEmpty())
        throw SyncError(QStringLiteral("The server address is empty or has surrounding blanks."));
    const QUrl parsed(url, QUrl::StrictMode);
    if (parsed.scheme() == QLatin1String("file")) {
        localPath(url);
        return;
    }
    if (parsed.scheme() != QLatin1String("https") && parsed.scheme() != QLatin1String("http"))
        throw SyncError(QStringLiteral("A server address must start with file:, https: or http:."));
    if (!parsed.isValid() || parsed.host().isEmpty())
        throw SyncError(QStringLiteral("The server address has no host."));
    if (parsed.hasQuery() || parsed.hasFragment())
        throw SyncError(QStringLiteral("A server address must not carry a query or a fragment."));
}

} // namespace tvmcore

namespace tvmcore {

bool ServerUrl::isWebDav(const QString &url) {
    const QString scheme = QUrl(url).scheme();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

} // namespace tvmcore
