#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace tvmcore {

// Bytes that must not linger: keys, passwords, decrypted records. They are
// wiped when the buffer is wiped, moved from or destroyed. Keys and what
// lives as long as a key take guarded memory (sodium_malloc: guard pages,
// kept out of swap where the system allows); the plaintext of one record
// takes ordinary memory, because a guarded allocation costs several system
// calls and an import or a sync makes thousands of records a second.
class SecureBuffer {
public:
    enum class Memory : uint8_t { Guarded, Ordinary };

    SecureBuffer() = default;
    // `size` zero bytes. Throws std::bad_alloc when the memory is not there.
    explicit SecureBuffer(size_t size, Memory memory = Memory::Guarded);
    ~SecureBuffer() { wipe(); }
    SecureBuffer(SecureBuffer &&other) noexcept;
    SecureBuffer &operator=(SecureBuffer &&other) noexcept;
    SecureBuffer(const SecureBuffer &) = delete;
    SecureBuffer &operator=(const SecureBuffer &) = delete;

    static SecureBuffer random(size_t size);
    static SecureBuffer copyOf(const void *data, size_t size, Memory memory = Memory::Guarded);
    static SecureBuffer copyOf(QByteArrayView bytes, Memory memory = Memory::Guarded) {
        return copyOf(bytes.data(), size_t(bytes.size()), memory);
    }
    // The text as UTF-8; the temporary encoding is wiped before returning.
    static SecureBuffer fromText(const QString &text);

    SecureBuffer clone() const { return copyOf(_data, _size, _memory); }

    uint8_t *data() { return _data; }
    const uint8_t *data() const { return _data; }
    size_t size() const { return _size; }
    Memory memory() const { return _memory; }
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
    Memory _memory = Memory::Guarded;
};

} // namespace tvmcore
