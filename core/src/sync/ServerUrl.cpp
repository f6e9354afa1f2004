/*
 * Validates the server addresses used for syncing and compares them as text. check() sorts an
 * address by scheme: file: ones go through localPath(), which also yields the folder, while https:
 * and http: ones are tested here. Refusals are thrown as SyncError. sameServer() builds on
 * withoutCredentials(), and neither validates its input. Nothing is kept between calls.
 */
#include "sync/ServerUrl.h"

#include "net/HttpClient.h"
#include "sync/SyncError.h"

#include <QDir>
#include <QUrl>

#include <algorithm>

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
    // An empty string equals its own trimmed form, so it needs the second test.
    if (url.trimmed() != url || url.isEmpty())
        throw SyncError(QStringLiteral(CORELIB_SERVER_ADDRESS_BLANK));
    const QUrl parsed(url, QUrl::StrictMode);
    if (parsed.scheme() == QLatin1String("file")) {
        // Called only for what it throws; the path is not needed here.
        localPath(url);
        return;
    }
    if (parsed.scheme() != QLatin1String("https") && parsed.scheme() != QLatin1String("http"))
        throw SyncError(QStringLiteral(CORELIB_SERVER_ADDRESS_SCHEME));
    if (!parsed.isValid() || parsed.host().isEmpty())
        throw SyncError(QStringLiteral(CORELIB_SERVER_ADDRESS_NO_HOST));
    // A user name and password may stay in the address here, unlike in a file: one.
    if (parsed.hasQuery() || parsed.hasFragment())
        throw SyncError(QStringLiteral("A server address must not carry a query or a fragment."));
    // Plain http: would hand the user name and password, and every request,
    // to anyone on the way; only this computer's own loopback address is
    // spared, as for the other services the core reaches.
    if (!HttpClient::isAllowed(url))
        throw SyncError(QStringLiteral(
            "A server address must start with https:; plain http: is refused (except for "
            "127.0.0.1 or ::1 on this computer) because anyone on the network could read the "
            "user name and password and change what is stored."));
}

QString ServerUrl::withoutCredentials(const QString &url) {
    // Cut by hand so the rest of the address stays exactly as written.
    const qsizetype scheme = url.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return url;
    const qsizetype start = scheme + 3;
    qsizetype end = url.size();
    // The host part ends at the first of these, so an @ later in the path is not mistaken for the
    // end of the credentials.
    for (const QChar stop : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = url.indexOf(stop, start);
        if (at >= 0)
            end = std::min(end, at);
    }
    const qsizetype userInfoEnd = url.lastIndexOf(QLatin1Char('@'), end - 1);
    if (userInfoEnd < start)
        return url;
    return url.left(start) + url.mid(userInfoEnd + 1);
}

bool ServerUrl::sameServer(const QString &a, const QString &b) {
    auto plain = [](const QString &url) {
        QString bare = withoutCredentials(url);
        while (bare.endsWith(QLatin1Char('/')))
            bare.chop(1);
        return bare;
    };
    // Compared as text: a different letter case in the host, or a default port written out, makes
    // two servers.
    return plain(a) == plain(b);
}

} // namespace tvmcore

namespace tvmcore {

// Looks at the scheme alone, so true does not mean that check() would accept the address.
bool ServerUrl::isWebDav(const QString &url) {
    const QString scheme = QUrl(url).scheme();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

} // namespace tvmcore
