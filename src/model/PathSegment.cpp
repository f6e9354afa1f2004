/*
 * Percent-encodes one path segment: "a/b c" becomes "a%2Fb%20c", while "a:b" stays as it is.
 */
#include "model/PathSegment.h"

#include <QUrl>

QString encodePathSegment(const QString &segment) {
    static const QByteArray keeps = QByteArrayLiteral("!$&'()*+,;=:@");
    return QString::fromLatin1(QUrl::toPercentEncoding(segment, keeps));
}
