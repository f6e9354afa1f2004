#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace tvmcore {

// Bytes that must not linger: keys, passwords, decrypted records. They live
// in sodium_malloc'd memory (guard pages, kept out of swap where the system
// allows) and are wiped when the buffer is wiped, moved from or destroyed.
class SecureBuffer {
public:
    SecureBuffer() = default;
    // `size` zero bytes. Throws std::bad_alloc when the memory is not there.
    explicit SecureBuffer(size_t size);
    ~SecureBuffer() { wipe(); }
    SecureBuffer(SecureBuffer &&other) noexcept;
    SecureBuffer &operator=(SecureBuffer &&other) noexcept;
    SecureBuffer(const SecureBuffer &) = delete;
    SecureBuffer &operator=(const SecureBuffer &) = delete;

    static SecureBuffer random(size_t size);
    static SecureBuffer copyOf(const void *data, size_t size);
    static SecureBuffer copyOf(QByteArrayView bytes) {
        return copyOf(bytes.data(), size_t(bytes.size()));
    }
    // The text as UTF-8; the temporary encoding is wiped before returning.
    static SecureBuffer fromText(const QString &text);

    SecureBuffer clone() const { return copyOf(_data, _size); }

    uint8_t *data() { return _data; }
    const uint8_t *data() const { return _data; }
    size_t size() const { return _size; }
    bool isEmpty() const { return _size == 0; }
    QByteArrayView view() const {
        return QByteArrayView(reinterpret_cast<const char *>(_data), qsizetype(_size));
    }

    // Constant-time comparison of equal-sized contents.
    bool equals(const SecureBuffer &other) const;

    // Zeroes and frees the memory; the buffer is empty afterwards.
    void wipe();

private:
    uint8_t *_data = nullptr;
    size_t _size = 0;
};

} // namespace tvmcore
