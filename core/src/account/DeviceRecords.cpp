/*
 * Turns a device's public key into a record and keeps such records in the devices table, each
 * wire-encoded and sealed. A record made by describe goes through insert into a row and comes back
 * through list, which opens it with the id in the row and then compares that id with the one
 * inside the record. The id stands unsealed beside the record, so the two must agree before a
 * device is returned.
 */
#include "account/DeviceRecords.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/SealedFields.h"
#include "account/SqlStatement.h"
#include "ffi/codec/ValueCodec.h"

#include <QDateTime>

#include <sodium.h>

namespace tvmcore {
namespace {

constexpr size_t kPublicIdBytes = 16;

} // namespace

QString DeviceRecords::publicIdOf(const QByteArray &devicePublicKey) {
    unsigned char hash[kPublicIdBytes];
    // No hash key is given, so the same public key yields the same id wherever it is computed; the
    // 16 bytes become 32 hexadecimal characters.
    crypto_generichash(hash, sizeof hash,
                       reinterpret_cast<const unsigned char *>(devicePublicKey.constData()),
                       size_t(devicePublicKey.size()), nullptr, 0);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(hash), sizeof hash).toHex());
}

TrustedDevice DeviceRecords::describe(const QByteArray &devicePublicKey,
                                      const QString &deviceInfo) {
    return TrustedDevice{
        .rawBytes = devicePublicKey,
        .deviceInfo = deviceInfo,
        .created = QDateTime::currentDateTimeUtc().toString(Qt::ISODate),
        .publicId = publicIdOf(devicePublicKey),
    };
}

void DeviceRecords::insert(AccountDatabase &db, const AccountKeyring &keys,
                           const TrustedDevice &device) {
    WireWriter record;
    tvm::wire::write(record, device);
    // The position is one above the highest in use: an empty table gives 0 + 1 = 1, and positions
    // 1 and 4 give 5, so a gap is not refilled.
    SqlStatement insert(db.handle(), "INSERT INTO devices (public_id, position, record) VALUES "
                                     "(?1, (SELECT COALESCE(MAX(position), 0) + 1 FROM devices), "
                                     "?2)");
    insert.bind(1, device.publicId)
        .bind(2, keys.seal(SealedFields::kDeviceRecord, device.publicId, {}, record.bytes()))
        .run();
}

std::vector<TrustedDevice> DeviceRecords::list(const AccountDatabase &db,
                                               const AccountKeyring &keys) {
    SqlStatement query(db.handle(), "SELECT public_id, record FROM devices ORDER BY position");
    std::vector<TrustedDevice> devices;
    while (query.step()) {
        const QString publicId = query.text(0);
        const SecureBuffer record =
            keys.open(SealedFields::kDeviceRecord, publicId, {}, query.blob(1));
        try {
            WireReader reader(record.data(), qsizetype(record.size()));
            TrustedDevice device = tvm::wire::read<TrustedDevice>(reader);
            // Bytes left over after the record count as damage too. One bad row fails the whole
            // list instead of being skipped.
            if (device.publicId != publicId || !reader.atEnd())
                throw AccountError::damagedDatabase();
            devices.push_back(std::move(device));
        } catch (const WireError &) {
            throw AccountError::damagedDatabase();
        }
    }
    return devices;
}

} // namespace tvmcore
