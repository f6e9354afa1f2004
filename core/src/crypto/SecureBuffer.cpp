#include "crypto/SecureBuffer.h"

#include <sodium.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace tvmcore {

SecureBuffer::SecureBuffer(size_t size, Memory memory) : _memory(memory) {
    if (size == 0)
        return;
    _data = static_cast<uint8_t *>(memory == Memory::Guarded ? sodium_malloc(size)
                                                               : std::malloc(size));
    if (!_data)
        throw std::bad_alloc();
    _size = size;
    sodium_memzero(_data, _size);
}

SecureBuffer::SecureBuffer(SecureBuffer &&other) noexcept
    : _data(std::exchange(other._data, nullptr)), _size(std::exchange(other._size, 0)),
      _memory(other._memory) {}

SecureBuffer &SecureBuffer::operator=(SecureBuffer &&other) noexcept {
    if (this != &other) {
        wipe();
        _data = std::exchange(other._data, nullptr);
        _size = std::exchange(other._size, 0);
        _memory = other._memory;
    }
    return *this;
}

SecureBuffer SecureBuffer::random(size_t size) {
    SecureBuffer buffer(size);
    if (size)
        randombytes_buf(buffer._data, size);
    return buffer;
}

SecureBuffer SecureBuffer::copyOf(const void *data, size_t size, Memory memory) {
    SecureBuffer buffer(size, memory);
    if (size)
        std::memcpy(buffer._data, data, size);
    return buffer;
}

SecureBuffer SecureBuffer::fromText(const QString &text) {
    QByteArray utf8 = text.toUtf8();
    SecureBuffer buffer = copyOf(utf8.constData(), size_t(utf8.size()));
    if (!utf8.isEmpty())
        sodium_memzero(utf8.data(), size_t(utf8.size()));
    return buffer;
}

bool SecureBuffer::equals(const SecureBuffer &other) const {
    if (_size != other._size)
        return false;
    return _size == 0 || sodium_memcmp(_data, other._data, _size) == 0;
}

void SecureBuffer::wipe() {
    if (_data && _memory == Memory::Guarded) {
        sodium_free(_data); // zeroes before it frees
    } else if (_data) {
        sodium_memzero(_data, _size);
        std::free(_data);
    }
    _data = nullptr;
    _size = 0;
}

} // namespace tvmcore
