/*
 * Turns location text into decoded path segments and query items and writes them back encoded.
 * parse() splits the text at its separators before it decodes anything, so an escaped "?", "&" or
 * "=" remains data; decodeComponent() then checks each piece. The with... methods change a copy
 * and leave the original as it is. Bad input surfaces as Invalid, which tryParse() turns into
 * none.
 */
#include "navigation/Location.h"

#include "model/PathSegment.h"

#include <QStringDecoder>
#include <QUrl>

namespace {

// Characters of a query key or value that stay as they are besides the
// unreserved ones; a space is written as "+".
const QByteArray queryKeeps = QByteArrayLiteral("!*'() ");

// Gives -1 for a character that is no hex digit, which the caller uses to detect a bad escape.
int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Covers C0, DEL and C1 (0x7F to 0x9F).
bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Decodes one percent-encoded component; a plus is a space in a query.
QString decodeComponent(QStringView text, bool plusIsSpace) {
    // Bytes are gathered first and decoded together, because one character may span several
    // escapes: "%C3%A9" is two bytes but one letter.
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'%') {
            // Both digits must lie inside the text: for "%4" at the end, i + 2 equals the size, so
            // high is -1 and the escape is refused without reading past the end.
            const int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
            const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
            if (low < 0)
                throw Location::Invalid("the location has a bad percent-encoding");
            bytes.append(char(high * 16 + low));
            i += 2;
        } else if (c == u'+' && plusIsSpace) {
            bytes.append(' ');
        } else if (c.unicode() < 0x80) {
            bytes.append(char(c.unicode()));
        } else {
            // Raw text outside ASCII travels as its UTF-8 bytes.
            qsizetype end = i + 1;
            // Both halves of a surrogate pair must be converted together; a lone half has no valid
            // UTF-8 form.
            if (c.isHighSurrogate() && end < text.size() && text[end].isLowSurrogate())
                ++end;
            bytes.append(text.sliced(i, end - i).toUtf8());
            // The loop's own ++i then moves on to end.
            i = end - 1;
        }
    }
    // Stateless makes a sequence cut short at the end an error, as in "%C3" alone, instead of
    // holding it back for a further call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        throw Location::Invalid("the location is not valid UTF-8");
    // Checked after decoding, so that an escaped control character such as "%0A" is caught as well
    // as a raw one.
    for (const char32_t c : decoded.toUcs4()) {
        if (isControl(c))
            throw Location::Invalid("the location has control characters");
    }
    return decoded;
}

} // namespace

// The root has no trailing slash of its own, so "/" has a single representation and compares equal
// however it was built.
Location::Location(QStringList segments, QList<QueryItem> query, bool trailingSlash)
    : _segments(std::move(segments)), _query(std::move(query)),
      _trailingSlash(trailingSlash && !_segments.isEmpty()) {}

Location Location::parse(const QString &text) {
    // The limit counts UTF-16 units of the whole text, the fragment included, since it is tested
    // before anything is cut off.
    if (text.size() > maxLength)
        throw Invalid("the location is too long");
    if (!text.startsWith(u'/'))
        throw Invalid("the location does not start with \"/\"");
    QStringView rest(text);
    // The fragment goes first: a "?" after "#" belongs to the fragment and must not start a query.
    if (const qsizetype hash = rest.indexOf(u'#'); hash >= 0)
        rest = rest.first(hash);
    QStringView pathText = rest;
    QStringView queryText;
    if (const qsizetype mark = rest.indexOf(u'?'); mark >= 0) {
        pathText = rest.first(mark);
        queryText = rest.sliced(mark + 1);
    }

    Location location;
    pathText = pathText.sliced(1);
    if (!pathText.isEmpty()) {
        if (pathText.endsWith(u'/')) {
            // Setting the flag directly keeps the root rule: the loop below either adds a segment
            // or throws. For "//" the chopped text is empty, splits into one empty segment and is
            // refused.
            location._trailingSlash = true;
            pathText.chop(1);
        }
        for (const QStringView segment : pathText.split(u'/')) {
            if (segment.isEmpty())
                throw Invalid("the location has an empty segment");
            location._segments.append(decodeComponent(segment, false));
        }
    }
    if (!queryText.isEmpty()) {
        for (const QStringView item : queryText.split(u'&')) {
            // Stray separators are tolerated here, unlike in the path: "a=1&&b=2" gives two items.
            if (item.isEmpty())
                continue;
            // Only the first "=" separates, so "a=b=c" has the key "a" and the value "b=c".
            const qsizetype equals = item.indexOf(u'=');
            if (equals < 0) {
                location._query.append({decodeComponent(item, true), std::nullopt});
            } else {
                location._query.append({decodeComponent(item.first(equals), true),
                                        decodeComponent(item.sliced(equals + 1), true)});
            }
        }
    }
    return location;
}

std::optional<Location> Location::tryParse(const QString &text) {
    try {
        return parse(text);
    } catch (const Invalid &) {
        return std::nullopt;
    }
}

std::optional<QString> Location::segment(qsizetype index) const {
    if (index < 0 || index >= _segments.size())
        return std::nullopt;
    return _segments.at(index);
}

bool Location::hasQueryKey(const QString &key) const {
    return queryValue(key).has_value();
}

std::optional<QString> Location::queryValue(const QString &key) const {
    for (const QueryItem &item : _query) {
        // An empty string rather than none, so that hasQueryKey() also finds a key written without
        // "=".
        if (item.key == key)
            return item.value.value_or(QString());
    }
    return std::nullopt;
}

Location Location::withQueryValue(const QString &key, const QString &value) const {
    Location copy = *this;
    for (QueryItem &item : copy._query) {
        // Later items with the same key keep their values, and the order of the query does not
        // change.
        if (item.key == key) {
            item.value = value;
            return copy;
        }
    }
    copy._query.append({key, value});
    return copy;
}

Location Location::withoutQueryKeys(const QStringList &keys) const {
    Location copy = *this;
    copy._query.removeIf([&keys](const QueryItem &item) { return keys.contains(item.key); });
    return copy;
}

Location Location::withQuery(QList<QueryItem> query) const {
    Location copy = *this;
    copy._query = std::move(query);
    return copy;
}

Location Location::withTrailingSlash() const {
    Location copy = *this;
    copy._trailingSlash = !copy._segments.isEmpty();
    return copy;
}

// From "/tag/H/work", "view/F/S" leads to "/tag/H/view/F/S"; from "/tag/H/work/" it leads to
// "/tag/H/work/view/F/S". Dot segments get no special treatment.
Location Location::resolve(const QString &reference) const {
    QStringList segments = _segments;
    if (!_trailingSlash && !segments.isEmpty())
        segments.removeLast();
    QStringView rest(reference);
    const bool trailing = rest.endsWith(u'/');
    if (trailing)
        rest.chop(1);
    if (!rest.isEmpty()) {
        for (const QStringView segment : rest.split(u'/')) {
            // This also refuses a reference that starts with "/", since its first piece is empty.
            if (segment.isEmpty())
                throw Invalid("the reference has an empty segment");
            segments.append(decodeComponent(segment, false));
        }
    }
    return Location(std::move(segments), {}, trailing);
}

QString Location::encodeSegment(const QString &segment) {
    return encodePathSegment(segment);
}

QString Location::encodeQueryComponent(const QString &component) {
    QByteArray encoded = QUrl::toPercentEncoding(component, queryKeeps);
    // A real plus has already become "%2B" at this point, so each "+" written here stands for a
    // space and decodes back to one.
    encoded.replace(' ', '+');
    return QString::fromLatin1(encoded);
}

QString Location::path() const {
    QString text;
    for (const QString &segment : _segments) {
        text += u'/';
        text += encodeSegment(segment);
    }
    // The root has no segments to write and still needs its "/".
    if (text.isEmpty() || _trailingSlash)
        text += u'/';
    return text;
}

QString Location::queryText() const {
    QString text;
    for (const QueryItem &item : _query) {
        if (!text.isEmpty())
            text += u'&';
        text += encodeQueryComponent(item.key);
        // A key with an empty value is written "key=", one without a value "key", so the two stay
        // distinct when read again.
        if (item.value) {
            text += u'=';
            text += encodeQueryComponent(*item.value);
        }
    }
    return text;
}

QString Location::toString() const {
    if (_query.isEmpty())
        return path();
    return path() + u'?' + queryText();
}
