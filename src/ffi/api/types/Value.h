#pragma once

// The value framework of the types exchanged with the core library.
//
// Each type is declared once in its header and described once, in wire order,
// in its .cpp; equality, hashing, the text form and the wire codec all come
// from that one description.
//
// A plain record (Foo.h, light: no codec templates):
//
//     #include "ffi/api/types/Value.h"
//     struct Foo {
//         QString name{};                      // every field gets a default, so
//         std::vector<QUuid> ids{};            // that designated initialisers
//         std::optional<SecretType> kind{};    // may leave fields out
//         uint64_t count = 0;
//     };
//     TVM_VALUE(Foo);                          // ==, qHash, textOf, writeWire, readWire
//
// and in Foo.cpp, every field in declaration (= wire) order; a forgotten or
// misplaced field fails to compile:
//
//     #include "ffi/codec/ValueDescription.h"
//     TVM_RECORD(Foo, name, ids, kind, count)
//
// A sealed union: one struct per variant, named Union_Variant, then the union
// over them in tag order. A variant without fields is an empty struct.
//
//     struct Bar_Write { QString name{}; };
//     struct Bar_Done {};
//     TVM_VARIANT_VALUE(Bar_Write);            // ==, qHash, textOf
//     TVM_VARIANT_VALUE(Bar_Done);
//     struct Bar : tvm::Union<Bar_Write, Bar_Done> {
//         using Union::Union;
//     };
//     TVM_VALUE(Bar);
//
// and in Bar.cpp every variant, then the union:
//
//     TVM_VARIANT(Bar_Write, name)             // prints "Bar.write(name: ...)"
//     TVM_VARIANT(Bar_Done)                    // prints "Bar.done()"
//     TVM_UNION(Bar)
//
// An enumeration needs no .cpp: TVM_ENUM(Baz, first, second) declares
// `enum class Baz` with its names; tvm::enumIndex, tvm::enumName,
// tvm::enumFromIndex, tvm::enumValues and textOf ("Baz.first") work on it.
//
// A field or enumeration value whose name is a C++ keyword is declared with
// a trailing underscore (`float_`); its name and text form drop it.
//
// Using values: build records and variants as aggregates
// (`Bar bar = Bar_Write{.name = n};`), match unions with
// `std::visit(tvm::Overloaded{[](const Bar_Write &w) {...}, [](const Bar_Done &) {...}}, bar)`
// (add `[](const auto &) {...}` as the fallback to handle only some variants),
// test a variant with `bar.is<Bar_Done>()` or `bar.as<Bar_Write>()`, and
// change a value by copying it and assigning fields.
//
// Field types: bool, int8_t, uint8_t, uint16_t, uint32_t, int32_t, int64_t,
// uint64_t, double, UInt128, PlatformSize, QString (text), QByteArray
// (bytes), QUuid, std::optional<T>, std::vector<T>, tvm::OrderedSet<T>,
// tvm::OrderedMap<K, V>, std::pair<A, B>, enumerations, records, unions, and
// tvm::Box<T> for a type that may only be declared at that point (recursion,
// or a type whose header must not be pulled in).
//
// Everything compares by content; a value whose field is a Box compares the
// boxed values. To encode or decode outside a type's own .cpp (call
// arguments, results, stream events) include "ffi/codec/ValueCodec.h" and use
// tvm::wire::write(writer, value) and tvm::wire::read<T>(reader).

#include "ffi/api/types/Box.h"
#include "ffi/api/types/Enumeration.h"
#include "ffi/api/types/OrderedMap.h"
#include "ffi/api/types/OrderedSet.h"
#include "ffi/api/types/PlatformSize.h"
#include "ffi/api/types/UInt128.h"
#include "ffi/api/types/Union.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QJsonValue;
class WireReader;
class WireWriter;

// The operations of a variant struct of a union; its wire form is the union's.
#define TVM_VARIANT_VALUE(Type)                                                                    \
    bool operator==(const Type &a, const Type &b);                                                 \
    size_t qHash(const Type &value, size_t seed = 0);                                              \
    QString textOf(const Type &value)

// The operations of a plain record or a union. A record's text form is a
// generic text naming only its type; a union's is
// "Union.variant(field: value, ...)".
#define TVM_VALUE(Type)                                                                            \
    TVM_VARIANT_VALUE(Type);                                                                       \
    QJsonValue jsonOf(const Type &value);                                                          \
    void writeWire(WireWriter &writer, const Type &value);                                         \
    void readWire(WireReader &reader, Type &value);                                                \
    qsizetype wireMinBytes(const Type *)
