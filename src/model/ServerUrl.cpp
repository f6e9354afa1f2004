#include "model/ServerUrl.h"

#include <QUrl>

QString serverUrlWithoutPassword(const QString &url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (parsed.isValid())
        return parsed.password().isEmpty() ? url : parsed.toString(QUrl::RemovePassword);
    // A text that does not parse may still hold "scheme://user:password@":
    // cut the password out of its authority by hand.
    const qsizetype start = url.indexOf(QStringLiteral("://"));
    if (start < 0)
        return url;
    const qsizetype authority = start + 3;
    qsizetype end = url.size();
    for (const QChar stop : {QChar(u'/'), QChar(u'?'), QChar(u'#')}) {
        const qsizetype at = url.indexOf(stop, authority);
        if (at >= 0 && at < end)
            end = at;
    }
    const qsizetype at = url.lastIndexOf(QChar(u'@'), end - 1);
    if (at < authority)
        return url;
    const qsizetype colon = url.indexOf(QChar(u':'), authority);
    if (colon < 0 || colon > at)
        return url;
    return url.left(colon) + url.mid(at);
}
