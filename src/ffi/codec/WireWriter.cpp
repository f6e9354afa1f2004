/*
 * Encodes values into a buffer that is either the writer's own array or external memory enlarged
 * through a callback. Whether _grow is set decides between the two in growTo and takeOwned; all
 * other code uses only _data, _capacity and _position. Each write makes room first and copies
 * afterwards, since growing may move the buffer.
 */
#include "ffi/codec/WireWriter.h"

#include "ffi/codec/WireError.h"

#include <cstring>
#include <limits>

namespace {
constexpr int32_t kInitialCapacity = 8;
}

WireWriter::WireWriter() : _owned(kInitialCapacity, '\0') {
    _data = reinterpret_cast<uint8_t *>(_owned.data());
    _capacity = kInitialCapacity;
}

// The callback must not be empty, because an empty one marks the writer as owning its buffer.
WireWriter::WireWriter(uint8_t *data, int32_t capacity, Grow grow)
    : _data(data), _capacity(capacity), _grow(std::move(grow)) {}

void WireWriter::writeU8(uint8_t value) {
    if (_position == _capacity)
        growTo(int64_t(_capacity) * 2);
    _data[_position++] = value;
}

void WireWriter::writeF64(double value) {
    uint64_t bits;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    writeU64(bits);
}

// Counts too large for 32 bits are reported with the same kind as negative ones.
void WireWriter::writeCount(qsizetype count) {
    if (count < 0 || count > std::numeric_limits<int32_t>::max())
        throw WireError(WireError::Kind::NegativeCount, "count does not fit the wire");
    writeI32(static_cast<int32_t>(count));
}

void WireWriter::writeText(const QString &text) { writeUtf8(text.toUtf8()); }

void WireWriter::writeUtf8(const QByteArray &utf8) {
    writeCount(utf8.size());
    writeRaw(utf8.constData(), utf8.size());
}

void WireWriter::writeBytes(const QByteArray &bytes) {
    writeCount(bytes.size());
    writeRaw(bytes.constData(), bytes.size());
}

void WireWriter::writeUuid(const QUuid &uuid) {
    const QByteArray raw = uuid.toRfc4122();
    writeBytes(raw);
}

// An empty write returns early, so data may be null then. The cast of size is exact because growTo
// refuses capacities beyond the int32_t range.
void WireWriter::writeRaw(const void *data, qsizetype size) {
    if (size <= 0)
        return;
    reserveFor(size);
    std::memcpy(_data + _position, data, size_t(size));
    _position += int32_t(size);
}

// With position 0, capacity 8 and n = 20 this grows to 21. Growing to 20 would not help, as
// writing the 20 bytes in one piece would reach the capacity and double it to 40.
void WireWriter::reserve(qsizetype n) {
    if (n <= 0)
        return;
    // One byte more: writing the n bytes grows when they would reach the
    // capacity (the rule above).
    const int64_t needed = int64_t(_position) + n + 1;
    if (needed > _capacity)
        growTo(needed);
}

// At position 4 of 8, four bytes reach the capacity and grow it to 16, though they would just fit.
// A single byte may fill the last place, matching writeU8.
void WireWriter::reserveFor(qsizetype n) {
    if (n == 1) {
        if (_position == _capacity)
            growTo(int64_t(_capacity) * 2);
        return;
    }
    const int64_t needed = int64_t(_position) + n;
    if (needed >= _capacity)
        growTo(std::max<int64_t>(int64_t(_capacity) * 2, needed));
}

// The limit is checked before anything is allocated, and it keeps the narrowing casts below exact.
void WireWriter::growTo(int64_t newCapacity) {
    if (newCapacity > std::numeric_limits<int32_t>::max())
        throw WireError(WireError::Kind::NotImplemented, "argument buffer would exceed 2 GiB");
    if (_grow) {
        uint8_t *grown = _grow(_data, _capacity, int32_t(newCapacity));
        if (!grown)
            throw std::bad_alloc();
        _data = grown;
    } else {
        _owned.resize(qsizetype(newCapacity));
        // Resizing keeps the written bytes but may move them, so the old pointer must be replaced.
        _data = reinterpret_cast<uint8_t *>(_owned.data());
    }
    _capacity = int32_t(newCapacity);
}

QByteArray WireWriter::bytes() const {
    return QByteArray(reinterpret_cast<const char *>(_data), _position);
}

// Cuts the unused capacity off: 12 bytes written into 16 give an array of 12. An external buffer
// is neither copied nor freed here, so fetch data() and position() before this call resets them.
QByteArray WireWriter::takeOwned() {
    QByteArray out;
    if (!_grow) {
        out = std::move(_owned);
        out.truncate(_position);
    }
    _owned.clear();
    _data = nullptr;
    _capacity = 0;
    _position = 0;
    return out;
}
