#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>

// Writes wire values little-endian, unaligned, one after another.
//
// The writer either owns a growable byte array (the core library's replies,
// tests) or writes straight into a buffer that someone else allocated (the
// application's argument buffers, which live in the core library's memory).
// Growth follows one rule for both: before n bytes, grow when position + n
// reaches the capacity, to the larger of twice the capacity and position + n;
// before a single byte, grow when the position equals the capacity.
class WireWriter {
public:
    // Grows an external buffer; answers the new pointer (the old one is gone).
    using Grow = std::function<uint8_t *(uint8_t *data, int32_t oldCapacity, int32_t newCapacity)>;

    WireWriter();
    WireWriter(uint8_t *data, int32_t capacity, Grow grow);
    WireWriter(const WireWriter &) = delete;
    WireWriter &operator=(const WireWriter &) = delete;

    void writeBool(bool value) { writeU8(value ? 1 : 0); }
    void writeU8(uint8_t value);
    void writeI8(int8_t value) { writeU8(static_cast<uint8_t>(value)); }
    void writeU16(uint16_t value) { writeLe(value); }
    void writeU32(uint32_t value) { writeLe(value); }
    void writeI32(int32_t value) { writeLe(static_cast<uint32_t>(value)); }
    void writeU64(uint64_t value) { writeLe(value); }
    void writeI64(int64_t value) { writeLe(static_cast<uint64_t>(value)); }
    void writeF64(double value);
    // A 32-bit count of elements or bytes that follow.
    void writeCount(qsizetype count);
    void writeText(const QString &text);
    void writeUtf8(const QByteArray &utf8);
    void writeBytes(const QByteArray &bytes);
    void writeUuid(const QUuid &uuid);
    void writeRaw(const void *data, qsizetype size);
    // Makes room at once for n more bytes, and no more: a writer that knows
    // how long its output is grows once rather than doubling its way there.
    void reserve(qsizetype n);

    int32_t position() const { return _position; }
    int32_t capacity() const { return _capacity; }
    uint8_t *data() const { return _data; }

    // What has been written so far, copied out.
    QByteArray bytes() const;

    // Hands the buffer over: the writer forgets it. For an owning writer the
    // bytes are answered; for an external buffer an empty array.
    QByteArray takeOwned();

private:
    template <typename U> void writeLe(U value) {
        uint8_t bytes[sizeof(U)];
        for (size_t i = 0; i < sizeof(U); ++i)
            bytes[i] = static_cast<uint8_t>(value >> (8 * i));
        writeRaw(bytes, sizeof(U));
    }
    void reserveFor(qsizetype n);
    void growTo(int64_t newCapacity);

    QByteArray _owned;
    uint8_t *_data = nullptr;
    int32_t _capacity = 0;
    int32_t _position = 0;
    Grow _grow;
};
