/*
 * Packs two conflicting records of one device into a file named after its content, and checks such
 * a file again. encode and fileName produce it; parseName and decode take it apart and refuse a
 * file whose name does not match what it holds. decode looks at the form only, so a decoded proof
 * shows nothing until holds has opened both records.
 */
#include "sync/ForkProof.h"

#include "account/AccountError.h"
#include "ffi/codec/ValueCodec.h"
#include "sync/RemoteLayout.h"
#include "sync/SyncError.h"
#include "sync/SyncRecord.h"

#include <sodium.h>

namespace tvmcore {
namespace {

QString digestHex(const QByteArray &bytes) {
    // 16 bytes print as 32 hex digits, the length parseName insists on.
    QByteArray digest(16, '\0');
    crypto_generichash(reinterpret_cast<unsigned char *>(digest.data()), size_t(digest.size()),
                       reinterpret_cast<const unsigned char *>(bytes.constData()),
                       size_t(bytes.size()), nullptr, 0);
    return QString::fromLatin1(digest.toHex());
}

} // namespace

qint64 ForkProof::maxBytes() {
    return 2 * SyncRecord::kMaxBytes + 64;
}

QByteArray ForkProof::encode() const {
    // The order of the fields must match decode. It also feeds the digest in the name, so with
    // another layout decode would refuse files already stored.
    WireWriter w;
    w.writeU64(firstSequence);
    w.writeBytes(first);
    w.writeU64(secondSequence);
    w.writeBytes(second);
    return w.bytes();
}

QString ForkProof::fileName() const {
    return deviceId + QLatin1Char('-') + SyncRecord::sequenceName(place()) + QLatin1Char('-') +
           digestHex(encode());
}

std::optional<std::pair<QString, uint64_t>> ForkProof::parseName(const QString &name) {
    const QStringList parts = name.split(QLatin1Char('-'));
    if (parts.size() != 3 || !RemoteLayout::isDeviceId(parts[0]) || parts[2].size() != 32)
        return std::nullopt;
    for (const QChar c : parts[2])
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return std::nullopt;
    const std::optional<uint64_t> place = SyncRecord::sequenceOf(parts[1]);
    if (!place)
        return std::nullopt;
    return std::pair(parts[0], *place);
}

std::optional<ForkProof> ForkProof::decode(const QString &name, const QByteArray &bytes) {
    const std::optional<std::pair<QString, uint64_t>> named = parseName(name);
    if (!named || bytes.size() > maxBytes())
        return std::nullopt;
    try {
        WireReader r(bytes);
        ForkProof proof;
        proof.deviceId = named->first;
        proof.firstSequence = r.readU64();
        proof.first = r.readBytes();
        proof.secondSequence = r.readU64();
        proof.second = r.readBytes();
        // Trailing bytes are refused, and fileName encodes and hashes the parsed proof anew, so a
        // changed byte no longer fits the name.
        if (!r.atEnd() || proof.firstSequence != named->second ||
            (proof.secondSequence != proof.firstSequence &&
             proof.secondSequence != proof.firstSequence + 1) ||
            proof.fileName() != name)
            return std::nullopt;
        return proof;
    } catch (const WireError &) {
        return std::nullopt;
    }
}

bool ForkProof::holds(const QString &address, const AccountKeyring &keys,
                      const QByteArray &devicePublicKey) const {
    // Checked again because a proof can be filled in directly, without passing through decode.
    if (secondSequence != firstSequence && secondSequence != firstSequence + 1)
        return false;
    const SyncRecord::Place firstPlace{
        .address = address, .deviceId = deviceId, .sequence = firstSequence};
    const SyncRecord::Place secondPlace{
        .address = address, .deviceId = deviceId, .sequence = secondSequence};
    try {
        const SyncRecord one = SyncRecord::open(first, keys, devicePublicKey, firstPlace);
        const SyncRecord other = SyncRecord::open(second, keys, devicePublicKey, secondPlace);
        const QByteArray oneHash = SyncRecord::hashOf(firstPlace, one.identity());
        // With both records at 7, different hashes show the fork. With 7 and 8, it shows when the
        // `prev` of 8 is not the hash of 7.
        if (secondSequence == firstSequence)
            return oneHash != SyncRecord::hashOf(secondPlace, other.identity());
        return other.prev != oneHash;
    } catch (const SyncError &) {
        // A record that does not open proves nothing against the device.
        return false;
    } catch (const AccountError &) {
        return false;
    }
}

} // namespace tvmcore
