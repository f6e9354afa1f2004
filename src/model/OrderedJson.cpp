/*
 * Holds a JSON value whose object members keep the order they were inserted in, and converts it to
 * text, to and from Qt's JSON values, and from QVariant. Arrays and objects both store their
 * children in _items; an object also has _keys, where index i names the child at index i, so the
 * two lists must change together. Keys are found by linear search. The order survives in toJson
 * but not in toJsonValue, because QJsonObject sorts its members by key. Nested values are handled
 * by recursion.
 */
#include "model/OrderedJson.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <cmath>
#include <limits>

OrderedJson OrderedJson::array() {
    OrderedJson value;
    value._type = Type::Array;
    return value;
}

OrderedJson OrderedJson::object() {
    OrderedJson value;
    value._type = Type::Object;
    return value;
}

OrderedJson &OrderedJson::append(OrderedJson value) {
    // Q_ASSERT is compiled out of release builds, so the caller has to make sure that this is an
    // array.
    Q_ASSERT(_type == Type::Array);
    _items.push_back(std::move(value));
    return *this;
}

OrderedJson OrderedJson::value(const QString &key) const {
    const qsizetype index = _keys.indexOf(key);
    // A missing key and a key that holds null look the same to the caller: both give a null value.
    return index < 0 ? OrderedJson() : _items.at(std::size_t(index));
}

OrderedJson &OrderedJson::insert(const QString &key, OrderedJson value) {
    Q_ASSERT(_type == Type::Object);
    const qsizetype index = _keys.indexOf(key);
    if (index >= 0) {
        // An existing key keeps its place: inserting a, b and then a again leaves the order a, b
        // with the new value for a.
        _items[std::size_t(index)] = std::move(value);
    } else {
        _keys.append(key);
        _items.push_back(std::move(value));
    }
    return *this;
}

bool OrderedJson::remove(const QString &key) {
    const qsizetype index = _keys.indexOf(key);
    if (index < 0)
        return false;
    // Both lists drop the same index, so the members after it move up together and stay paired.
    _keys.removeAt(index);
    _items.erase(_items.begin() + index);
    return true;
}

namespace {

void writeString(QByteArray &out, const QString &text) {
    out += '"';
    // Goes byte by byte through the UTF-8 text. Bytes of a multi-byte character are 0x80 or
    // higher, so none is mistaken for a quote, a backslash or a control character, and they are
    // copied unescaped.
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // Where char is signed, a byte such as 0xC3 is negative and would pass for a control
            // character without the cast.
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void newline(QByteArray &out, OrderedJson::Format format, int depth) {
    if (format == OrderedJson::Format::Indented) {
        out += '\n';
        // Two spaces a level, so depth 2 starts the line with four; the other format gets neither
        // break nor spaces.
        out += QByteArray(2 * depth, ' ');
    }
}

} // namespace

void OrderedJson::write(QByteArray &out, Format format, int depth) const {
    switch (_type) {
    case Type::Null:
        out += "null";
        break;
    case Type::Bool:
        out += _bool ? "true" : "false";
        break;
    case Type::Integer:
        out += QByteArray::number(_integer);
        break;
    case Type::Double:
        // Writes the fewest digits that read back as the same double. 0.1 stays 0.1, and 3.0
        // becomes 3, which a parser may take for an integer.
        if (std::isfinite(_double))
            out += QByteArray::number(_double, 'g', QLocale::FloatingPointShortest);
        else
            out += "null"; // JSON has no infinities or NaN
        break;
    case Type::String:
        writeString(out, _string);
        break;
    case Type::Array:
    case Type::Object: {
        const bool isObj = _type == Type::Object;
        out += isObj ? '{' : '[';
        // An empty container is closed at once, so it stays {} or [] on one line even when
        // indented.
        if (_items.empty()) {
            out += isObj ? '}' : ']';
            break;
        }
        for (std::size_t i = 0; i < _items.size(); ++i) {
            if (i > 0)
                out += ',';
            newline(out, format, depth + 1);
            if (isObj) {
                writeString(out, _keys.at(qsizetype(i)));
                out += format == Format::Indented ? ": " : ":";
            }
            _items[i].write(out, format, depth + 1);
        }
        // The closing bracket lines up with the container's own depth, one level less than its
        // items.
        newline(out, format, depth);
        out += isObj ? '}' : ']';
        break;
    }
    }
}

QByteArray OrderedJson::toJson(Format format) const {
    QByteArray out;
    write(out, format, 0);
    return out;
}

OrderedJson OrderedJson::fromJsonValue(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return OrderedJson(value.toBool());
    case QJsonValue::Double: {
        // QJsonValue reports a single number type, but its variant is a LongLong when the number
        // is held as an integer. This way 9007199254740993 keeps its last digit, which a double
        // would lose.
        const QVariant number = value.toVariant();
        if (number.typeId() == QMetaType::LongLong)
            return OrderedJson(number.toLongLong());
        return OrderedJson(value.toDouble());
    }
    case QJsonValue::String:
        return OrderedJson(value.toString());
    case QJsonValue::Array: {
        OrderedJson result = array();
        for (const QJsonValue &item : value.toArray())
            result.append(fromJsonValue(item));
        return result;
    }
    case QJsonValue::Object: {
        OrderedJson result = object();
        // From here on this local hides the static object(), so the result has to be made before
        // it. Members come in QJsonObject's key order, not in that of the source text.
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            result.insert(it.key(), fromJsonValue(it.value()));
        return result;
    }
    // Undefined, which Qt returns for a missing member, becomes null like an explicit null.
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return OrderedJson();
}

OrderedJson OrderedJson::fromVariant(const QVariant &value, bool *ok) {
    // The caller may pass no flag. It starts as true and only the default case below lowers it, so
    // an invalid variant counts as converted, to null.
    if (ok)
        *ok = true;
    if (!value.isValid() || value.isNull())
        return OrderedJson();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return OrderedJson(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return OrderedJson(value.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // 9223372036854775807 still fits the signed integer; 9223372036854775808 does not and
        // becomes a double, which can round large values.
        if (value.toULongLong() <= quint64(std::numeric_limits<qint64>::max()))
            return OrderedJson(value.toLongLong());
        return OrderedJson(value.toDouble());
    case QMetaType::Double:
    case QMetaType::Float:
        return OrderedJson(value.toDouble());
    case QMetaType::QString:
        return OrderedJson(value.toString());
    case QMetaType::QStringList: {
        OrderedJson result = array();
        for (const QString &item : value.toStringList())
            result.append(OrderedJson(item));
        return result;
    }
    case QMetaType::QVariantList: {
        OrderedJson result = array();
        for (const QVariant &item : value.toList()) {
            // An item without a JSON form is left out, not written as null, so the array can be
            // shorter than the list. The caller's flag stays true, as it speaks only of the
            // outermost value.
            bool itemOk = false;
            OrderedJson converted = fromVariant(item, &itemOk);
            if (itemOk)
                result.append(std::move(converted));
        }
        return result;
    }
    case QMetaType::QVariantMap: {
        OrderedJson result = object();
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            // As in a list, but here the key goes together with its value.
            bool itemOk = false;
            OrderedJson converted = fromVariant(it.value(), &itemOk);
            if (itemOk)
                result.insert(it.key(), std::move(converted));
        }
        return result;
    }
    default:
        // Date-times and anything else without a JSON form.
        if (ok)
            *ok = false;
        return OrderedJson();
    }
}

QJsonValue OrderedJson::toJsonValue() const {
    switch (_type) {
    case Type::Null:
        return QJsonValue(QJsonValue::Null);
    case Type::Bool:
        return QJsonValue(_bool);
    case Type::Integer:
        return QJsonValue(_integer);
    case Type::Double:
        return QJsonValue(_double);
    case Type::String:
        return QJsonValue(_string);
    case Type::Array: {
        QJsonArray result;
        for (const OrderedJson &item : _items)
            result.append(item.toJsonValue());
        return result;
    }
    case Type::Object: {
        QJsonObject result;
        for (std::size_t i = 0; i < _items.size(); ++i)
            result.insert(_keys.at(qsizetype(i)), _items[i].toJsonValue());
        return result;
    }
    }
    return QJsonValue();
}

bool OrderedJson::operator==(const OrderedJson &other) const {
    // The type counts, so the integer 1 and the double 1.0 are not equal.
    if (_type != other._type)
        return false;
    switch (_type) {
    case Type::Null:
        return true;
    case Type::Bool:
        return _bool == other._bool;
    case Type::Integer:
        return _integer == other._integer;
    case Type::Double:
        // NaN is unequal to itself, so a value that holds one differs even from its own copy.
        return _double == other._double;
    case Type::String:
        return _string == other._string;
    case Type::Array:
    case Type::Object:
        // The order of members counts: objects with the same pairs as a, b and as b, a differ.
        // Arrays have no keys, so their items decide.
        return _keys == other._keys && _items == other._items;
    }
    return false;
}
