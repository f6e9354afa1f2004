/*
 * Packs an event into bytes and hashes them behind the previous commit, which links a folder's
 * events into a chain. FolderEventLog and FolderHistory both go through commitAfter(), so they
 * hash the same bytes.
 */
#include "eventlog/EventRecord.h"

#include "ffi/codec/WireWriter.h"

#include <sodium.h>

namespace tvmcore {
namespace {

// Changes with any change to what a commit covers.
constexpr uint8_t kFormat = 1;

} // namespace

QByteArray EventRecord::digest(QByteArrayView data) {
    QByteArray hash(kHashBytes, '\0');
    crypto_generichash(reinterpret_cast<unsigned char *>(hash.data()), size_t(hash.size()),
                       reinterpret_cast<const unsigned char *>(data.data()), size_t(data.size()),
                       nullptr, 0);
    return hash;
}

QByteArray EventRecord::encode() const {
    WireWriter out;
    // Order and width of these fields are part of stored commits: changing either makes existing
    // logs fail verification.
    out.writeU8(kFormat);
    out.writeText(folderId);
    out.writeU64(position);
    out.writeText(time);
    out.writeI32(int32_t(kind));
    out.writeText(secretId);
    out.writeBytes(payloadDigest);
    return out.bytes();
}

QByteArray EventRecord::commitAfter(const QByteArray &previous) const {
    return digest(previous + encode());
}

} // namespace tvmcore
