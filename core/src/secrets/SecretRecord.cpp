/*
 * Turns a secret record into the plaintext bytes of its body and back. The layout is a version
 * byte, the secret, the archived-from folder, then a count and one name and key per stored file.
 * encode() and decode() must handle these fields in the same order, so a change to one needs the
 * same change in the other.
 */
#include "secrets/SecretRecord.h"

#include "ffi/codec/ValueCodec.h"
#include "ffi/codec/WireError.h"

#include <sodium.h>

namespace tvmcore {
namespace {

constexpr uint8_t kVersion = 1;

} // namespace

SecretRecord SecretRecord::clone() const {
    SecretRecord copy{.secret = secret, .archivedFrom = archivedFrom};
    for (const auto &[name, key] : fileKeys)
        copy.fileKeys.emplace(name, key.clone());
    return copy;
}

SecureBuffer SecretRecord::encode() const {
    WireWriter writer;
    writer.writeU8(kVersion);
    tvm::wire::write(writer, secret);
    tvm::wire::write(writer, archivedFrom);
    writer.writeCount(qsizetype(fileKeys.size()));
    // The map iterates sorted by name, so the order in which keys were added does not show in the
    // bytes.
    for (const auto &[name, key] : fileKeys) {
        writer.writeText(name);
        writer.writeCount(qsizetype(key.size()));
        writer.writeRaw(key.data(), qsizetype(key.size()));
    }
    SecureBuffer plain = SecureBuffer::copyOf(writer.data(), size_t(writer.position()),
                                              SecureBuffer::Memory::Ordinary);
    // The writer's buffer held the file keys in plain form; the whole capacity is wiped, not just
    // the written part.
    sodium_memzero(writer.data(), size_t(writer.capacity()));
    return plain;
}

SecretRecord SecretRecord::decode(QByteArrayView plain) {
    WireReader reader(reinterpret_cast<const uint8_t *>(plain.data()), plain.size());
    if (reader.readU8() != kVersion)
        throw WireError(WireError::Kind::NotImplemented, "unknown secret record version");
    SecretRecord record{.secret = tvm::wire::read<Secret>(reader)};
    record.archivedFrom = tvm::wire::read<std::optional<QUuid>>(reader);
    const int32_t files = reader.readCount(2 * 4);
    for (int32_t i = 0; i < files; ++i) {
        const QString name = reader.readText();
        QByteArray key = reader.readBytes();
        // If a name occurs twice, the later key wins.
        record.fileKeys.insert_or_assign(name, SecureBuffer::copyOf(key));
        // The key's copy outside protected memory goes at once.
        sodium_memzero(key.data(), size_t(key.size()));
    }
    // Leftover bytes mean a layout this code does not know, so the record is refused rather than
    // cut short.
    if (!reader.atEnd())
        throw WireError(WireError::Kind::NotImplemented, "bytes after the secret record");
    return record;
}

} // namespace tvmcore
