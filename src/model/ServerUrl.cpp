#include "model/ServerUrl.h"

#include <QUrl>

#include <algorithm>

namespace {

// The password cut out of the "scheme://user:password@" authority that
// starts at `schemeEnd` (the index of "://"); the authority ends at `/`, `?`,
// `#` or, in running text, a blank. Answers whether anything was cut.
bool cutPassword(QString &text, qsizetype schemeEnd, bool inText, qsizetype *next) {
    const qsizetype authority = schemeEnd + 3;
    qsizetype end = authority;
    while (end < text.size()) {
        const QChar c = text.at(end);
        if (c == u'/' || c == u'?' || c == u'#' || (inText && c.isSpace()))
            break;
        ++end;
    }
    *next = end;
    const qsizetype at = text.lastIndexOf(QChar(u'@'), end - 1);
    if (at < authority)
        return false;
    const qsizetype colon = text.indexOf(QChar(u':'), authority);
    if (colon < 0 || colon > at)
        return false;
    text.remove(colon, at - colon);
    *next = end - (at - colon);
    return true;
}

// Where the authority after "scheme://" at `schemeEnd` ends, and the "@"
// that closes its login in it (or -1).
qsizetype loginEnd(const QString &url, qsizetype schemeEnd) {
    const qsizetype authority = schemeEnd + 3;
    qsizetype end = url.size();
    for (const QChar stop : {u'/', u'?', u'#'}) {
        const qsizetype at = url.indexOf(stop, authority);
        if (at >= 0)
            end = std::min(end, at);
    }
    const qsizetype at = url.lastIndexOf(QChar(u'@'), end - 1);
    return at < authority ? -1 : at;
}

} // namespace

QString serverUrlWithoutLogin(const QString &url) {
    const qsizetype scheme = url.indexOf(QStringLiteral("://"));
    if (scheme < 0)
        return url;
    const qsizetype at = loginEnd(url, scheme);
    return at < 0 ? url : url.left(scheme + 3) + url.mid(at + 1);
}

QString serverUrlWithLogin(const QString &url, const QString &userName, const QString &password) {
    const qsizetype scheme = url.indexOf(QStringLiteral("://"));
    if (scheme < 0 || loginEnd(url, scheme) >= 0)
        return url;
    return url.left(scheme + 3) + QString::fromLatin1(QUrl::toPercentEncoding(userName)) + u':' +
           QString::fromLatin1(QUrl::toPercentEncoding(password)) + u'@' + url.mid(scheme + 3);
}

QString serverUrlWithoutPassword(const QString &url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (parsed.isValid())
        return parsed.password().isEmpty() ? url : parsed.toString(QUrl::RemovePassword);
    // A text that does not parse may still hold "scheme://user:password@":
    // cut the password out of its authority by hand.
    const qsizetype start = url.indexOf(QStringLiteral("://"));
    if (start < 0)
        return url;
    QString shown = url;
    qsizetype next = 0;
    cutPassword(shown, start, false, &next);
    return shown;
}

QString textWithoutServerPasswords(const QString &text) {
    QString shown = text;
    qsizetype from = 0;
    for (qsizetype at = shown.indexOf(QStringLiteral("://"), from); at >= 0;
         at = shown.indexOf(QStringLiteral("://"), from)) {
        qsizetype next = at + 3;
        cutPassword(shown, at, true, &next);
        from = next;
    }
    return shown;
}
