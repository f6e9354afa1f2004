#pragma once

// Building expected wire bytes, and encoding and decoding values in tests.

#include "ffi/codec/ValueCodec.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <cstring>
#include <initializer_list>

namespace wirebytes {

inline QByteArray bytesOf(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

template <typename T> QByteArray little(T value) {
    QByteArray out(qsizetype(sizeof(T)), '\0');
    qToLittleEndian(value, out.data());
    return out;
}

inline QByteArray le32(int32_t v) {
    return little(v);
}
inline QByteArray u32(uint32_t v) {
    return little(v);
}
inline QByteArray u64(uint64_t v) {
    return little(v);
}
inline QByteArray f64(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return little(bits);
}
inline QByteArray text(const QByteArray &utf8) {
    return le32(int32_t(utf8.size())) + utf8;
}
inline QByteArray uuid(const QUuid &id) {
    return le32(16) + id.toRfc4122();
}

template <typename T> QByteArray encode(const T &value) {
    WireWriter writer;
    tvm::wire::write(writer, value);
    return writer.bytes();
}

// Decodes the whole of the bytes: a reader that stops short is a fault too.
template <typename T> T decode(const QByteArray &bytes) {
    WireReader reader(bytes);
    T value = tvm::wire::read<T>(reader);
    EXPECT_TRUE(reader.atEnd()) << "left " << reader.remaining() << " bytes";
    return value;
}

} // namespace wirebytes
