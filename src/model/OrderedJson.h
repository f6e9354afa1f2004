#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

// A JSON value whose object members keep the order in which they were
// inserted. Error reports and the device description are written in a fixed
// member order, and lines read from the core library are shown in theirs,
// which Qt's JSON classes cannot do (they sort keys).
class OrderedJson {
public:
    enum class Type { Null, Bool, Integer, Double, String, Array, Object };
    enum class Format { Compact, Indented };

    OrderedJson() = default;
    OrderedJson(std::nullptr_t) {}
    OrderedJson(bool value) : _type(Type::Bool), _bool(value) {}
    OrderedJson(int value) : _type(Type::Integer), _integer(value) {}
    OrderedJson(qint64 value) : _type(Type::Integer), _integer(value) {}
    OrderedJson(double value) : _type(Type::Double), _double(value) {}
    OrderedJson(const QString &value) : _type(Type::String), _string(value) {}
    OrderedJson(const char *) = delete; // say QStringLiteral, so the encoding is never a guess

    static OrderedJson array();
    static OrderedJson object();

    Type type() const { return _type; }
    bool isNull() const { return _type == Type::Null; }
    bool isObject() const { return _type == Type::Object; }
    bool isArray() const { return _type == Type::Array; }

    bool toBool() const { return _bool; }
    qint64 toInteger() const { return _integer; }
    double toDouble() const { return _type == Type::Integer ? double(_integer) : _double; }
    QString toString() const { return _string; }

    // Arrays and objects: the number of elements or members.
    qsizetype size() const { return qsizetype(_items.size()); }
    // Arrays: the element; objects: the value of the member at that position.
    const OrderedJson &at(qsizetype index) const { return _items.at(std::size_t(index)); }

    // Arrays: appends an element.
    OrderedJson &append(OrderedJson value);

    // Objects: the member names in order; a member's value (null when absent).
    const QStringList &keys() const { return _keys; }
    bool contains(const QString &key) const { return _keys.contains(key); }
    OrderedJson value(const QString &key) const;
    // Replaces the value of an existing member in place, or appends a member.
    OrderedJson &insert(const QString &key, OrderedJson value);
    // Removes the member; false when there was none.
    bool remove(const QString &key);

    // UTF-8 JSON text; Indented puts two spaces per level.
    QByteArray toJson(Format format = Format::Compact) const;

    // Reads UTF-8 JSON text (RFC 8259) into a value whose objects keep their
    // members in the order written; a repeated member keeps its first place
    // and takes the last value. Integers that fit 64 bits stay integers.
    // Nothing for malformed JSON, invalid UTF-8, nesting deeper than
    // maxParseDepth or anything but white space after the value; then
    // `error`, when given, says what and at which byte.
    static constexpr int maxParseDepth = 256;
    static std::optional<OrderedJson> parse(QByteArrayView text, QString *error = nullptr);

    // Conversions from Qt's values. From QVariant, date-times (and any value
    // that has no JSON form) are left out of lists and maps.
    static OrderedJson fromJsonValue(const QJsonValue &value);
    static OrderedJson fromVariant(const QVariant &value, bool *ok = nullptr);
    QJsonValue toJsonValue() const;

    bool operator==(const OrderedJson &other) const;

private:
    friend class OrderedJsonReader;

    void write(QByteArray &out, Format format, int depth) const;

    Type _type = Type::Null;
    bool _bool = false;
    qint64 _integer = 0;
    double _double = 0;
    QString _string;
    std::vector<OrderedJson> _items; // array elements, or object member values
    QStringList _keys;               // object member names, parallel to _items
};
