#pragma once

// Expected argument bytes, spelled out value by value.

#include "ffi/codec/ValueCodec.h"
#include "ffi/codec/WireWriter.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <initializer_list>

namespace facadetest {

inline QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (const int v : values)
        out.append(char(v));
    return out;
}
inline QByteArray le32(int32_t v) {
    return bytes({v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, (v >> 24) & 0xFF});
}
inline QByteArray le64(uint64_t v) {
    QByteArray out;
    for (int i = 0; i < 8; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
    return out;
}
inline QByteArray text(const QString &value) {
    const QByteArray utf8 = value.toUtf8();
    return le32(int32_t(utf8.size())) + utf8;
}
inline QByteArray uuid(const QUuid &id) {
    return le32(16) + id.toRfc4122();
}
inline QByteArray absent() {
    return bytes({0});
}
inline QByteArray present() {
    return bytes({1});
}
// A record or union as its own codec writes it; the types' tests pin those
// bytes down, these tests only where each value stands.
template <typename T> QByteArray value(const T &v) {
    WireWriter writer;
    tvm::wire::write(writer, v);
    return writer.takeOwned();
}

} // namespace facadetest
