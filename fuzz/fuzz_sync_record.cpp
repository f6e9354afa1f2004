// libFuzzer target for what a sync reads from a server before it trusts
// anything: the account's header.json, the names in a listing of logs, and
// the record files of other devices. The first byte picks which:
//   0  header.json                      must parse or be refused; a header
//                                       that parses writes back the same
//   1  listing names, one per line      a sequence name reads back exactly
//   2  a record file as found           refused with SyncError unless it is
//                                       the fixed device's own (FuzzAccount)
//   3  a record's plaintext             sealed and signed by the fixed device
//                                       (the next byte: 1 folder scope,
//                                       2 the fixed folder), so that the
//                                       decoder behind the signature runs; a
//                                       record that opens seals again to the
//                                       same plaintext
// Nothing but SyncError may leave the reader.

#include "FuzzAccount.h"

#include "sync/RemoteLayout.h"
#include "sync/SyncError.h"
#include "sync/SyncRecord.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <cstring>

using tvm::fuzz::FuzzAccount;
using tvmcore::RemoteLayout;
using tvmcore::SyncError;
using tvmcore::SyncRecord;

namespace {

void readHeader(const QByteArray &bytes) {
    const std::optional<RemoteLayout::Header> header = RemoteLayout::parseHeader(bytes);
    if (!header)
        return;
    const std::optional<RemoteLayout::Header> again =
        RemoteLayout::parseHeader(RemoteLayout::headerBytes(header->address, header->publicKey));
    if (!again || again->address != header->address || again->publicKey != header->publicKey)
        abort();
}

void readNames(const QByteArray &bytes) {
    for (const QString &name : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        (void)RemoteLayout::isDeviceId(name);
        (void)RemoteLayout::isUuid(name);
        if (const std::optional<uint64_t> sequence = SyncRecord::sequenceOf(name))
            if (*sequence == 0 || SyncRecord::sequenceName(*sequence) != name)
                abort();
    }
}

bool samePlain(const SyncRecord &a, const SyncRecord &b) {
    return a.payload && b.payload && a.payload->size() == b.payload->size() &&
           memcmp(a.payload->data(), b.payload->data(), a.payload->size()) == 0;
}

// A record that opened must seal, as the device would write it, into one
// that opens to the very same plaintext and header.
void resealed(const SyncRecord &record, const FuzzAccount &account) {
    const QByteArray bytes = record.seal(*account.keys, account.device, account.place);
    const SyncRecord again =
        SyncRecord::open(bytes, *account.keys, account.device.publicKey(), account.place);
    if (!samePlain(record, again) || again.kind != record.kind ||
        again.folderId != record.folderId || again.scopeFolder() != record.scopeFolder())
        abort();
}

void readRecord(const QByteArray &bytes, const FuzzAccount &account) {
    try {
        (void)SyncRecord::header(bytes);
    } catch (const SyncError &) {
    }
    try {
        resealed(SyncRecord::open(bytes, *account.keys, account.device.publicKey(), account.place),
                 account);
    } catch (const SyncError &) {
    }
    try {
        // The fuzzing device introduces any other.
        const SyncRecord record =
            SyncRecord::openIntroduction(bytes, *account.keys, account.place, [&](const QString &) {
                return std::optional(account.device.publicKey());
            });
        if (record.kind != SyncRecord::Kind::DeviceIntroduced)
            abort();
    } catch (const SyncError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const FuzzAccount &account = FuzzAccount::get();
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 4) {
    case 0:
        readHeader(rest);
        break;
    case 1:
        readNames(rest);
        break;
    case 2:
        readRecord(rest, account);
        break;
    case 3: {
        if (rest.isEmpty())
            return 0;
        const uint8_t choice = uint8_t(rest[0]);
        const bool folderScoped = choice & 1;
        const QUuid folder = (choice & 2) ? account.folder : QUuid();
        if (folderScoped && folder.isNull())
            return 0; // a writer never makes one; header() refuses it
        readRecord(account.recordOf(folderScoped, folder, QByteArrayView(rest).sliced(1)), account);
        break;
    }
    }
    return 0;
}
