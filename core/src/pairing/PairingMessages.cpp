#include "pairing/PairingMessages.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountHeader.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/AccountStore.h"
#include "account/DeviceRecords.h"
#include "account/FolderTable.h"
#include "account/IdentityKeys.h"
#include "account/KeyGeneration.h"
#include "account/RetiredKeys.h"
#include "account/SqlStatement.h"
#include "crypto/Aead.h"
#include "ffi/codec/ValueCodec.h"
#include "sync/SyncRecord.h"
#include "sync/SyncState.h"

#include <sodium.h>

#include <algorithm>
#include <set>

namespace tvmcore {
namespace {

constexpr uint8_t kFormat = 1;
// The hand-over grew the devices and the countersigned introduction (2),
// then the keys from before each renewal (3), then the membership history
// (4). A hand-over of 2 has no retired keys, one of 2 or 3 no history.
constexpr uint8_t kHandoverFormat = 5;
constexpr uint8_t kHandoverWithoutHeads = 4;
constexpr uint8_t kHandoverWithoutHistory = 3;
constexpr uint8_t kHandoverWithoutRetired = 2;
// Every device may have revoked every other: far beyond any real account.
constexpr int32_t kMaxRevocations = 4096;
constexpr qsizetype kPublicIdChars = 32;
constexpr int32_t kMaxRetired = 4096;
constexpr qsizetype kMaxRetiredBytes = 256 * 1024;
constexpr int32_t kMaxDevices = 1024;
constexpr qsizetype kDeviceBytes = 32;
constexpr qsizetype kSigningKeyBytes = 64;
constexpr qsizetype kMaxDeviceInfo = 16 * 1024;
constexpr qsizetype kMaxHeader = 64 * 1024;
constexpr int32_t kMaxServers = 64;
constexpr int32_t kMaxFolders = 1024;

// The writer's bytes as a wiped buffer; the writer's own copy is zeroed.
SecureBuffer finish(WireWriter &writer) {
    SecureBuffer bytes = SecureBuffer::copyOf(writer.data(), size_t(writer.position()));
    if (writer.data())
        sodium_memzero(writer.data(), size_t(writer.capacity()));
    return bytes;
}

void writeSecret(WireWriter &writer, const SecureBuffer &secret) {
    writer.writeRaw(secret.data(), qsizetype(secret.size()));
}

SecureBuffer readSecret(WireReader &reader, qsizetype size) {
    SecureBuffer secret{size_t(size)};
    for (qsizetype i = 0; i < size; ++i)
        secret.data()[i] = reader.readU8();
    return secret;
}

WireReader readerOf(const SecureBuffer &bytes) {
    return WireReader(bytes.data(), qsizetype(bytes.size()));
}

// A device's public id as DeviceRecords::publicIdOf makes it: the history
// stores them in text that a space or a colon would break.
bool wellFormedId(const QString &publicId) {
    return publicId.size() == kPublicIdChars && std::ranges::all_of(publicId, [](QChar c) {
               return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                      (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
           });
}

bool wellFormedKeyId(const QByteArray &keyId) {
    return size_t(keyId.size()) == KeyGeneration::kKeyIdBytes;
}

bool wellFormed(const TrustedDevice &device) {
    return device.rawBytes.size() == kDeviceBytes &&
           device.publicId == DeviceRecords::publicIdOf(device.rawBytes) &&
           device.deviceInfo.size() <= kMaxDeviceInfo && device.created.size() <= 64;
}

// The membership history of a hand-over: every id well formed, every list
// within its bound and every entry once, holders in order, so that what
// reads encodes back to the very same bytes.
bool readHistory(WireReader &reader, AccountHandover &handover) {
    const int32_t revocations = reader.readCount();
    if (revocations > kMaxRevocations)
        return false;
    std::set<std::pair<QString, uint64_t>> places;
    for (int32_t i = 0; i < revocations; ++i) {
        AccountHandover::Revocation revocation;
        revocation.writer = reader.readText();
        revocation.sequence = reader.readU64();
        revocation.target = reader.readText();
        revocation.last = reader.readU64();
        if (!wellFormedId(revocation.writer) || !wellFormedId(revocation.target) ||
            revocation.sequence == 0 ||
            !places.emplace(revocation.writer, revocation.sequence).second)
            return false;
        handover.revocations.push_back(std::move(revocation));
    }
    handover.revokedDevices = tvm::wire::read<std::vector<TrustedDevice>>(reader);
    if (handover.revokedDevices.size() > handover.revoked.size())
        return false;
    std::set<QString> records;
    for (const TrustedDevice &device : handover.revokedDevices)
        if (!wellFormed(device) || !records.insert(device.publicId).second ||
            std::ranges::none_of(handover.revoked, [&](const AccountHandover::Revoked &revoked) {
                return revoked.publicId == device.publicId;
            }))
            return false;
    const int32_t introductions = reader.readCount();
    if (introductions > kMaxRevocations)
        return false;
    std::set<QString> introduced;
    for (int32_t i = 0; i < introductions; ++i) {
        AccountHandover::Introduction introduction;
        introduction.device = reader.readText();
        introduction.introducer = reader.readText();
        introduction.place = reader.readU64();
        if (!wellFormedId(introduction.device) || !wellFormedId(introduction.introducer) ||
            !introduced.insert(introduction.device).second)
            return false;
        handover.introductions.push_back(std::move(introduction));
    }
    const int32_t renewals = reader.readCount();
    if (renewals > 2 * kMaxRetired)
        return false;
    std::set<QByteArray> renewed;
    for (int32_t i = 0; i < renewals; ++i) {
        AccountHandover::Renewal renewal;
        renewal.keyId = reader.readBytes();
        renewal.from = reader.readBytes();
        renewal.writer = reader.readText();
        renewal.sequence = reader.readU64();
        if (!wellFormedKeyId(renewal.keyId) || !renewed.insert(renewal.keyId).second ||
            (!renewal.from.isEmpty() &&
             (!wellFormedKeyId(renewal.from) || renewal.from == renewal.keyId)) ||
            (!renewal.writer.isEmpty() && !wellFormedId(renewal.writer)) ||
            (renewal.writer.isEmpty() && renewal.sequence != 0))
            return false;
        const uint8_t known = reader.readU8();
        if (known > 1)
            return false;
        if (known) {
            const int32_t holders = reader.readCount();
            if (holders > kMaxDevices)
                return false;
            renewal.holders.emplace();
            for (int32_t j = 0; j < holders; ++j) {
                const QString holder = reader.readText();
                if (!wellFormedId(holder) ||
                    (!renewal.holders->empty() && holder <= *renewal.holders->rbegin()))
                    return false;
                renewal.holders->insert(renewal.holders->end(), holder);
            }
        }
        handover.renewals.push_back(std::move(renewal));
    }
    return true;
}

// The heads of a hand-over: each log once, by a well-formed id, at a place,
// with a hash.
bool readHeads(WireReader &reader, AccountHandover &handover) {
    const int32_t heads = reader.readCount();
    if (heads > kMaxDevices)
        return false;
    std::set<QString> logs;
    for (int32_t i = 0; i < heads; ++i) {
        SyncRecord::Head head;
        head.deviceId = reader.readText();
        head.sequence = reader.readU64();
        head.hash = reader.readBytes();
        if (!wellFormedId(head.deviceId) || head.sequence == 0 ||
            head.hash.size() != SyncRecord::kHashBytes || !logs.insert(head.deviceId).second)
            return false;
        handover.heads.push_back(std::move(head));
    }
    return true;
}

} // namespace

SecureBuffer PairingDevice::encode() const {
    WireWriter writer;
    writer.writeU8(kFormat);
    tvm::wire::write(writer, device);
    return finish(writer);
}

std::optional<PairingDevice> PairingDevice::decode(const SecureBuffer &bytes) {
    try {
        WireReader reader = readerOf(bytes);
        if (reader.readU8() != kFormat)
            return std::nullopt;
        PairingDevice message{.device = tvm::wire::read<TrustedDevice>(reader)};
        if (!reader.atEnd() || !wellFormed(message.device))
            return std::nullopt;
        return message;
    } catch (const WireError &) {
        return std::nullopt;
    }
}

AccountHandover AccountHandover::collect(AccountSession &session, const TrustedDevice &newDevice) {
    const auto db = session.database();
    const auto keys = session.keyring();
    AccountHandover handover;

    // Only the generation the database is sealed with travels.
    AccountHeader header = AccountHeader::load(AccountStore::headerPath(session.directory()));
    const KeyGeneration *live = header.find(db->meta(QStringLiteral("key_id")));
    if (!live)
        throw AccountError::damagedHeader();
    header.generations = {*live};
    handover.header = header.serialize();
    handover.accountKey = keys->copyAccountKey();
    handover.signingKey =
        IdentityKeys::load(*db, *keys, QLatin1String(IdentityKeys::kAccount)).secretKey().clone();

    // With the login the account keeps for each: the new device syncs
    // with it, and keeps it sealed as this one does.
    for (const SyncState::Server &server : SyncState(*db, *keys).servers())
        handover.servers.push_back(Origin{.name = server.origin.name, .url = server.reach});
    for (const Summary &folder : session.folders()) {
        if ((folder.flags & FolderFlags::NoSync) == 0)
            continue;
        SqlStatement query(db->handle(), "SELECT wrapped_key FROM folders WHERE id = ?1");
        query.bind(1, AccountKeyring::idText(folder.id));
        if (!query.step())
            throw AccountError::damagedDatabase();
        handover.localFolders.push_back(LocalFolder{.folder = folder, .wrappedKey = query.blob(0)});
    }
    handover.devices = DeviceRecords::list(*db, *keys);
    const SyncState state(*db, *keys);
    for (const auto &[publicId, last] : state.revoked())
        handover.revoked.push_back(
            Revoked{.publicId = publicId,
                    .lastSequence = last,
                    .publicKey = state.revokedKey(publicId).value_or(QByteArray())});
    {
        SqlStatement query(db->handle(), "SELECT id, cipher, wrapped_key FROM folders WHERE "
                                         "role = 'user'");
        while (query.step()) {
            const std::optional<Cipher> cipher = tvm::enumFromIndex<Cipher>(query.integer(1));
            if (!cipher)
                throw AccountError::damagedDatabase();
            handover.folderKeys.push_back(FolderKey{
                .folderId = QUuid(query.text(0)), .cipher = *cipher, .wrappedKey = query.blob(2)});
        }
    }
    // The key sets whose renewal this device knows anything of: the current
    // one, the retired ones and those named in a line of renewals.
    const std::map<QByteArray, QByteArray> renewedFrom = RetiredKeys::renewedFrom(*db);
    std::set<QByteArray> keyIds{session.keyId()};
    for (RetiredKeys::Set &set : RetiredKeys::list(*db, *keys)) {
        keyIds.insert(QByteArray::fromHex(set.keyId.toLatin1()));
        handover.retired.push_back(RetiredSet{.keyId = set.keyId, .keys = std::move(set.keys)});
    }
    for (const auto &[keyId, from] : renewedFrom)
        keyIds.insert({keyId, from});
    for (const QByteArray &keyId : keyIds) {
        Renewal renewal;
        renewal.keyId = keyId;
        renewal.holders = state.keyHolders(keyId);
        if (const auto from = renewedFrom.find(keyId); from != renewedFrom.end())
            renewal.from = from->second;
        if (const std::optional<SyncState::Renewer> renewer = state.renewer(keyId)) {
            renewal.writer = renewer->writer;
            renewal.sequence = renewer->sequence;
        }
        if (wellFormedKeyId(keyId) && (renewal.from.isEmpty() || wellFormedKeyId(renewal.from)) &&
            (!renewal.from.isEmpty() || !renewal.writer.isEmpty() || renewal.holders))
            handover.renewals.push_back(std::move(renewal));
    }
    for (const SyncState::Revocation &kept : state.revocations())
        handover.revocations.push_back(Revocation{.writer = kept.writer,
                                                  .sequence = kept.sequence,
                                                  .target = kept.target,
                                                  .last = kept.last});
    std::set<QString> known;
    for (const TrustedDevice &device : handover.devices)
        known.insert(device.publicId);
    for (const Revoked &revoked : handover.revoked) {
        known.insert(revoked.publicId);
        if (std::optional<TrustedDevice> record = state.revokedRecord(revoked.publicId);
            record && wellFormed(*record))
            handover.revokedDevices.push_back(std::move(*record));
    }
    for (const QString &publicId : known)
        if (const std::optional<SyncState::Introduction> introduction =
                state.introduction(publicId))
            handover.introductions.push_back(
                Introduction{.device = publicId,
                             .introducer = introduction->introducer,
                             .place = introduction->place.value_or(0)});
    for (const auto &[deviceId, head] : state.heads(session.account().address))
        if (wellFormedId(deviceId) && handover.heads.size() < size_t(kMaxDevices))
            handover.heads.push_back(SyncRecord::Head{
                .deviceId = deviceId, .sequence = head.first, .hash = head.second});
    handover.introducer = session.accountData().deviceId;
    handover.endorsement =
        SyncRecord::endorse(IdentityKeys::load(*db, *keys, QLatin1String(IdentityKeys::kDevice)),
                            session.account().address, newDevice);
    return handover;
}

SecureBuffer AccountHandover::encode() const {
    WireWriter writer;
    writer.writeU8(kHandoverFormat);
    writer.writeBytes(header);
    writeSecret(writer, accountKey);
    writeSecret(writer, signingKey);
    tvm::wire::write(writer, servers);
    writer.writeCount(qsizetype(localFolders.size()));
    for (const LocalFolder &local : localFolders) {
        tvm::wire::write(writer, local.folder);
        writer.writeBytes(local.wrappedKey);
    }
    tvm::wire::write(writer, devices);
    writer.writeCount(qsizetype(revoked.size()));
    for (const Revoked &entry : revoked) {
        writer.writeText(entry.publicId);
        writer.writeU64(entry.lastSequence);
        writer.writeBytes(entry.publicKey);
    }
    writer.writeText(introducer);
    writer.writeBytes(endorsement);
    writer.writeCount(qsizetype(retired.size()));
    for (const RetiredSet &set : retired) {
        writer.writeText(set.keyId);
        writer.writeCount(qsizetype(set.keys.size()));
        writeSecret(writer, set.keys);
    }
    writer.writeCount(qsizetype(folderKeys.size()));
    for (const FolderKey &key : folderKeys) {
        writer.writeUuid(key.folderId);
        writer.writeU8(uint8_t(tvm::enumIndex(key.cipher)));
        writer.writeBytes(key.wrappedKey);
    }
    writer.writeCount(qsizetype(revocations.size()));
    for (const Revocation &revocation : revocations) {
        writer.writeText(revocation.writer);
        writer.writeU64(revocation.sequence);
        writer.writeText(revocation.target);
        writer.writeU64(revocation.last);
    }
    tvm::wire::write(writer, revokedDevices);
    writer.writeCount(qsizetype(introductions.size()));
    for (const Introduction &introduction : introductions) {
        writer.writeText(introduction.device);
        writer.writeText(introduction.introducer);
        writer.writeU64(introduction.place);
    }
    writer.writeCount(qsizetype(renewals.size()));
    for (const Renewal &renewal : renewals) {
        writer.writeBytes(renewal.keyId);
        writer.writeBytes(renewal.from);
        writer.writeText(renewal.writer);
        writer.writeU64(renewal.sequence);
        writer.writeU8(renewal.holders ? 1 : 0);
        if (renewal.holders) {
            writer.writeCount(qsizetype(renewal.holders->size()));
            for (const QString &holder : *renewal.holders)
                writer.writeText(holder);
        }
    }
    writer.writeCount(qsizetype(heads.size()));
    for (const SyncRecord::Head &head : heads) {
        writer.writeText(head.deviceId);
        writer.writeU64(head.sequence);
        writer.writeBytes(head.hash);
    }
    return finish(writer);
}

std::optional<AccountHandover> AccountHandover::decode(const SecureBuffer &bytes) {
    try {
        WireReader reader = readerOf(bytes);
        const uint8_t format = reader.readU8();
        if (format != kHandoverFormat && format != kHandoverWithoutHeads &&
            format != kHandoverWithoutHistory && format != kHandoverWithoutRetired)
            return std::nullopt;
        AccountHandover handover;
        handover.header = reader.readBytes();
        if (handover.header.size() > kMaxHeader)
            return std::nullopt;
        handover.accountKey = readSecret(reader, qsizetype(Aead::kKeyBytes));
        handover.signingKey = readSecret(reader, kSigningKeyBytes);
        handover.servers = tvm::wire::read<std::vector<Origin>>(reader);
        const int32_t folders = reader.readCount();
        if (handover.servers.size() > size_t(kMaxServers) || folders > kMaxFolders)
            return std::nullopt;
        for (int32_t i = 0; i < folders; ++i) {
            LocalFolder local;
            local.folder = tvm::wire::read<Summary>(reader);
            local.wrappedKey = reader.readBytes();
            handover.localFolders.push_back(std::move(local));
        }
        handover.devices = tvm::wire::read<std::vector<TrustedDevice>>(reader);
        if (handover.devices.size() > size_t(kMaxDevices))
            return std::nullopt;
        for (const TrustedDevice &device : handover.devices)
            if (!wellFormed(device))
                return std::nullopt;
        const int32_t revoked = reader.readCount();
        if (revoked > kMaxDevices)
            return std::nullopt;
        for (int32_t i = 0; i < revoked; ++i) {
            Revoked entry;
            entry.publicId = reader.readText();
            entry.lastSequence = reader.readU64();
            entry.publicKey = reader.readBytes();
            if (!entry.publicKey.isEmpty() &&
                (entry.publicKey.size() != kDeviceBytes ||
                 DeviceRecords::publicIdOf(entry.publicKey) != entry.publicId))
                return std::nullopt;
            handover.revoked.push_back(std::move(entry));
        }
        handover.introducer = reader.readText();
        handover.endorsement = reader.readBytes();
        if (format != kHandoverWithoutRetired) {
            const int32_t retired = reader.readCount();
            if (retired > kMaxRetired)
                return std::nullopt;
            for (int32_t i = 0; i < retired; ++i) {
                RetiredSet set;
                set.keyId = reader.readText();
                const int32_t size = reader.readCount();
                if (size > kMaxRetiredBytes)
                    return std::nullopt;
                set.keys = readSecret(reader, size);
                handover.retired.push_back(std::move(set));
            }
            const int32_t keys = reader.readCount();
            if (keys > kMaxFolders)
                return std::nullopt;
            for (int32_t i = 0; i < keys; ++i) {
                FolderKey key;
                key.folderId = reader.readUuid();
                const std::optional<Cipher> cipher = tvm::enumFromIndex<Cipher>(reader.readU8());
                if (!cipher)
                    return std::nullopt;
                key.cipher = *cipher;
                key.wrappedKey = reader.readBytes();
                handover.folderKeys.push_back(std::move(key));
            }
        }
        if ((format == kHandoverFormat || format == kHandoverWithoutHeads) &&
            !readHistory(reader, handover))
            return std::nullopt;
        if (format == kHandoverFormat && !readHeads(reader, handover))
            return std::nullopt;
        if (!reader.atEnd())
            return std::nullopt;
        return handover;
    } catch (const WireError &) {
        return std::nullopt;
    }
}

} // namespace tvmcore
