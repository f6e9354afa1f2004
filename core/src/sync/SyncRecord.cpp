/*
 * Turns one sync record into the bytes stored on a server and back again. The bytes are a plain
 * header, a sealed payload and a signature by the writing device over both and over the record's
 * place, which is its account address, device log and sequence. Opening runs in a fixed order: the
 * header is checked, then the signature, and only then is the payload decrypted and parsed. A
 * log's introduction is the exception, as its key lies inside the payload. Sealing and decoding
 * must list the fields of each kind in the same order, since nothing in the payload names them.
 * Identity digests cover a record's content rather than its sealed form.
 */
#include "sync/SyncRecord.h"

#include "account/AccountError.h"
#include "account/AccountHeader.h"
#include "account/AccountKeyring.h"
#include "account/DeviceRecords.h"
#include "account/KeyGeneration.h"
#include "account/SealedFields.h"
#include "crypto/SigningKey.h"
#include "ffi/codec/ValueCodec.h"
#include "sync/RemoteLayout.h"
#include "sync/SyncClock.h"
#include "sync/SyncError.h"

#include <algorithm>
#include <set>

#include <sodium.h>

namespace tvmcore {
namespace {

constexpr char kMark[] = {'T', 'V', 'M', 'S'};
// Mark, format version, scope byte and folder id, 22 bytes in all. seal appends them in this order
// and header() reads them back at the fixed offsets 0, 4, 5 and 6.
constexpr qsizetype kHeaderBytes = 4 + 1 + 1 + 16;
constexpr qsizetype kSignatureBytes = crypto_sign_BYTES;

// The scope byte of the header decides which of these two a payload is sealed under, so decode can
// choose the key before it knows the record's kind.
constexpr SealedField kAccountRecord{"sync", "record", KeyScope::Account, "address", "place"};
constexpr SealedField kFolderRecord{"sync", "record", KeyScope::Folder, "folder", "place"};

// Part of what is signed and also given to the keyring when sealing and opening, so another
// spelling of the same place would make existing records fail to verify.
QString placeText(const SyncRecord::Place &place) {
    return place.address + QLatin1Char('/') + place.deviceId + QLatin1Char('/') +
           SyncRecord::sequenceName(place.sequence);
}

// The place is signed although the bytes do not carry it: a record moved to another sequence,
// another device's log or another account no longer verifies. The leading line keeps this
// signature apart from the one over endorsedMessage, which the same device key may also make.
QByteArray signedMessage(const SyncRecord::Place &place, QByteArrayView bytes) {
    QByteArray message = QByteArrayLiteral("tvm-sync-record\n");
    message.append(placeText(place).toUtf8());
    message.append('\n');
    message.append(bytes.data(), bytes.size());
    return message;
}

SyncError damaged() {
    return SyncError(QStringLiteral("A record on the server is damaged or was not written by "
                                    "a device of this account."));
}

QByteArray uuidBytes(const QUuid &id) {
    return id.toRfc4122();
}

// The array must not share its buffer with another QByteArray: data() would detach first, and only
// the fresh copy would be zeroed.
void wipe(QByteArray &bytes) {
    if (!bytes.isEmpty())
        sodium_memzero(bytes.data(), size_t(bytes.size()));
}

// Written as a count and raw bytes because readView takes the field back with readBytes. Passing a
// view saves one more copy of a secret's plaintext.
void writeView(WireWriter &w, QByteArrayView value) {
    w.writeCount(value.size());
    w.writeRaw(value.data(), value.size());
}

// The next bytes field, as a view into what `r` reads.
QByteArrayView readView(WireReader &r, const SecureBuffer &plain) {
    QByteArray copy = r.readBytes();
    // readBytes has already moved the reader past the field, so the field starts its own length
    // before the position. After a 10-byte field that ends at position 40, the view covers offsets
    // 30 to 39. This holds only if `r` reads `plain` from its first byte.
    const QByteArrayView view(
        reinterpret_cast<const char *>(plain.data()) + r.position() - copy.size(), copy.size());
    // The copy held plaintext and served only to learn the length; the view points into `plain`,
    // not into it.
    wipe(copy);
    return view;
}

// An absent stamp leaves no trace in the bytes, and readSeen knows it by the payload ending there.
// It therefore has to stay the last field of the kinds that carry it.
void writeSeen(WireWriter &w, const std::optional<SyncStamp> &seen) {
    if (!seen)
        return;
    w.writeU64(seen->clock);
    w.writeText(seen->deviceId);
}

// The optional end of a secret's record (see the layout in the header).
std::optional<SyncStamp> readSeen(WireReader &r) {
    if (r.atEnd())
        return std::nullopt;
    SyncStamp seen;
    seen.clock = r.readU64();
    seen.deviceId = r.readText();
    return seen;
}

// Nothing is checked here, but readHeads refuses a repeated log, the writer's own log, sequence 0,
// a hash of another size or more than kMaxHeads entries. Heads that break these rules would be
// sealed and signed, and then be refused by whoever opens the record.
void writeHeads(WireWriter &w, const std::vector<SyncRecord::Head> &heads) {
    w.writeCount(qsizetype(heads.size()));
    for (const SyncRecord::Head &head : heads) {
        w.writeText(head.deviceId);
        w.writeU64(head.sequence);
        w.writeBytes(head.hash);
    }
}

// The largest sequence a log's file name can hold.
constexpr uint64_t kLastSequence = 9999999999999999ULL;

// Heads as a writer may give them: logs of well-formed device ids other
// than its own, each once, at a place its numbering holds, with a hash.
std::vector<SyncRecord::Head> readHeads(WireReader &r, const QString &writer) {
    // 16 bytes is the least one head can take: the length of the id, an 8-byte sequence and the
    // length of the hash.
    const int32_t count = r.readCount(4 + 8 + 4);
    // Checked before the reserve below, so that a count made up by the writer does not decide how
    // much memory is asked for.
    if (count > SyncRecord::kMaxHeads)
        throw damaged();
    std::vector<SyncRecord::Head> heads;
    heads.reserve(size_t(count));
    std::set<QString> logs;
    for (int32_t i = 0; i < count; ++i) {
        SyncRecord::Head head;
        head.deviceId = r.readText();
        head.sequence = r.readU64();
        head.hash = r.readBytes();
        if (!RemoteLayout::isDeviceId(head.deviceId) || head.deviceId == writer ||
            head.sequence == 0 || head.sequence > kLastSequence ||
            head.hash.size() != SyncRecord::kHashBytes || !logs.insert(head.deviceId).second)
            throw damaged();
        heads.push_back(std::move(head));
    }
    return heads;
}

} // namespace

QString SyncRecord::unknownFormatMessage() {
    return QStringLiteral("A record on the server is in a format this version of the app does "
                          "not read; update the app on every device of the account.");
}

// Ties a record's identity to its place, so equal content at two places gives two hashes. The
// context string goes in as the BLAKE2b key, its 20 characters without the closing zero, which
// keeps these digests apart from the unkeyed ones identity() makes. The length, kHashBytes, is
// what decode demands of `prev` and of the hash in each head.
QByteArray SyncRecord::hashOf(const Place &place, const QByteArray &identity) {
    WireWriter w;
    w.writeText(place.address);
    w.writeText(place.deviceId);
    w.writeU64(place.sequence);
    w.writeBytes(identity);
    static constexpr char kContext[] = "tvm-sync-record-hash";
    QByteArray digest(kHashBytes, '\0');
    crypto_generichash(reinterpret_cast<unsigned char *>(digest.data()), size_t(digest.size()),
                       reinterpret_cast<const unsigned char *>(w.bytes().constData()),
                       size_t(w.bytes().size()), reinterpret_cast<const unsigned char *>(kContext),
                       sizeof kContext - 1);
    return digest;
}

// Not the same question as isFolderScoped(): seal takes the scope byte from that and the header's
// folder id from here. A record may thus name a folder in its header and still be sealed with the
// account's key.
QUuid SyncRecord::scopeFolder() const {
    switch (kind) {
    case Kind::SecretPut:
    case Kind::SecretDelete:
    case Kind::FolderPut:
    case Kind::FolderDelete:
        return folderId;
    default:
        return {};
    }
}

// The milliseconds sit above the low 16 bits, which are all set here to give the highest clock
// within that millisecond. With 1000 ms after the allowance is added, the result is 1000 * 65536 +
// 65535 = 65601535. A time before 1970 counts as 0, and the result never passes kLastClock.
uint64_t SyncRecord::latestClock() {
    const int64_t ms = SyncClock::nowMs() + kMaxClockAheadMs;
    return std::min((uint64_t(std::max<int64_t>(ms, 0)) << 16) | 0xffff, kLastClock);
}

// Zero padding makes names of equal length sort as their numbers do. The width is a minimum: a
// number with more digits is not cut, and sequenceOf then refuses the name for its length.
QString SyncRecord::sequenceName(uint64_t sequence) {
    return QStringLiteral("%1").arg(sequence, kSequenceDigits, 10, QLatin1Char('0'));
}

std::optional<uint64_t> SyncRecord::sequenceOf(const QString &name) {
    if (name.size() != kSequenceDigits)
        return std::nullopt;
    // Looked at digit by digit because toULongLong also accepts a leading plus sign or spaces,
    // which would let two names stand for one sequence.
    for (const QChar c : name)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const uint64_t value = name.toULongLong(&ok);
    // Sequences start at 1, so a name made of zeros only is no record's name.
    return ok && value > 0 ? std::optional(value) : std::nullopt;
}

// The order of writes below is the payload format, and decode reads the same order. A field added,
// dropped or moved here needs the same change there, and in identity() if it is part of the
// content. Throws AccountError when the result is too large.
QByteArray SyncRecord::seal(const AccountKeyring &keys, const SigningKey &deviceKey,
                            const Place &place) const {
    WireWriter w;
    w.writeU64(clock);
    w.writeU8(uint8_t(kind));
    // Expected to be empty at sequence 1 and kHashBytes long at every other one. That is not
    // checked here, but decode refuses anything else.
    w.writeBytes(prev);
    switch (kind) {
    case Kind::SecretPut:
        w.writeUuid(secretId);
        writeView(w, meta);
        writeView(w, body);
        writeSeen(w, seen);
        break;
    case Kind::SecretDelete:
        w.writeUuid(secretId);
        writeSeen(w, seen);
        break;
    case Kind::FolderPut:
        // The payload carries folder.id while the header carries folderId. decode compares the
        // two, so the caller must have set them equal.
        tvm::wire::write(w, folder);
        w.writeBytes(wrappedKey);
        break;
    case Kind::FolderDelete:
        w.writeUuid(folderId);
        break;
    case Kind::AccountName:
        w.writeText(name);
        break;
    case Kind::DeviceTrusted:
        tvm::wire::write(w, device);
        break;
    case Kind::DeviceRevoked:
        w.writeText(publicId);
        w.writeU64(lastSequence);
        break;
    case Kind::DeviceIntroduced:
        tvm::wire::write(w, device);
        // Here publicId is the introducer, whose key must have made the endorsement; for
        // DeviceRevoked the same field holds the device being revoked.
        w.writeText(publicId);
        w.writeBytes(endorsement);
        break;
    case Kind::KeysRenewed:
        w.writeBytes(keyId);
        w.writeU8(uint8_t(tvm::enumIndex(cipher)));
        w.writeCount(qsizetype(shares.size()));
        for (const Share &share : shares) {
            w.writeText(share.publicId);
            w.writeBytes(share.sealed);
        }
        w.writeCount(qsizetype(folderKeys.size()));
        for (const FolderKey &key : folderKeys) {
            w.writeUuid(key.folderId);
            w.writeU8(uint8_t(tvm::enumIndex(key.cipher)));
            w.writeBytes(key.wrapped);
        }
        break;
    }
    // Heads follow the fields of the kind, and decode reads them at that point, after its switch.
    if (isMembership(kind))
        writeHeads(w, heads);
    QByteArray plain = w.bytes();
    sodium_memzero(w.data(), size_t(w.capacity()));
    QByteArray bytes(kMark, sizeof kMark);
    bytes.append(char(kFormatVersion));
    // Scope 1 goes with a real folder id, as header() refuses it beside a null one. Both bytes and
    // id stay readable without any key.
    bytes.append(char(isFolderScoped() ? 1 : 0));
    bytes.append(scopeFolder().isNull() ? QByteArray(16, '\0') : uuidBytes(scopeFolder()));
    try {
        bytes.append(isFolderScoped()
                         ? keys.seal(kFolderRecord, AccountKeyring::idText(folderId),
                                     placeText(place), plain)
                         : keys.seal(kAccountRecord, place.address, placeText(place), plain));
    } catch (...) {
        // The plaintext must not outlive a failed sealing either, so it is wiped on this path as
        // well as on the normal one below.
        wipe(plain);
        throw;
    }
    wipe(plain);
    // The signature is not appended yet, so its size is added to keep the finished record within
    // kMaxBytes. The shift by 20 turns bytes into MiB for the message: 16777216 would read as 16.
    if (bytes.size() + kSignatureBytes > kMaxBytes)
        throw AccountError(QStringLiteral("The change is too large to sync: a change may be at "
                                          "most %1 MiB.")
                               .arg(kMaxBytes >> 20));
    unsigned char signature[kSignatureBytes];
    // Signing the sealed bytes rather than the plaintext lets signedBy check a record's writer
    // without the account's keys.
    const QByteArray message = signedMessage(place, bytes);
    crypto_sign_detached(signature, nullptr,
                         reinterpret_cast<const unsigned char *>(message.data()),
                         size_t(message.size()), deviceKey.secretKey().data());
    bytes.append(reinterpret_cast<const char *>(signature), kSignatureBytes);
    return bytes;
}

// Needs no key. The length is tested first, at least 22 + 64 = 86 bytes, because the fixed offsets
// below, and the slices verify and decode take afterwards, rely on it. Another format version gets
// its own message, so that the user is told to update instead of being told of damage.
SyncRecord::Header SyncRecord::header(const QByteArray &bytes) {
    if (bytes.size() < kHeaderBytes + kSignatureBytes ||
        QByteArrayView(bytes).first(4) != QByteArrayView(kMark, 4))
        throw damaged();
    if (uint8_t(bytes[4]) != kFormatVersion)
        throw SyncError(unknownFormatMessage());
    const uint8_t scope = uint8_t(bytes[5]);
    if (scope > 1)
        throw damaged();
    const QUuid folderId = QUuid::fromRfc4122(QByteArrayView(bytes).sliced(6, 16));
    if (scope == 1 && folderId.isNull())
        throw damaged();
    return Header{.folderScoped = scope == 1, .folderId = folderId};
}

namespace {

// Call header() first: the signature is cut from the end without a length check here. The key's
// size is compared before libsodium is called, as that takes a bare pointer and reads a whole key
// from it.
void verify(const QByteArray &bytes, const QByteArray &devicePublicKey,
            const SyncRecord::Place &place) {
    const QByteArrayView body = QByteArrayView(bytes).first(bytes.size() - kSignatureBytes);
    const QByteArray message = signedMessage(place, body);
    if (devicePublicKey.size() != crypto_sign_PUBLICKEYBYTES ||
        crypto_sign_verify_detached(
            reinterpret_cast<const unsigned char *>(bytes.constData() + body.size()),
            reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()),
            reinterpret_cast<const unsigned char *>(devicePublicKey.constData())) != 0)
        throw damaged();
}

} // namespace

// A digest of what the record says, not of its sealed bytes, so sealing the same content again,
// also with other account keys, keeps the identity. The sync engine compares its own copy of a
// record with the server's copy this way.
QByteArray SyncRecord::identity() const {
    WireWriter w;
    w.writeU64(clock);
    w.writeU8(uint8_t(kind));
    w.writeBytes(prev);
    w.writeUuid(folderId);
    switch (kind) {
    case Kind::SecretPut:
        // The secret's meta and body go to the digest below, uncopied.
        w.writeUuid(secretId);
        // The sizes fix where meta ends and body begins. Without them, meta "ab" with body "c" and
        // meta "a" with body "bc" would feed the digest the same bytes; with them it sees 2, 1 and
        // 1, 2.
        w.writeU64(uint64_t(meta.size()));
        w.writeU64(uint64_t(body.size()));
        writeSeen(w, seen);
        break;
    case Kind::SecretDelete:
        w.writeUuid(secretId);
        writeSeen(w, seen);
        break;
    case Kind::FolderPut:
        // wrappedKey is left out because decode replaces it when the record was sealed with
        // retired keys. Counting it would give one record different identities before and after a
        // renewal.
        tvm::wire::write(w, folder);
        break;
    case Kind::FolderDelete:
        break;
    case Kind::AccountName:
        w.writeText(name);
        break;
    case Kind::DeviceTrusted:
        tvm::wire::write(w, device);
        break;
    case Kind::DeviceRevoked:
        w.writeText(publicId);
        w.writeU64(lastSequence);
        break;
    case Kind::DeviceIntroduced:
        tvm::wire::write(w, device);
        w.writeText(publicId);
        w.writeBytes(endorsement);
        break;
    case Kind::KeysRenewed:
        w.writeBytes(keyId);
        w.writeU8(uint8_t(tvm::enumIndex(cipher)));
        for (const Share &share : shares) {
            w.writeText(share.publicId);
            w.writeBytes(share.sealed);
        }
        for (const FolderKey &key : folderKeys) {
            w.writeUuid(key.folderId);
            w.writeBytes(key.wrapped);
        }
        break;
    }
    if (isMembership(kind))
        writeHeads(w, heads);
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES);
    const auto add = [&state](QByteArrayView part) {
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(part.data()),
                                  size_t(part.size()));
    };
    // The written fields go first, then meta and body. Another order would change the identity of
    // every secret put, and with it each hash built on that by hashOf.
    add(w.bytes());
    if (kind == Kind::SecretPut) {
        add(meta);
        add(body);
    }
    QByteArray digest(crypto_generichash_BYTES, '\0');
    crypto_generichash_final(&state, reinterpret_cast<unsigned char *>(digest.data()),
                             size_t(digest.size()));
    return digest;
}

// The signature is checked before anything is decrypted. decode alone does not check it, so a
// caller who needs to know who wrote a record has to come through here or through
// openIntroduction.
SyncRecord SyncRecord::open(const QByteArray &bytes, const AccountKeyring &keys,
                            const QByteArray &devicePublicKey, const Place &place) {
    header(bytes);
    verify(bytes, devicePublicKey, place);
    return decode(bytes, keys, place);
}

// Tells only whether the device signed these bytes for this place; the payload is neither opened
// nor judged. A record in an unknown format also gives false, since header() throws for it.
bool SyncRecord::signedBy(const QByteArray &bytes, const QByteArray &devicePublicKey,
                          const Place &place) {
    try {
        header(bytes);
        verify(bytes, devicePublicKey, place);
        return true;
    } catch (const SyncError &) {
        return false;
    }
}

namespace {

SyncError untrusted() {
    return SyncError(QStringLiteral("A record on the server comes from a device this account "
                                    "does not trust."));
}

// With the address in the message, an endorsement made for one account does not hold in another.
// The device is signed in its full wire form, so a change to any field written there voids the
// endorsement.
QByteArray endorsedMessage(const QString &address, const TrustedDevice &device) {
    WireWriter w;
    tvm::wire::write(w, device);
    QByteArray message = QByteArrayLiteral("tvm-device-introduction\n");
    message.append(address.toUtf8());
    message.append('\n');
    message.append(w.bytes());
    return message;
}

// The record at 1 of a log, opened with the key it carries: only where that
// key is the one the log's device id is made from.
SyncRecord openSelfSigned(const QByteArray &bytes, const AccountKeyring &keys,
                          const SyncRecord::Place &place, SyncRecord::Kind kind,
                          SyncRecord (*decode)(const QByteArray &, const AccountKeyring &,
                                               const SyncRecord::Place &)) {
    SyncRecord::header(bytes);
    if (place.sequence != 1)
        throw untrusted();
    // Decoding has to come before the signature check here, because the key to check with is
    // inside the payload. Until verify below returns, nothing in `record` is proven.
    SyncRecord record = decode(bytes, keys, place);
    // The device id inside the record is only a claim; deriving the id again from the key is what
    // ties that key to this log. Otherwise a writer could put a key of its own into another
    // device's log and sign with it.
    if (record.kind != kind || record.device.publicId != place.deviceId ||
        DeviceRecords::publicIdOf(record.device.rawBytes) != place.deviceId)
        throw untrusted();
    verify(bytes, record.device.rawBytes, place);
    return record;
}

} // namespace

// Signs exactly the message that endorses() rebuilds. For a DeviceIntroduced record, the result
// belongs in `endorsement`, with the introducer's id in `publicId`.
QByteArray SyncRecord::endorse(const SigningKey &introducer, const QString &address,
                               const TrustedDevice &device) {
    const QByteArray message = endorsedMessage(address, device);
    QByteArray signature(kSignatureBytes, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(message.constData()),
                         size_t(message.size()), introducer.secretKey().data());
    return signature;
}

bool SyncRecord::endorses(const QByteArray &introducerKey, const QString &address,
                          const TrustedDevice &device, const QByteArray &signature) {
    const QByteArray message = endorsedMessage(address, device);
    // Both sizes are tested first, and the chain stops at the first failure: libsodium is given
    // pointers without lengths and would read past a short key or signature.
    return introducerKey.size() == crypto_sign_PUBLICKEYBYTES &&
           signature.size() == kSignatureBytes &&
           crypto_sign_verify_detached(
               reinterpret_cast<const unsigned char *>(signature.constData()),
               reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()),
               reinterpret_cast<const unsigned char *>(introducerKey.constData())) == 0;
}

// Two signatures must hold: the new device's own over the record, and the introducer's over the
// address and the new device. `introducerKey` returns the key of an introducer the caller accepts,
// or nothing, which refuses the record.
SyncRecord SyncRecord::openIntroduction(
    const QByteArray &bytes, const AccountKeyring &keys, const Place &place,
    const std::function<std::optional<QByteArray>(const QString &)> &introducerKey) {
    SyncRecord record = openSelfSigned(bytes, keys, place, Kind::DeviceIntroduced, &decode);
    // A device that names itself as its introducer is treated as having none, without asking the
    // caller, so a log cannot vouch for itself.
    const std::optional<QByteArray> key =
        record.publicId == place.deviceId ? std::nullopt : introducerKey(record.publicId);
    if (!key || !endorses(*key, place.address, record.device, record.endorsement))
        throw untrusted();
    return record;
}

// Decrypts with the present keys, then with the retired ones, parses the payload and holds it
// against the header. The signature is left to the callers: open checks it before this,
// openSelfSigned after.
SyncRecord SyncRecord::decode(const QByteArray &bytes, const AccountKeyring &keys,
                              const Place &place) {
    const Header head = header(bytes);
    const QByteArrayView body = QByteArrayView(bytes).first(bytes.size() - kSignatureBytes);
    const QByteArrayView sealed = body.sliced(kHeaderBytes);
    std::optional<SecureBuffer> plain;
    bool folderKnown = false;
    const auto openWith = [&](const AccountKeyring &with) {
        // folderKnown stays false only if no keyring tried has the folder. That separates a folder
        // this device lacks from a record whose key is there but does not open it, which counts as
        // damaged.
        if (head.folderScoped && !with.hasFolder(head.folderId))
            return false;
        folderKnown = true;
        try {
            plain = head.folderScoped
                        ? with.open(kFolderRecord, AccountKeyring::idText(head.folderId),
                                    placeText(place), sealed)
                        : with.open(kAccountRecord, place.address, placeText(place), sealed);
            return true;
        } catch (const AccountError &) {
            return false;
        }
    };
    SyncRecord record;
    if (!openWith(keys)) {
        // Written before the keys were renewed, or by a device that had not
        // heard of it yet.
        for (const std::shared_ptr<AccountKeyring> &retired : keys.retired())
            if (openWith(*retired)) {
                // Kept for the end of this method, where a folder key wrapped under these keys is
                // wrapped again under the present ones.
                record.retiredKeys = retired;
                break;
            }
        if (!plain && !folderKnown)
            throw SyncError(QStringLiteral("A record on the server belongs to a folder this "
                                           "device does not have."));
        if (!plain)
            throw damaged();
    }
    try {
        // Reads straight from the decrypted buffer, which readView depends on to turn positions
        // into views.
        WireReader r(plain->data(), qsizetype(plain->size()));
        record.clock = r.readU64();
        // Taken in, such a clock would be this device's from then on.
        if (record.clock > kLastClock)
            throw damaged();
        // Any byte value is accepted by the cast; one that names no kind ends in the default case
        // as damaged.
        record.kind = Kind(r.readU8());
        record.prev = r.readBytes();
        // The first record of a log has none before it; every other one
        // names the one before it.
        if (place.sequence == 1 ? !record.prev.isEmpty() : record.prev.size() != kHashBytes)
            throw damaged();
        // Secret kinds do not repeat the folder in their payload, so the signed header is their
        // only source for it. The folder kinds overwrite this from the payload, and the check
        // after the switch compares the result with the header.
        record.folderId = head.folderId;
        switch (record.kind) {
        case Kind::SecretPut:
            record.secretId = r.readUuid();
            record.meta = readView(r, *plain);
            record.body = readView(r, *plain);
            record.seen = readSeen(r);
            break;
        case Kind::SecretDelete:
            record.secretId = r.readUuid();
            record.seen = readSeen(r);
            break;
        case Kind::FolderPut:
            record.folder = tvm::wire::read<Summary>(r);
            record.wrappedKey = r.readBytes();
            record.folderId = record.folder.id;
            break;
        case Kind::FolderDelete:
            record.folderId = r.readUuid();
            break;
        case Kind::AccountName:
            record.name = r.readText();
            if (record.name.trimmed().isEmpty() ||
                record.name.size() > AccountHeader::kMaxNameLength)
                throw damaged();
            break;
        case Kind::DeviceTrusted:
            record.device = tvm::wire::read<TrustedDevice>(r);
            break;
        case Kind::DeviceRevoked:
            record.publicId = r.readText();
            record.lastSequence = r.readU64();
            break;
        case Kind::DeviceIntroduced:
            record.device = tvm::wire::read<TrustedDevice>(r);
            record.publicId = r.readText();
            record.endorsement = r.readBytes();
            break;
        case Kind::KeysRenewed: {
            // Throws damaged() for an index outside the enum, so a cipher this build does not know
            // is not carried on as a number.
            const auto cipherOf = [](uint8_t index) {
                const std::optional<Cipher> value = tvm::enumFromIndex<Cipher>(index);
                if (!value)
                    throw damaged();
                return *value;
            };
            record.keyId = r.readBytes();
            record.cipher = cipherOf(r.readU8());
            const int32_t shares = r.readCount(8);
            for (int32_t i = 0; i < shares; ++i) {
                Share share;
                share.publicId = r.readText();
                share.sealed = r.readBytes();
                record.shares.push_back(std::move(share));
            }
            // The least one entry takes: 16 bytes of folder id, 1 of cipher and 4 for the length
            // of the wrapped key.
            const int32_t folders = r.readCount(16 + 1 + 4);
            for (int32_t i = 0; i < folders; ++i) {
                FolderKey key;
                key.folderId = r.readUuid();
                key.cipher = cipherOf(r.readU8());
                key.wrapped = r.readBytes();
                record.folderKeys.push_back(std::move(key));
            }
            if (size_t(record.keyId.size()) != KeyGeneration::kKeyIdBytes)
                throw damaged();
            break;
        }
        default:
            throw damaged();
        }
        // The log's own device id is passed so that a head naming the writer's log is refused.
        if (isMembership(record.kind))
            record.heads = readHeads(r, place.deviceId);
        // The header chose the key before the kind was known, so both must agree now: a
        // folder-scoped kind sealed with the account's key is refused, as is a folder id that
        // differs from the payload's. Bytes left over are refused too. Kinds outside the five
        // listed need a folder id, and folder-scoped ones a secret id.
        if (!r.atEnd() || record.isFolderScoped() != head.folderScoped ||
            record.scopeFolder() != head.folderId ||
            (record.kind != Kind::DeviceTrusted && record.kind != Kind::DeviceRevoked &&
             record.kind != Kind::DeviceIntroduced && record.kind != Kind::AccountName &&
             record.kind != Kind::KeysRenewed && record.folderId.isNull()) ||
            (record.isFolderScoped() && record.secretId.isNull()))
            throw damaged();
    } catch (const WireError &) {
        throw damaged();
    }
    if (record.retiredKeys && record.kind == Kind::FolderPut) {
        // The folder key inside is still wrapped under the retired keys, so it is replaced by one
        // wrapped under `keys`, the keyring the caller works with. If that cannot be done, the
        // record is refused rather than returned with a key wrapped under the old ones.
        std::optional<QByteArray> wrapped =
            keys.rewrapFolderKey(*record.retiredKeys, record.folderId, record.wrappedKey);
        if (!wrapped)
            throw damaged();
        record.wrappedKey = std::move(*wrapped);
    }
    // The views point into the buffer, which a move leaves where it is.
    record.payload = std::move(plain);
    return record;
}

} // namespace tvmcore
