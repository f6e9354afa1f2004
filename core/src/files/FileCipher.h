#pragma once

#include "crypto/SecureBuffer.h"

#include <QByteArray>
#include <QString>
#include <QByteArrayView>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

class QFileDevice;

namespace tvmcore {

class SourceFile;

// Stored files: encrypted in chunks with XChaCha20-Poly1305 (libsodium's
// secretstream) under a random key of their own, so that memory stays
// bounded whatever the size and a cut, reordered or changed chunk never
// decrypts. Layout: a magic and version, the stream header, then every
// chunk of kChunkBytes plaintext with its tag; the last chunk (maybe empty)
// is marked final, so a file cut at a chunk boundary is caught too.
class FileCipher {
public:
    static constexpr size_t kKeyBytes = 32;
    static constexpr size_t kChunkBytes = 64 * 1024;
    // A download answers the whole content in one reply: an action byte and
    // the content's 32-bit length come before it within the 2 GiB a reply
    // can carry.
    static constexpr uint64_t kMaxPlainBytes = uint64_t(std::numeric_limits<int32_t>::max()) - 5;

    static SecureBuffer newKey();

    struct Sealed {
        QByteArray checksum; // SHA-256 of the stored bytes
        uint64_t size = 0;   // of the plaintext
    };
    // Encrypts what `source` holds into `target`. `keepGoing` is asked
    // between chunks; false stops with a FileError. Throws FileError when the
    // file is too large, cannot be read or the target cannot be written.
    static Sealed encrypt(SourceFile &source, QFileDevice &target, const SecureBuffer &key,
                          const std::function<bool()> &keepGoing = {});

    // Decrypts a whole stored file, checking every chunk, that none is
    // missing and that nothing follows the last; its plaintext must be
    // `expectedSize` bytes. Throws FileError otherwise.
    static QByteArray decrypt(QFileDevice &stored, const SecureBuffer &key, uint64_t expectedSize);

    // Reads a stored file once to its end, handing every stored byte to
    // `seen` as it is read, and decrypts it chunk by chunk without keeping
    // the content (bounded memory at any size). Answers the sentence of the
    // first problem that decrypt() would throw, or nothing when the file is
    // authentic and of `expectedSize`. Bytes after a problem are still read
    // and handed over. `seen` answering false stops with a FileError; so
    // does a read error.
    static std::optional<QString> verify(QFileDevice &stored, const SecureBuffer &key,
                                         uint64_t expectedSize,
                                         const std::function<bool(QByteArrayView)> &seen);

    // The same checks, one chunk at a time, so that a file of any size can
    // be passed on with bounded memory: next() answers each chunk's
    // plaintext (valid until the next call, wiped after), then nothing once
    // the last chunk has been checked. Throws FileError; whoever passed
    // chunks on must drop them when it does.
    class Decryption {
    public:
        Decryption(QFileDevice &stored, const SecureBuffer &key, uint64_t expectedSize);
        ~Decryption();
        Decryption(const Decryption &) = delete;
        Decryption &operator=(const Decryption &) = delete;

        std::optional<QByteArrayView> next();

    private:
        struct State;
        QFileDevice &_stored;
        uint64_t _expected;
        uint64_t _total = 0;
        bool _done = false;
        std::unique_ptr<State> _state;
    };
};

} // namespace tvmcore
