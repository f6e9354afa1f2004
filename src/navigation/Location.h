#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// A location inside the application: a path of decoded segments and an
// ordered query. Segments are decoded one by one, so an encoded slash
// ("%2F") stays inside its segment. A query key written without "=" is kept
// as such and written back the same way.
class Location {
public:
    // The longest location text accepted; anything longer is refused rather
    // than matched.
    static constexpr qsizetype maxLength = 8192;

    struct QueryItem {
        QString key;
        std::optional<QString> value; // none: the key stood without "="
        bool operator==(const QueryItem &) const = default;
    };

    // Thrown for a text that is no valid location.
    class Invalid : public std::invalid_argument {
    public:
        using std::invalid_argument::invalid_argument;
    };

    // "/"
    Location() = default;
    explicit Location(QStringList segments, QList<QueryItem> query = {},
                      bool trailingSlash = false);

    // Reads an absolute location ("/tag/H/work?q=1"). A fragment is dropped.
    // Throws Invalid for a text that does not start with "/", is longer than
    // maxLength, has an empty segment, bad percent-encoding, encoded bytes
    // that are not UTF-8, or control characters.
    static Location parse(const QString &text);
    static std::optional<Location> tryParse(const QString &text);

    const QStringList &segments() const { return _segments; }
    // The segment at index, or none past the end.
    std::optional<QString> segment(qsizetype index) const;
    const QList<QueryItem> &query() const { return _query; }
    bool hasTrailingSlash() const { return _trailingSlash; }
    bool isRoot() const { return _segments.isEmpty(); }

    bool hasQueryKey(const QString &key) const;
    // The first value of the key ("" for a key without "="), or none.
    std::optional<QString> queryValue(const QString &key) const;

    // The first item of the key gets the value, or the item is appended.
    Location withQueryValue(const QString &key, const QString &value) const;
    // Every item of the keys removed.
    Location withoutQueryKeys(const QStringList &keys) const;
    Location withQuery(QList<QueryItem> query) const;
    Location withoutQuery() const { return withQuery({}); }
    // The same path ending with "/".
    Location withTrailingSlash() const;

    // Resolves a relative path reference ("new/login", "view/F/S") against
    // this location the way a URI reference is resolved: it replaces the
    // last segment, or follows a trailing slash. The result has no query.
    Location resolve(const QString &reference) const;

    // The encoded path ("/tag/H/a%2Fb").
    QString path() const;
    // The encoded query without "?" (empty without items).
    QString queryText() const;
    QString toString() const;

    bool operator==(const Location &) const = default;

    static QString encodeSegment(const QString &segment);
    static QString encodeQueryComponent(const QString &component);

private:
    QStringList _segments;
    QList<QueryItem> _query;
    bool _trailingSlash = false;
};
