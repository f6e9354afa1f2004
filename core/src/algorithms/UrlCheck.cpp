#include "UrlCheck.h"

#include <QUrl>

bool UrlCheck::isWebUrl(const QString &text) {
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return false;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme(); // QUrl keeps schemes in lower case
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    return !url.host().isEmpty();
}
