/*
 * Strips the scheme and outer slashes from a link, then splits off an account if the path starts
 * with "accounts" and a name other than "new". "accounts/My%20Box/notes?x=1" gives the account "My
 * Box" and the location "/notes?x=1"; other links keep the stripped text as their location.
 */
#include "model/ParsedAppLink.h"

#include "platform/AppLinks.h"

#include <QUrl>

#include <stdexcept>

ParsedAppLink ParsedAppLink::parse(const QString &incoming) {
    if (!AppLinks::isAppLink(incoming))
        throw std::invalid_argument("not an app link of this application");

    // The scheme goes, then one leading "//" and every trailing slash.
    QString rest = incoming.mid(AppLinks::scheme.size() + 1);
    if (rest.startsWith(QStringLiteral("//")))
        rest.remove(0, 2);
    while (rest.endsWith(u'/'))
        rest.chop(1);
    if (!QUrl(rest, QUrl::StrictMode).isValid())
        throw std::invalid_argument("the app link is not a valid URI");

    // The path ends at whichever mark comes first, so slashes in a query or fragment do not count
    // as segment borders.
    qsizetype pathEnd = rest.size();
    for (const QChar mark : {u'?', u'#'}) {
        const qsizetype at = rest.indexOf(mark);
        if (at >= 0 && at < pathEnd)
            pathEnd = at;
    }
    const QString path = rest.left(pathEnd);
    const QString tail = rest.mid(pathEnd);

    // A leading slash yields an empty first segment, which would shift the positions tested below.
    QStringList segments = path.split(u'/');
    if (path.startsWith(u'/'))
        segments.removeFirst();

    ParsedAppLink parsed{incoming, std::nullopt, rest};
    if (segments.size() >= 2 && segments.at(0) == QStringLiteral("accounts") &&
        segments.at(1) != QStringLiteral("new")) {
        parsed.accountAddress = QUrl::fromPercentEncoding(segments.at(1).toUtf8());
        parsed.location = u'/' + segments.mid(2).join(u'/') + tail;
    }
    return parsed;
}
