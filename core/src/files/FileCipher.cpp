/*
 * Seals a source file into a stream of authenticated chunks and opens it again.
 * FileCipher::encrypt writes the magic, the stream header and the chunks through SealedWriter,
 * which hashes the stored bytes as they go out. Decryption opens one chunk per call of next, and
 * decrypt merely collects them. verify has a loop of its own, because it hands over the raw stored
 * bytes and reads on past damage, so a change to the format has to be made in both. Chunks must be
 * opened in order from the first, since the stream state advances with each.
 */
#include "files/FileCipher.h"

#include "files/FileError.h"
#include "files/SourceFile.h"

#include <QFileDevice>

#include <sodium.h>

#include <cstring>
#include <vector>

namespace tvmcore {
namespace {

// Not a string: there is no closing zero, so sizeof counts exactly the five bytes that are written
// and compared.
constexpr char kMagic[] = {'T', 'V', 'M', 'F', 1};
constexpr size_t kMagicBytes = sizeof kMagic;
constexpr size_t kHeaderBytes = crypto_secretstream_xchacha20poly1305_HEADERBYTES;
constexpr size_t kChunkOverhead = crypto_secretstream_xchacha20poly1305_ABYTES;
// The header gives the key length as a plain number; the build stops here if libsodium's differs.
static_assert(FileCipher::kKeyBytes == crypto_secretstream_xchacha20poly1305_KEYBYTES);

FileError tooLarge() {
    return FileError(QStringLiteral("The file is too large: files up to 2 GiB can be stored."));
}

FileError damagedFile() {
    return FileError(
        QStringLiteral("The stored file is damaged: it failed authentication and was not opened."));
}

FileError incomplete() {
    return FileError(QStringLiteral("The stored file is incomplete: its end is missing."));
}

// Reads as much of `capacity` as the device has left.
qint64 readUpTo(QFileDevice &device, uint8_t *buffer, qint64 capacity) {
    // A device may answer fewer bytes than asked before its end, and a chunk must be complete to
    // authenticate, so this reads on until the buffer is full or a read gives nothing.
    qint64 filled = 0;
    while (filled < capacity) {
        const qint64 n = device.read(reinterpret_cast<char *>(buffer) + filled, capacity - filled);
        if (n < 0)
            throw FileError(QStringLiteral("The stored file could not be read."));
        if (n == 0)
            break;
        filled += n;
    }
    return filled;
}

// Writes to the target and into the running checksum.
class SealedWriter {
public:
    explicit SealedWriter(QFileDevice &target) : _target(target) {
        crypto_hash_sha256_init(&_hash);
    }

    void write(const uint8_t *data, size_t size) {
        if (_target.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            throw FileError(
                QStringLiteral("The encrypted file could not be written; is the disk full?"));
        // Hashed as stored, so the checksum can be recomputed without the key.
        crypto_hash_sha256_update(&_hash, data, size);
    }

    // Finalising uses up the hash state, so this is called once, after the last write.
    QByteArray checksum() {
        QByteArray digest(crypto_hash_sha256_BYTES, '\0');
        crypto_hash_sha256_final(&_hash, reinterpret_cast<unsigned char *>(digest.data()));
        return digest;
    }

private:
    QFileDevice &_target;
    crypto_hash_sha256_state _hash{};
};

} // namespace

SecureBuffer FileCipher::newKey() {
    SecureBuffer key(kKeyBytes);
    crypto_secretstream_xchacha20poly1305_keygen(key.data());
    return key;
}

FileCipher::Sealed FileCipher::encrypt(SourceFile &source, QFileDevice &target,
                                       const SecureBuffer &key,
                                       const std::function<bool()> &keepGoing) {
    if (key.size() != kKeyBytes)
        throw FileError(QStringLiteral("The file key is not valid."));
    if (source.size() > kMaxPlainBytes)
        throw tooLarge();

    SealedWriter out(target);
    out.write(reinterpret_cast<const uint8_t *>(kMagic), kMagicBytes);
    crypto_secretstream_xchacha20poly1305_state state;
    uint8_t header[kHeaderBytes];
    crypto_secretstream_xchacha20poly1305_init_push(&state, header, key.data());
    out.write(header, kHeaderBytes);

    SecureBuffer plain(kChunkBytes);
    std::vector<uint8_t> sealed(kChunkBytes + kChunkOverhead);
    uint64_t total = 0;
    for (;;) {
        if (keepGoing && !keepGoing())
            throw FileError(QStringLiteral("Storing the file was cancelled."));
        const size_t n = source.read(plain.data(), kChunkBytes);
        total += n;
        // The file may have grown since it was opened.
        if (total > kMaxPlainBytes)
            throw tooLarge();
        // A short read is taken as the end, so the source must fill the buffer until then. A
        // 70000-byte file becomes chunks of 65536 and 4464 bytes, each 17 longer once sealed; with
        // 5 bytes of magic and a 24-byte header it takes 70063. A file of exactly 65536 bytes gets
        // one full chunk and then an empty final one.
        const bool last = n < kChunkBytes;
        unsigned long long sealedSize = 0;
        crypto_secretstream_xchacha20poly1305_push(
            &state, sealed.data(), &sealedSize, plain.data(), n, nullptr, 0,
            last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : 0);
        out.write(sealed.data(), size_t(sealedSize));
        if (last)
            break;
    }
    sodium_memzero(&state, sizeof state);
    // Written bytes may still sit in the device's buffer, so a full disk can show only here.
    if (!target.flush())
        throw FileError(
            QStringLiteral("The encrypted file could not be written; is the disk full?"));
    return Sealed{.checksum = out.checksum(), .size = total};
}

struct FileCipher::Decryption::State {
    crypto_secretstream_xchacha20poly1305_state stream{};
    SecureBuffer plain{kChunkBytes};
    std::vector<uint8_t> sealed = std::vector<uint8_t>(kChunkBytes + kChunkOverhead);
};

FileCipher::Decryption::Decryption(QFileDevice &stored, const SecureBuffer &key,
                                   uint64_t expectedSize)
    : _stored(stored), _expected(expectedSize), _state(std::make_unique<State>()) {
    if (key.size() != kKeyBytes)
        throw damagedFile();
    if (expectedSize > kMaxPlainBytes)
        throw tooLarge();
    uint8_t start[kMagicBytes + kHeaderBytes];
    const qint64 startSize = readUpTo(stored, start, qint64(sizeof start));
    // The start is 29 bytes long. Fewer than 5, or another magic, means a foreign file, while 5 to
    // 28 bytes with the right magic mean one that was cut.
    if (startSize < qint64(kMagicBytes) || std::memcmp(start, kMagic, kMagicBytes) != 0)
        throw FileError(QStringLiteral("The stored file is not a file of this app."));
    if (startSize < qint64(sizeof start))
        throw incomplete();
    if (crypto_secretstream_xchacha20poly1305_init_pull(&_state->stream, start + kMagicBytes,
                                                        key.data()) != 0)
        throw incomplete();
}

FileCipher::Decryption::~Decryption() {
    sodium_memzero(&_state->stream, sizeof _state->stream);
}

std::optional<QByteArrayView> FileCipher::Decryption::next() {
    if (_done)
        return std::nullopt;
    const qint64 n = readUpTo(_stored, _state->sealed.data(), qint64(_state->sealed.size()));
    if (n < qint64(kChunkOverhead))
        throw incomplete();
    // Only the last chunk may be short: a full chunk is one more message,
    // never the final one of a short file.
    const size_t plainSize = size_t(n) - kChunkOverhead;
    // Worked out from the sealed length, before decrypting: with 100 bytes expected, a 217-byte
    // chunk would open to 200 and is refused.
    if (_total + plainSize > _expected)
        throw damagedFile();
    unsigned long long opened = 0;
    unsigned char tag = 0;
    if (crypto_secretstream_xchacha20poly1305_pull(&_state->stream, _state->plain.data(), &opened,
                                                   &tag, _state->sealed.data(), size_t(n), nullptr,
                                                   0) != 0)
        throw damagedFile();
    _total += opened;
    const bool final = tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL;
    // FileCipher::encrypt makes a chunk short only at the end, together with the final tag, so a
    // short one without the tag means that the end is missing.
    if (!final && opened < kChunkBytes)
        throw incomplete();
    if (final) {
        // The final tag must also be the end of the file: one more readable byte counts as damage.
        // The total can only be too small here, as a larger one was refused above.
        uint8_t extra = 0;
        if (readUpTo(_stored, &extra, 1) != 0 || _total != _expected)
            throw damagedFile();
        _done = true;
    }
    return QByteArrayView(reinterpret_cast<const char *>(_state->plain.data()), qsizetype(opened));
}

QByteArray FileCipher::decrypt(QFileDevice &stored, const SecureBuffer &key,
                               uint64_t expectedSize) {
    Decryption decryption(stored, key, expectedSize);
    QByteArray content;
    // The constructor has already refused sizes above kMaxPlainBytes, so no larger amount is
    // reserved here.
    content.reserve(qsizetype(expectedSize));
    while (const std::optional<QByteArrayView> chunk = decryption.next())
        content.append(*chunk);
    return content;
}

// Problems in the content become the answer, while a read error or a refusal by `seen` is thrown
// out of the local next, also during drain.
std::optional<QString> FileCipher::verify(QFileDevice &stored, const SecureBuffer &key,
                                          uint64_t expectedSize,
                                          const std::function<bool(QByteArrayView)> &seen) {
    std::vector<uint8_t> buffer(kChunkBytes + kChunkOverhead);
    // The next `wanted` stored bytes (fewer at the end), all handed to `seen`.
    const auto next = [&](size_t wanted) {
        const qint64 n = readUpTo(stored, buffer.data(), qint64(wanted));
        if (n > 0 && !seen(QByteArrayView(buffer.data(), n)))
            throw FileError(QStringLiteral("The check of the stored file was stopped."));
        return size_t(n);
    };
    const auto drain = [&](const FileError &problem) {
        while (next(buffer.size()) > 0) {
        }
        return std::optional<QString>(problem.message());
    };

    const size_t startSize = next(kMagicBytes + kHeaderBytes);
    if (startSize < kMagicBytes || std::memcmp(buffer.data(), kMagic, kMagicBytes) != 0)
        return drain(FileError(QStringLiteral("The stored file is not a file of this app.")));
    if (startSize < kMagicBytes + kHeaderBytes)
        return drain(incomplete());
    if (key.size() != kKeyBytes || expectedSize > kMaxPlainBytes)
        return drain(damagedFile());
    // The stream header still lies in `buffer`, so the state must be set up before next overwrites
    // it.
    crypto_secretstream_xchacha20poly1305_state state;
    if (crypto_secretstream_xchacha20poly1305_init_pull(&state, buffer.data() + kMagicBytes,
                                                        key.data()) != 0)
        return drain(incomplete());

    SecureBuffer plain(kChunkBytes);
    uint64_t total = 0;
    std::optional<QString> problem;
    for (bool final = false; !final && !problem;) {
        const size_t n = next(buffer.size());
        // Nothing left, or less than the overhead of one chunk: the file was cut at a chunk
        // boundary or just behind it, before a final chunk came.
        if (n < kChunkOverhead) {
            problem = incomplete().message();
            break;
        }
        unsigned long long opened = 0;
        unsigned char tag = 0;
        if (crypto_secretstream_xchacha20poly1305_pull(&state, plain.data(), &opened, &tag,
                                                       buffer.data(), n, nullptr, 0) != 0) {
            problem = damagedFile().message();
            break;
        }
        total += opened;
        final = tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL;
        if (!final && opened < kChunkBytes)
            problem = incomplete().message();
        else if (total > expectedSize)
            problem = damagedFile().message();
    }
    sodium_memzero(&state, sizeof state);
    // Whatever follows the last chunk is read too: it is part of the file.
    if (next(buffer.size()) > 0 && !problem)
        problem = damagedFile().message();
    if (problem)
        return drain(FileError(*problem));
    // Too much plaintext was caught in the loop, so only a shortfall is left. The read above found
    // the end, so no drain is needed.
    if (total != expectedSize)
        return damagedFile().message();
    return std::nullopt;
}

} // namespace tvmcore
