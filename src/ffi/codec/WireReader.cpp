/*
 * Decodes little-endian wire values from a byte range that the reader does not own. Every read
 * goes through take, the one place that checks the bounds and moves the position, and the larger
 * reads first obtain a checked length from readCount. Text, byte arrays and UUIDs are copied out,
 * so results do not depend on the buffer afterwards.
 */
#include "ffi/codec/WireReader.h"

#include "ffi/codec/WireError.h"

#include <cstring>

// Compares n with what is left instead of adding it to the position, so a huge n cannot overflow.
// A failed call leaves the position unchanged. The pointer leads into the caller's buffer and
// lives only as long as that does.
const uint8_t *WireReader::take(qsizetype n) {
    if (n < 0 || n > remaining())
        throw WireError(WireError::Kind::Truncated, "reply ends before the value does");
    const uint8_t *p = _data + _position;
    _position += n;
    return p;
}

WireReader::Nesting::Nesting(WireReader &reader) : _reader(reader) {
    // Throws before the increment: the destructor does not run for a half-built guard, so the
    // depth stays balanced. 128 levels may be open at once and the 129th fails.
    if (_reader._depth >= kMaxNesting)
        throw WireError(WireError::Kind::TooDeep, "values nest too deeply");
    ++_reader._depth;
}

uint8_t WireReader::readU8() {
    return *take(1);
}

double WireReader::readF64() {
    const uint64_t bits = readU64();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int32_t WireReader::readCount(qsizetype minElementBytes) {
    const int32_t count = readI32();
    if (count < 0)
        throw WireError(WireError::Kind::NegativeCount, "negative count on the wire");
    // Dividing avoids the overflow that count * minElementBytes could cause. With 100 bytes left
    // and 24 per element, 4 passes and 5 throws. A minimum of 0 skips the check.
    if (minElementBytes > 0 && qsizetype(count) > remaining() / minElementBytes)
        throw WireError(WireError::Kind::Truncated, "count runs past the end of the reply");
    return count;
}

QString WireReader::readText() {
    const int32_t n = readCount(1);
    const uint8_t *p = take(n);
    // QString::fromUtf8 would silently replace malformed bytes, so they must be rejected before
    // the conversion.
    if (!isStrictUtf8(p, n))
        throw WireError(WireError::Kind::InvalidUtf8, "text is not valid UTF-8");
    return QString::fromUtf8(reinterpret_cast<const char *>(p), n);
}

QByteArray WireReader::readBytes() {
    const int32_t n = readCount(1);
    const uint8_t *p = take(n);
    return QByteArray(reinterpret_cast<const char *>(p), n);
}

QUuid WireReader::readUuid() {
    const int32_t n = readCount(1);
    // The length is on the wire although it is fixed, because writeUuid writes a counted byte
    // array.
    if (n != 16)
        throw WireError(WireError::Kind::InvalidUuid, "a UUID must be 16 bytes");
    const uint8_t *p = take(16);
    return QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char *>(p), 16));
}

// Decodes each sequence to its code point and then checks the range. E2 82 AC starts with 0x2,
// grows to 0x82 and ends as 0x20AC, which a three-byte form may hold.
bool WireReader::isStrictUtf8(const uint8_t *s, qsizetype n) {
    qsizetype i = 0;
    while (i < n) {
        const uint8_t c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            // A continuation byte in lead position, or a lead byte of F8 and above.
            return false;
        }
        if (n - i < len)
            return false;
        for (int k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Rejects values that fit a shorter form: C0 80 decodes to 0, below the 0x80 at which two
        // bytes begin.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}
