#pragma once

#include <QByteArray>

#include <utility>

namespace tvmcore {

// Bytes in ordinary memory that may hold a password or a secret on their way
// through (call arguments, reply frames): wiped when the last holder lets go.
// Copies share the bytes, as QByteArray does; only the last one wipes.
class WipedBytes {
public:
    WipedBytes() = default;
    explicit WipedBytes(QByteArray bytes) : _bytes(std::move(bytes)) {}
    WipedBytes(const WipedBytes &) = default;
    WipedBytes(WipedBytes &&) noexcept = default;
    WipedBytes &operator=(WipedBytes other) noexcept {
        wipe(_bytes);
        _bytes = std::move(other._bytes);
        return *this;
    }
    ~WipedBytes() { wipe(_bytes); }

    const QByteArray &bytes() const { return _bytes; }
    // Hands the bytes on unwiped; the new holder wipes them.
    QByteArray take() { return std::exchange(_bytes, QByteArray()); }

    // Zeroes the bytes when nobody else shares them, then empties the array.
    // Writing to a shared array would copy it first and leave the original.
    static void wipe(QByteArray &bytes);

private:
    QByteArray _bytes;
};

} // namespace tvmcore
