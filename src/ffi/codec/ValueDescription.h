/*
 * Builds equality, hashing, text, JSON and wire coding for a type out of one constexpr list of its
 * fields. The macros specialise Description with that list, check it against the struct at compile
 * time and define free functions that forward to the detail templates. Those templates walk the
 * list in order and hand each member to the Traits of its type, so writing and reading agree on
 * the layout because they follow the same tuple. Unions add a 32-bit tag in front and pick the
 * variant through std::visit, or through a table of readers when decoding. Their functions call
 * the ones defined for the variants, which is why TVM_UNION follows every TVM_VARIANT.
 */
#pragma once

// The one description of each record and union, and the operations derived
// from it. Include it only in the .cpp that describes a type (see
// ffi/api/types/Value.h for the usage).

#include "ffi/api/types/MacroForEach.h"
#include "ffi/codec/ValueCodec.h"

#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <tuple>
#include <utility>

namespace tvm {

// Keeps the member's type M in the field's own type, so each step of a walk can pick its Traits at
// compile time.
template <typename T, typename M> struct Field {
    std::string_view name;
    M T::*member;
};

// Specialised by TVM_RECORD and TVM_VARIANT: the type's name and its fields
// in wire order.
template <typename T> struct Description;

namespace detail {

// Lets the compiler deduce M from the member pointer. JSON keys and text labels show the result of
// plainName, which is not necessarily the name as spelled in the struct.
template <typename T, typename M> constexpr Field<T, M> field(std::string_view name, M T::*member) {
    return {plainName(name), member};
}

// Counts the members of an aggregate: the most initialisers it accepts.
struct AnyMember {
    // The two conversions cover members initialised from an lvalue or from an rvalue. They have no
    // body because they are named only inside a requires expression, which is never evaluated.
    template <typename U> operator U &() const &&;
    template <typename U> operator U &&() const &&;
};
template <typename T, size_t... I> constexpr bool initialisableWith(std::index_sequence<I...>) {
    return requires {
        T{(void(I), AnyMember{})...};
    };
}
// Tries one more initialiser at a time and stops at the first number that fails. A struct of three
// members accepts 1, 2 and 3, fails at 4 and gives 3; an empty one fails at 1 and gives 0.
// TVM_DETAIL_DESCRIBE compares the result with the tuple size, so adding a member without
// describing it breaks the build.
template <typename T, size_t N = 0> constexpr size_t memberCount() {
    if constexpr (initialisableWith<T>(std::make_index_sequence<N + 1>{}))
        return memberCount<T, N + 1>();
    else
        return N;
}

// Demands strictly rising offsets, which proves that the fields are listed in declaration order.
// Offsets 0, 8, 32 pass; 0, 32, 8 fail at the last step because 8 <= 32. A field listed twice
// fails too, since its offset equals the previous one. An empty list passes.
constexpr bool ascending(std::initializer_list<size_t> offsets) {
    bool first = true;
    size_t previous = 0;
    for (const size_t offset : offsets) {
        // The first offset is usually 0, equal to the initial value of previous, so it must not be
        // compared.
        if (!first && offset <= previous)
            return false;
        first = false;
        previous = offset;
    }
    return true;
}

// The comma fold calls f from left to right, so fields are visited in the order of the tuple. Wire
// layout, hashes and text all rest on that order. With no fields f is not called at all.
template <typename T, typename F> void forEachField(F &&f) {
    std::apply([&](const auto &...field) { (f(field), ...); }, Description<T>::fields);
}

// Has no body: it exists so that decltype can name the member's type from a pointer to it.
template <typename T, typename M> M memberType(M T::*);
// Callers pass the decayed type of their lambda parameter, because const auto & would otherwise
// bring a const reference in here. Field{} is not evaluated, so its null member pointer is never
// followed.
template <typename Field> using FieldTraits = Traits<decltype(memberType(Field{}.member))>;

// Compares field by field through Traits and stops at the first difference, so cheap fields placed
// early save work. Two values of a type without fields are equal, since an empty && fold is true.
template <typename T> bool fieldsEqual(const T &a, const T &b) {
    // An object equals itself whatever its fields hold, and this skips walking a large value.
    if (&a == &b)
        return true;
    return std::apply(
        [&](const auto &...field) {
            return (FieldTraits<std::decay_t<decltype(field)>>::equal(a.*field.member,
                                                                      b.*field.member) &&
                    ...);
        },
        Description<T>::fields);
}

// Feeds the hash so far into the next combineHash, which makes the result depend on the position
// of each value and not just on the set of values. The hash of a field must agree with the equal
// of the same Traits, or equal values would land in different buckets.
template <typename T> size_t fieldsHash(const T &value, size_t seed) {
    forEachField<T>([&](const auto &field) {
        seed = combineHash(seed,
                           FieldTraits<std::decay_t<decltype(field)>>::hash(value.*field.member));
    });
    return seed;
}

// Writes the members back to back, with no names, count or padding. Changing the order or type of
// a described field therefore changes the wire format for both sides.
template <typename T> void writeFields(WireWriter &writer, const T &value) {
    forEachField<T>([&](const auto &field) {
        FieldTraits<std::decay_t<decltype(field)>>::write(writer, value.*field.member);
    });
}

// Fills value in place, in the order writeFields wrote it. When a field throws, the earlier fields
// have already been overwritten, so the caller should drop a value whose read failed.
template <typename T> void readFields(WireReader &reader, T &value) {
    forEachField<T>([&](const auto &field) {
        FieldTraits<std::decay_t<decltype(field)>>::read(reader, value.*field.member);
    });
}

// Adds up the smallest encoding of every field: minimums of 4, 4 and 16 give 24. A number like
// this lets WireReader::readCount refuse a count that the remaining bytes cannot hold, so it must
// not exceed what a real value can take. A type without fields gives 0, for which readCount makes
// no such check.
template <typename T> qsizetype fieldsMinBytes() {
    qsizetype sum = 0;
    forEachField<T>(
        [&](const auto &field) { sum += FieldTraits<std::decay_t<decltype(field)>>::minBytes(); });
    return sum;
}

// Adds to an object the caller supplies, so that unionJson can set its own key beside the fields.
template <typename T> void fieldsJson(QJsonObject &object, const T &value) {
    forEachField<T>([&](const auto &field) {
        object.insert(latin1(field.name),
                      FieldTraits<std::decay_t<decltype(field)>>::json(value.*field.member));
    });
}

template <typename T> QJsonValue recordJson(const T &value) {
    QJsonObject object;
    fieldsJson(object, value);
    return object;
}

// Puts the variant's name under "kind" next to its fields. The fields are inserted afterwards and
// QJsonObject::insert replaces an existing key, so no variant may have a field with the JSON name
// "kind".
template <typename U> QJsonValue unionJson(const U &value) {
    return std::visit(
        [](const auto &variant) {
            using V = std::decay_t<decltype(variant)>;
            // The lambda is instantiated once per variant type, so each type has its own static
            // string, computed on first use.
            static const QString kind = variantKind(Description<V>::typeName);
            QJsonObject object;
            object.insert(QStringLiteral("kind"), kind);
            fieldsJson(object, variant);
            return QJsonValue(object);
        },
        value);
}

// Mixes a fixed constant into the seed before the fields, the same one for every record type.
// Records of different types with equal field hashes therefore hash alike, unlike variants.
template <typename T> size_t recordHash(const T &value, size_t seed) {
    return fieldsHash(value, combineHash(seed, 0x5265636f7264u));
}

// Starts from the hash of the type's name, so two variants of one union with equal fields still
// get different starting seeds. unionHash relies on this and adds no index of its own.
template <typename T> size_t variantHash(const T &value, size_t seed) {
    static const size_t identity = hashOfName(Description<T>::typeName);
    return fieldsHash(value, combineHash(seed, identity));
}

// Gives the prefix and then the labelled fields in brackets: Secret_Note with fields text and
// userData prints as "Secret.note(text: ..., userData: ...)". A variant without fields keeps the
// empty brackets, as in "Secret.note()".
template <typename T> QString variantText(const T &value) {
    static const QString prefix = variantTextPrefix(Description<T>::typeName);
    QString out = prefix;
    out += QLatin1Char('(');
    bool first = true;
    forEachField<T>([&](const auto &field) {
        if (!first)
            out += QLatin1String(", ");
        first = false;
        out += latin1(field.name);
        out += QLatin1String(": ");
        FieldTraits<std::decay_t<decltype(field)>>::text(out, value.*field.member);
    });
    out += QLatin1Char(')');
    return out;
}

// Converts to the std::variant inside the union and deduces its alternatives, so that readVariant
// can call emplace on it.
template <typename... Variants> std::variant<Variants...> &asVariant(Union<Variants...> &value) {
    return value;
}

// Decodes into a local first and stores it only when every field was read, so a WireError from a
// field leaves the union with its previous variant. V must be default constructible.
template <typename U, typename V> void readVariant(WireReader &reader, U &value) {
    V variant{};
    readFields(reader, variant);
    asVariant(value).template emplace<V>(std::move(variant));
}

// The unnamed last parameter serves only to deduce Variants from the union's base; readWire passes
// the same object twice.
template <typename U, typename... Variants>
void readUnion(WireReader &reader, U &value, const Union<Variants...> &) {
    using Reader = void (*)(WireReader &, U &);
    // One reader per variant, in the order of the union's template arguments. That order is the
    // tag on the wire, so reordering variants or inserting one before the end changes what
    // existing bytes mean.
    static constexpr Reader readers[] = {&readVariant<U, Variants>...};
    const int32_t tag = reader.readI32();
    // Must come before the table is indexed. With three variants, tags 0 to 2 are read, while 3
    // and -1 throw.
    if (tag < 0 || size_t(tag) >= sizeof...(Variants))
        throwUnknownTag();
    readers[tag](reader, value);
}

template <typename U> bool unionEqual(const U &a, const U &b) {
    if (&a == &b)
        return true;
    // After this check both sides hold the same alternative, so get_if below cannot return null
    // and its result may be dereferenced.
    if (a.index() != b.index())
        return false;
    return std::visit(
        [&](const auto &variant) {
            using V = std::decay_t<decltype(variant)>;
            return Traits<V>::equal(variant, *std::get_if<V>(&b));
        },
        a);
}

template <typename U> size_t unionHash(const U &value, size_t seed) {
    return std::visit([&](const auto &variant) { return qHash(variant, seed); }, value);
}

template <typename U> QString unionText(const U &value) {
    return std::visit([](const auto &variant) { return textOf(variant); }, value);
}

// The tag written here must be the variant's place in the table of readUnion. Only fields follow
// it, because readVariant also reads the fields directly; a union and its variant thus use one
// nesting level together.
template <typename U> void writeUnion(WireWriter &writer, const U &value) {
    writer.writeI32(value.tag());
    std::visit([&](const auto &variant) { writeFields(writer, variant); }, value);
}

} // namespace detail
} // namespace tvm

// Each expansion ends in a comma. The lists are used only inside braces, where a trailing comma is
// allowed.
#define TVM_DETAIL_FIELD(Type, member) tvm::detail::field<Type>(#member, &Type::member),
#define TVM_DETAIL_OFFSET(Type, member) offsetof(Type, member),

// The description of a record or variant, checked against the declaration:
// every field, in declaration order.
#define TVM_DETAIL_DESCRIBE(Type, ...)                                                             \
    template <> struct tvm::Description<Type> {                                                    \
        static constexpr std::string_view typeName = #Type;                                        \
        static constexpr auto fields =                                                             \
            std::tuple{TVM_FOR_EACH(TVM_DETAIL_FIELD, Type, __VA_ARGS__)};                         \
    };                                                                                             \
    static_assert(std::is_aggregate_v<Type>, #Type " must be a plain aggregate");                  \
    static_assert(tvm::detail::memberCount<Type>() ==                                              \
                      std::tuple_size_v<decltype(tvm::Description<Type>::fields)>,                 \
                  #Type ": describe every field");                                                 \
    _Pragma("GCC diagnostic push")                                                                 \
        _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") static_assert(                    \
            tvm::detail::ascending(std::initializer_list<size_t>{                                  \
                TVM_FOR_EACH(TVM_DETAIL_OFFSET, Type, __VA_ARGS__)}),                              \
            #Type ": describe the fields in declaration order");                                   \
    _Pragma("GCC diagnostic pop")

// A plain record: TVM_RECORD(Summary, header, id, name, cipher, kdf, flags)
#define TVM_RECORD(Type, ...)                                                                      \
    TVM_DETAIL_DESCRIBE(Type __VA_OPT__(, ) __VA_ARGS__)                                           \
    bool operator==(const Type &a, const Type &b) {                                                \
        return tvm::detail::fieldsEqual(a, b);                                                     \
    }                                                                                              \
    size_t qHash(const Type &value, size_t seed) {                                                 \
        return tvm::detail::recordHash(value, seed);                                               \
    }                                                                                              \
    QString textOf(const Type &) {                                                                 \
        return tvm::detail::recordText(#Type);                                                     \
    }                                                                                              \
    QJsonValue jsonOf(const Type &value) {                                                         \
        return tvm::detail::recordJson(value);                                                     \
    }                                                                                              \
    void writeWire(WireWriter &writer, const Type &value) {                                        \
        tvm::detail::writeFields(writer, value);                                                   \
    }                                                                                              \
    void readWire(WireReader &reader, Type &value) {                                               \
        WireReader::Nesting nesting(reader);                                                       \
        tvm::detail::readFields(reader, value);                                                    \
    }                                                                                              \
    qsizetype wireMinBytes(const Type *) {                                                         \
        static const qsizetype bytes = tvm::detail::fieldsMinBytes<Type>();                        \
        return bytes;                                                                              \
    }

// One variant of a union, named Union_Variant: TVM_VARIANT(Secret_Note, text, userData)
#define TVM_VARIANT(Type, ...)                                                                     \
    TVM_DETAIL_DESCRIBE(Type __VA_OPT__(, ) __VA_ARGS__)                                           \
    bool operator==(const Type &a, const Type &b) {                                                \
        return tvm::detail::fieldsEqual(a, b);                                                     \
    }                                                                                              \
    size_t qHash(const Type &value, size_t seed) {                                                 \
        return tvm::detail::variantHash(value, seed);                                              \
    }                                                                                              \
    QString textOf(const Type &value) {                                                            \
        return tvm::detail::variantText(value);                                                    \
    }

// The union, after all its variants: TVM_UNION(Secret)
#define TVM_UNION(Type)                                                                            \
    bool operator==(const Type &a, const Type &b) {                                                \
        return tvm::detail::unionEqual(a, b);                                                      \
    }                                                                                              \
    size_t qHash(const Type &value, size_t seed) {                                                 \
        return tvm::detail::unionHash(value, seed);                                                \
    }                                                                                              \
    QString textOf(const Type &value) {                                                            \
        return tvm::detail::unionText(value);                                                      \
    }                                                                                              \
    QJsonValue jsonOf(const Type &value) {                                                         \
        return tvm::detail::unionJson(value);                                                      \
    }                                                                                              \
    void writeWire(WireWriter &writer, const Type &value) {                                        \
        tvm::detail::writeUnion(writer, value);                                                    \
    }                                                                                              \
    void readWire(WireReader &reader, Type &value) {                                               \
        WireReader::Nesting nesting(reader);                                                       \
        tvm::detail::readUnion(reader, value, value);                                              \
    }                                                                                              \
    qsizetype wireMinBytes(const Type *) {                                                         \
        return 4;                                                                                  \
    }
