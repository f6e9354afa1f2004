#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstdint>

// Reads wire values from a reply. Hostile-input safe: every count is checked
// against the bytes left before anything is allocated, text must be strict
// UTF-8, and every failure is a WireError; nothing reads past the end.
class WireReader {
public:
    WireReader(const uint8_t *data, qsizetype size) : _data(data), _size(size < 0 ? 0 : size) {}
    explicit WireReader(const QByteArray &bytes)
        : WireReader(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size()) {}

    bool readBool() { return readU8() != 0; }
    uint8_t readU8();
    int8_t readI8() { return static_cast<int8_t>(readU8()); }
    uint16_t readU16() { return readLe<uint16_t>(); }
    uint32_t readU32() { return readLe<uint32_t>(); }
    int32_t readI32() { return static_cast<int32_t>(readLe<uint32_t>()); }
    uint64_t readU64() { return readLe<uint64_t>(); }
    int64_t readI64() { return static_cast<int64_t>(readLe<uint64_t>()); }
    double readF64();

    // A count of elements that each take at least minElementBytes on the
    // wire: negative counts and counts the remaining bytes cannot hold fail.
    int32_t readCount(qsizetype minElementBytes = 1);
    QString readText();
    QByteArray readBytes();
    QUuid readUuid();

    // Held while a record or union is read: nesting deeper than kMaxNesting
    // fails, so that hostile input cannot exhaust the stack.
    class Nesting {
    public:
        explicit Nesting(WireReader &reader);
        ~Nesting() { --_reader._depth; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;

    private:
        WireReader &_reader;
    };
    static constexpr int kMaxNesting = 128;

    qsizetype position() const { return _position; }
    qsizetype remaining() const { return _size - _position; }
    bool atEnd() const { return _position >= _size; }

    // True when the bytes are well-formed UTF-8 (no overlong forms, no
    // surrogates, nothing above U+10FFFF).
    static bool isStrictUtf8(const uint8_t *data, qsizetype size);

private:
    template <typename U> U readLe() {
        const uint8_t *p = take(sizeof(U));
        U value = 0;
        for (size_t i = 0; i < sizeof(U); ++i)
            value |= static_cast<U>(U(p[i]) << (8 * i));
        return value;
    }
    const uint8_t *take(qsizetype n);

    const uint8_t *_data;
    qsizetype _size;
    qsizetype _position = 0;
    int _depth = 0;
};
