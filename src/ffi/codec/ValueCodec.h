/*
 * Turns a value into bytes, text, JSON or a hash, and bytes back into a value, with the code
 * picked from its type at compile time. A container handles its own frame, such as a count, a
 * presence flag or brackets, and hands its contents to the Traits of the contained type, so nested
 * values are worked through by recursion. The write and read of a type mirror each other step for
 * step; changing one alone misplaces the reader for whatever follows. The minBytes figures feed
 * the count checks on reading, so they must not exceed the smallest encoding. Progress lives in
 * the writer, reader or output string passed along.
 */
#pragma once

// The operations of every field type (equality, hash, text form, wire
// writer and reader), as tvm::Traits<T>. Include it only in .cpp files: the
// types' headers stay light (see ffi/api/types/Value.h).
//
// Outside a type's own .cpp, encode and decode with
//     tvm::wire::write(writer, value);
//     auto value = tvm::wire::read<std::pair<Summary, SyncResult>>(reader);

#include "ffi/api/types/Value.h"
#include "ffi/codec/ValueSupport.h"
#include "ffi/codec/WireError.h"
#include "ffi/codec/WireReader.h"
#include "ffi/codec/WireWriter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace tvm {

// Records and unions: the operations that TVM_RECORD and TVM_UNION define.
template <typename T> struct Traits {
    // These forward to free functions found through the type of the argument, so a record or union
    // needs no specialisation of its own.
    static bool equal(const T &a, const T &b) { return a == b; }
    static size_t hash(const T &value) { return qHash(value, 0); }
    static void text(QString &out, const T &value) { out += textOf(value); }
    static QJsonValue json(const T &value) { return jsonOf(value); }
    static void write(WireWriter &writer, const T &value) { writeWire(writer, value); }
    static void read(WireReader &reader, T &value) { readWire(reader, value); }
    // The null pointer only carries the type, which picks the right overload without building a T.
    static qsizetype minBytes() { return wireMinBytes(static_cast<const T *>(nullptr)); }
};

namespace detail {

// The least number of bytes an element takes, for bounding counts before
// anything is allocated; at least one so that no count goes unchecked.
template <typename T> qsizetype elementBytes() {
    // An element of pair<QString, bool> counts as 4 + 1 = 5 bytes; a type that reports 0 still
    // counts as 1.
    return std::max<qsizetype>(1, Traits<T>::minBytes());
}

// Allocation ahead of reading is capped: a count is only a claim until the
// elements have actually been read.
constexpr qsizetype kReserveCap = 1024;

// The writer and reader methods are template arguments, so their signatures must match T exactly
// and a mismatch in width or sign fails to compile.
template <typename T, void (WireWriter::*Write)(T), T (WireReader::*Read)()> struct IntegerTraits {
    static bool equal(T a, T b) { return a == b; }
    // The cast extends the sign, so -1 hashes alike as int8_t and as int64_t.
    static size_t hash(T value) { return hashOfInteger(uint64_t(value)); }
    // The 8-bit types are promoted to int here and come out as numbers, not as characters.
    static void text(QString &out, T value) { out += QString::number(value); }
    // Exact in JSON up to 2^63; beyond that, decimal text.
    static QJsonValue json(T value) {
        // Only uint64_t can pass the signed range. 9223372036854775807 stays a number; one more
        // becomes text, since the cast to qint64 below would make it negative. Whoever consumes
        // the JSON has to accept both forms.
        if constexpr (std::is_unsigned_v<T> && sizeof(T) == 8)
            if (value > uint64_t(INT64_MAX))
                return QString::number(value);
        return QJsonValue(qint64(value));
    }
    static void write(WireWriter &writer, T value) { (writer.*Write)(value); }
    static void read(WireReader &reader, T &value) { value = (reader.*Read)(); }
    // Integers have a fixed width on the wire, so the least size is also the actual one: 2 for
    // uint16_t.
    static constexpr qsizetype minBytes() { return qsizetype(sizeof(T)); }
};

// Element is named by the caller because the container's type is deduced. The brackets are the
// caller's too, and an empty container adds nothing.
template <typename Element> void appendElements(QString &out, const auto &elements) {
    bool first = true;
    for (const auto &element : elements) {
        if (!first)
            out += QLatin1String(", ");
        first = false;
        Traits<Element>::text(out, element);
    }
}

} // namespace detail

template <> struct Traits<bool> {
    static bool equal(bool a, bool b) { return a == b; }
    // Two fixed, different values, so true and false hash apart.
    static size_t hash(bool value) { return value ? 1231 : 1237; }
    static void text(QString &out, bool value) {
        out += value ? QLatin1String("true") : QLatin1String("false");
    }
    static QJsonValue json(bool value) { return value; }
    static void write(WireWriter &writer, bool value) { writer.writeBool(value); }
    static void read(WireReader &reader, bool &value) { value = reader.readBool(); }
    static constexpr qsizetype minBytes() { return 1; }
};

// Each integer type is tied to the calls of its own width. A type without a line here, such as
// int16_t, would fall to the primary template and its free functions instead.
template <>
struct Traits<int8_t> : detail::IntegerTraits<int8_t, &WireWriter::writeI8, &WireReader::readI8> {};
template <>
struct Traits<uint8_t> : detail::IntegerTraits<uint8_t, &WireWriter::writeU8, &WireReader::readU8> {
};
template <>
struct Traits<uint16_t>
    : detail::IntegerTraits<uint16_t, &WireWriter::writeU16, &WireReader::readU16> {};
template <>
struct Traits<uint32_t>
    : detail::IntegerTraits<uint32_t, &WireWriter::writeU32, &WireReader::readU32> {};
template <>
struct Traits<int32_t>
    : detail::IntegerTraits<int32_t, &WireWriter::writeI32, &WireReader::readI32> {};
template <>
struct Traits<int64_t>
    : detail::IntegerTraits<int64_t, &WireWriter::writeI64, &WireReader::readI64> {};
template <>
struct Traits<uint64_t>
    : detail::IntegerTraits<uint64_t, &WireWriter::writeU64, &WireReader::readU64> {};

template <> struct Traits<double> {
    // NaN counts as equal to NaN, unlike with plain ==, so a record holding one still equals its
    // copy. Since 0.0 equals -0.0 as well, hashOfDouble has to agree with both rules.
    static bool equal(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
    static size_t hash(double value) { return detail::hashOfDouble(value); }
    static void text(QString &out, double value) { detail::appendDouble(out, value); }
    static QJsonValue json(double value) { return value; }
    static void write(WireWriter &writer, double value) { writer.writeF64(value); }
    static void read(WireReader &reader, double &value) { value = reader.readF64(); }
    static constexpr qsizetype minBytes() { return 8; }
};

template <> struct Traits<UInt128> {
    static bool equal(const UInt128 &a, const UInt128 &b) { return a == b; }
    static size_t hash(const UInt128 &value) { return qHash(value, 0); }
    static void text(QString &out, const UInt128 &value) { out += value.toDecimal(); }
    static QJsonValue json(const UInt128 &value) { return value.toDecimal(); }
    // Crosses the wire as decimal text, not as 16 raw bytes, so its length varies with the value.
    static void write(WireWriter &writer, const UInt128 &value) {
        writer.writeText(value.toDecimal());
    }
    static void read(WireReader &reader, UInt128 &value) {
        // Text that does not parse is refused with a WireError before value is touched, so the
        // caller's old value stays.
        const std::optional<UInt128> parsed = UInt128::fromDecimal(reader.readText());
        if (!parsed)
            throw WireError(WireError::Kind::InvalidNumber,
                            "an unsigned 128-bit value must be decimal digits below 2^128");
        value = *parsed;
    }
    // The 4 bytes a text takes at least, plus one digit, as for the value 0.
    static constexpr qsizetype minBytes() { return 5; }
};

template <> struct Traits<PlatformSize> {
    static bool equal(const PlatformSize &a, const PlatformSize &b) { return a == b; }
    static size_t hash(const PlatformSize &value) { return detail::hashOfInteger(value.value); }
    static void text(QString &out, const PlatformSize &value) {
        out += QString::number(value.value);
    }
    // Borrows the uint64_t rule, so a size above INT64_MAX turns into text here too.
    static QJsonValue json(const PlatformSize &value) {
        return Traits<uint64_t>::json(uint64_t(value.value));
    }
    // Takes 8 bytes whatever the platform's own size width, so both ends agree on the layout.
    static void write(WireWriter &writer, const PlatformSize &value) {
        writer.writeU64(value.value);
    }
    static void read(WireReader &reader, PlatformSize &value) { value.value = reader.readU64(); }
    static constexpr qsizetype minBytes() { return 8; }
};

template <> struct Traits<QString> {
    static bool equal(const QString &a, const QString &b) { return a == b; }
    static size_t hash(const QString &value) { return qHash(value, 0); }
    // Added without quotes or escapes, so the text form cannot be parsed back: a vector holding
    // "a, b" and one holding "a" and "b" both give [a, b].
    static void text(QString &out, const QString &value) { out += value; }
    static QJsonValue json(const QString &value) { return value; }
    static void write(WireWriter &writer, const QString &value) { writer.writeText(value); }
    static void read(WireReader &reader, QString &value) { value = reader.readText(); }
    // The size of an empty text, which still takes its length.
    static constexpr qsizetype minBytes() { return 4; }
};

template <> struct Traits<QByteArray> {
    static bool equal(const QByteArray &a, const QByteArray &b) { return a == b; }
    static size_t hash(const QByteArray &value) { return qHash(value, 0); }
    static void text(QString &out, const QByteArray &value) {
        out += QLatin1Char('[');
        for (qsizetype i = 0; i < value.size(); ++i) {
            if (i > 0)
                out += QLatin1String(", ");
            // The cast matters where char is signed: the byte 0xFF prints as 255 instead of -1.
            out += QString::number(uint8_t(value[i]));
        }
        out += QLatin1Char(']');
    }
    static QJsonValue json(const QByteArray &value) {
        // Base64 uses ASCII characters only, so the Latin-1 conversion loses nothing.
        return QString::fromLatin1(value.toBase64());
    }
    static void write(WireWriter &writer, const QByteArray &value) { writer.writeBytes(value); }
    static void read(WireReader &reader, QByteArray &value) { value = reader.readBytes(); }
    static constexpr qsizetype minBytes() { return 4; }
};

template <> struct Traits<QUuid> {
    static bool equal(const QUuid &a, const QUuid &b) { return a == b; }
    static size_t hash(const QUuid &value) { return qHash(value, 0); }
    static void text(QString &out, const QUuid &value) { detail::appendUuid(out, value); }
    static QJsonValue json(const QUuid &value) { return value.toString(QUuid::WithoutBraces); }
    static void write(WireWriter &writer, const QUuid &value) { writer.writeUuid(value); }
    static void read(WireReader &reader, QUuid &value) { value = reader.readUuid(); }
    // Bounds the count of a list of UUIDs: 100 bytes can hold 5 of them at most.
    static constexpr qsizetype minBytes() { return 20; }
};

// The constraint makes this specialisation win over the primary template for each type that
// satisfies Enumeration.
template <Enumeration E> struct Traits<E> {
    static bool equal(E a, E b) { return a == b; }
    static size_t hash(E value) { return detail::hashOfInteger(uint64_t(enumIndex(value))); }
    static void text(QString &out, E value) { out += textOf(value); }
    static QJsonValue json(E value) { return detail::latin1(enumName(value)); }
    // The index goes out as a signed 32-bit number, so it is part of the wire format: giving a
    // variant another index changes what the other end reads.
    static void write(WireWriter &writer, E value) { writer.writeI32(enumIndex(value)); }
    static void read(WireReader &reader, E &value) {
        const int32_t index = reader.readI32();
        const std::optional<E> found = enumFromIndex<E>(index);
        // An index without a variant must end in a throw, because the line below dereferences
        // found unchecked. E{} serves only to look up the type's name for the message.
        if (!found)
            detail::throwEnumRange(tvmEnumInfo(E{}).typeName, index);
        value = *found;
    }
    static constexpr qsizetype minBytes() { return 4; }
};

template <typename T> struct Traits<std::optional<T>> {
    static bool equal(const std::optional<T> &a, const std::optional<T> &b) {
        if (a.has_value() != b.has_value())
            return false;
        // Both are present or both absent by now, so an empty a means that b is empty too.
        return !a || Traits<T>::equal(*a, *b);
    }
    static size_t hash(const std::optional<T> &value) {
        // Absent hashes to 0. A present value has its hash mixed with 1 instead of passed through,
        // where a present value hashing to 0 would look absent.
        return value ? detail::combineHash(1, Traits<T>::hash(*value)) : 0;
    }
    static void text(QString &out, const std::optional<T> &value) {
        if (value)
            Traits<T>::text(out, *value);
        else
            out += QLatin1String("null");
    }
    static QJsonValue json(const std::optional<T> &value) {
        // In JSON an absent optional and a present one holding an absent optional are both null;
        // on the wire the flags keep them apart.
        return value ? Traits<T>::json(*value) : QJsonValue(QJsonValue::Null);
    }
    static void write(WireWriter &writer, const std::optional<T> &value) {
        // The flag always goes out, and the value only when present: an absent uint64_t takes 1
        // byte, a present one 9.
        writer.writeBool(value.has_value());
        if (value)
            Traits<T>::write(writer, *value);
    }
    static void read(WireReader &reader, std::optional<T> &value) {
        if (!reader.readBool()) {
            value.reset();
            return;
        }
        // Read into a fresh T, so value keeps its old state if the read throws. T must be
        // default-constructible.
        T present{};
        Traits<T>::read(reader, present);
        value = std::move(present);
    }
    static constexpr qsizetype minBytes() { return 1; }
};

template <typename T> struct Traits<std::vector<T>> {
    static bool equal(const std::vector<T> &a, const std::vector<T> &b) {
        if (a.size() != b.size())
            return false;
        // Compares through Traits, not the vector's own ==, so two lists with NaN in the same
        // place are equal.
        for (size_t i = 0; i < a.size(); ++i)
            if (!Traits<T>::equal(a[i], b[i]))
                return false;
        return true;
    }
    static size_t hash(const std::vector<T> &value) {
        // Order counts in a vector's equality, so the elements are folded in one after another,
        // starting from the size.
        size_t seed = value.size();
        for (const T &element : value)
            seed = detail::combineHash(seed, Traits<T>::hash(element));
        return seed;
    }
    static void text(QString &out, const std::vector<T> &value) {
        out += QLatin1Char('[');
        detail::appendElements<T>(out, value);
        out += QLatin1Char(']');
    }
    static QJsonValue json(const std::vector<T> &value) {
        QJsonArray array;
        for (const T &element : value)
            array.append(Traits<T>::json(element));
        return array;
    }
    static void write(WireWriter &writer, const std::vector<T> &value) {
        // The count comes first and nothing separates or ends the elements; the reader relies on
        // the count alone.
        writer.writeCount(qsizetype(value.size()));
        for (const T &element : value)
            Traits<T>::write(writer, element);
    }
    static void read(WireReader &reader, std::vector<T> &value) {
        // The least element size lets an impossible count be refused early: 1000 uint32_t elements
        // need at least 4000 bytes.
        const int32_t count = reader.readCount(detail::elementBytes<T>());
        value.clear();
        // A count of 5000 reserves room for 1024; the rest grows as elements arrive. The cap
        // limits the reservation, not the length of the list.
        value.reserve(size_t(std::min<qsizetype>(count, detail::kReserveCap)));
        for (int32_t i = 0; i < count; ++i) {
            // A new element each round, since the previous one was moved from. If a read throws,
            // value is left with the elements read so far.
            T element{};
            Traits<T>::read(reader, element);
            value.push_back(std::move(element));
        }
    }
    // An empty list is just its count, so T is not asked. In a list of lists each inner list
    // counts as 4 bytes.
    static constexpr qsizetype minBytes() { return 4; }
};

template <typename T> struct Traits<OrderedSet<T>> {
    static bool equal(const OrderedSet<T> &a, const OrderedSet<T> &b) { return a == b; }
    // Order plays no part in equality, so none in the hash either.
    static size_t hash(const OrderedSet<T> &value) {
        // Addition gives the same sum in any order, and size_t wraps on overflow without harm, so
        // {a, b} and {b, a} hash alike. Chaining the hashes as for a vector would break that.
        size_t sum = size_t(value.size());
        for (const T &element : value)
            sum += detail::combineHash(0, Traits<T>::hash(element));
        return sum;
    }
    static void text(QString &out, const OrderedSet<T> &value) {
        out += QLatin1Char('{');
        detail::appendElements<T>(out, value);
        out += QLatin1Char('}');
    }
    static QJsonValue json(const OrderedSet<T> &value) {
        QJsonArray array;
        for (const T &element : value)
            array.append(Traits<T>::json(element));
        return array;
    }
    static void write(WireWriter &writer, const OrderedSet<T> &value) {
        // Elements go out in the set's iteration order, so equal sets with different orders give
        // different bytes. Compare the values, not their encodings.
        writer.writeCount(value.size());
        for (const T &element : value)
            Traits<T>::write(writer, element);
    }
    static void read(WireReader &reader, OrderedSet<T> &value) {
        const int32_t count = reader.readCount(detail::elementBytes<T>());
        // Old contents are dropped before the first element is read, so a failed read does not
        // bring them back. Nothing is reserved; the set grows only with elements that were really
        // read.
        value = OrderedSet<T>();
        for (int32_t i = 0; i < count; ++i) {
            T element{};
            Traits<T>::read(reader, element);
            value.insert(std::move(element));
        }
    }
    static constexpr qsizetype minBytes() { return 4; }
};

template <typename K, typename V> struct Traits<OrderedMap<K, V>> {
    static bool equal(const OrderedMap<K, V> &a, const OrderedMap<K, V> &b) { return a == b; }
    static size_t hash(const OrderedMap<K, V> &value) {
        size_t sum = size_t(value.size());
        // Key and value are combined before summing, which ties each value to its key. Summing
        // them separately would give {a: 1, b: 2} and {a: 2, b: 1} the same hash.
        for (const auto &[key, mapped] : value)
            sum += detail::combineHash(Traits<K>::hash(key), Traits<V>::hash(mapped));
        return sum;
    }
    static void text(QString &out, const OrderedMap<K, V> &value) {
        out += QLatin1Char('{');
        bool first = true;
        for (const auto &[key, mapped] : value) {
            if (!first)
                out += QLatin1String(", ");
            first = false;
            Traits<K>::text(out, key);
            out += QLatin1String(": ");
            Traits<V>::text(out, mapped);
        }
        out += QLatin1Char('}');
    }
    // An object when the keys are texts; otherwise [key, value] pairs.
    static QJsonValue json(const OrderedMap<K, V> &value) {
        if constexpr (std::is_same_v<K, QString>) {
            // QJsonObject sorts by key, so the map's own order is lost here; the array form below
            // keeps it.
            QJsonObject object;
            for (const auto &[key, mapped] : value)
                object.insert(key, Traits<V>::json(mapped));
            return object;
        } else {
            QJsonArray array;
            for (const auto &[key, mapped] : value)
                array.append(QJsonArray{Traits<K>::json(key), Traits<V>::json(mapped)});
            return array;
        }
    }
    static void write(WireWriter &writer, const OrderedMap<K, V> &value) {
        writer.writeCount(value.size());
        // Keys and values alternate, each key straight before its value, and the reader takes them
        // in that order.
        for (const auto &[key, mapped] : value) {
            Traits<K>::write(writer, key);
            Traits<V>::write(writer, mapped);
        }
    }
    static void read(WireReader &reader, OrderedMap<K, V> &value) {
        // An entry is a key and a value together: a QString key with a bool takes at least 5
        // bytes. The floor of 1 covers an entry whose parts both report 0.
        const int32_t count =
            reader.readCount(std::max<qsizetype>(1, Traits<K>::minBytes() + Traits<V>::minBytes()));
        value = OrderedMap<K, V>();
        for (int32_t i = 0; i < count; ++i) {
            K key{};
            Traits<K>::read(reader, key);
            V mapped{};
            Traits<V>::read(reader, mapped);
            value.insert(std::move(key), std::move(mapped));
        }
    }
    static constexpr qsizetype minBytes() { return 4; }
};

template <typename A, typename B> struct Traits<std::pair<A, B>> {
    static bool equal(const std::pair<A, B> &a, const std::pair<A, B> &b) {
        // Each half goes through its own Traits, so the rules for doubles and optionals hold
        // inside a pair as well.
        return Traits<A>::equal(a.first, b.first) && Traits<B>::equal(a.second, b.second);
    }
    static size_t hash(const std::pair<A, B> &value) {
        return detail::combineHash(Traits<A>::hash(value.first), Traits<B>::hash(value.second));
    }
    static void text(QString &out, const std::pair<A, B> &value) {
        out += QLatin1Char('(');
        Traits<A>::text(out, value.first);
        out += QLatin1String(", ");
        Traits<B>::text(out, value.second);
        out += QLatin1Char(')');
    }
    static QJsonValue json(const std::pair<A, B> &value) {
        return QJsonArray{Traits<A>::json(value.first), Traits<B>::json(value.second)};
    }
    static void write(WireWriter &writer, const std::pair<A, B> &value) {
        // No count or flag is written, because the type fixes the number of parts: the bytes are
        // those of first followed by those of second.
        Traits<A>::write(writer, value.first);
        Traits<B>::write(writer, value.second);
    }
    static void read(WireReader &reader, std::pair<A, B> &value) {
        Traits<A>::read(reader, value.first);
        Traits<B>::read(reader, value.second);
    }
    // Not constexpr, because a half may be a record or union, whose least size comes from a
    // function call. A pair<uint16_t, std::optional<QString>> gives 2 + 1 = 3.
    static qsizetype minBytes() { return Traits<A>::minBytes() + Traits<B>::minBytes(); }
};

// A Box leaves no trace in any form: its bytes, hash, text and JSON are those of its contents, so
// boxing a field does not change the wire format.
template <typename T> struct Traits<Box<T>> {
    static bool equal(const Box<T> &a, const Box<T> &b) {
        // Two boxes with the same contents object are equal at once, which saves walking a deep
        // value.
        return &*a == &*b || Traits<T>::equal(*a, *b);
    }
    static size_t hash(const Box<T> &value) { return Traits<T>::hash(*value); }
    static void text(QString &out, const Box<T> &value) { Traits<T>::text(out, *value); }
    static QJsonValue json(const Box<T> &value) { return Traits<T>::json(*value); }
    static void write(WireWriter &writer, const Box<T> &value) { Traits<T>::write(writer, *value); }
    static void read(WireReader &reader, Box<T> &value) {
        // Builds new contents and a new Box instead of writing through *value, so value stays as
        // it was if the read throws.
        T read{};
        Traits<T>::read(reader, read);
        value = Box<T>(std::move(read));
    }
    static qsizetype minBytes() { return Traits<T>::minBytes(); }
};

namespace wire {

template <typename T> void write(WireWriter &writer, const T &value) {
    Traits<T>::write(writer, value);
}

template <typename T> T read(WireReader &reader) {
    // Starts from a default-constructed T. A failed read leaves by exception, so no half-read
    // value is returned. Bytes left over in the reader are not checked here; that is up to the
    // caller.
    T value{};
    Traits<T>::read(reader, value);
    return value;
}

} // namespace wire

// The JSON form of any field type: records as objects by field name, unions
// as {"kind": variant, fields...}, enumerations by name, bytes as Base64,
// UUIDs and 128-bit numbers as text.
template <typename T> QJsonValue jsonForm(const T &value) {
    // One way only: Traits has no operation that reads a value back from JSON.
    return Traits<T>::json(value);
}

// The text form of any field type, by the rules of the union text form.
template <typename T> QString textForm(const T &value) {
    // Nested values all append to this one string, so no level builds a string of its own to join.
    QString out;
    Traits<T>::text(out, value);
    return out;
}

} // namespace tvm
