#include "sync/RemoteFetch.h"

#include "sync/RemoteLayout.h"
#include "sync/SyncError.h"
#include "sync/SyncRecord.h"
#include "sync/SyncTransport.h"

namespace tvmcore {
namespace {

constexpr qint64 kHeaderLimit = 64 * 1024;
// What one sync holds of other devices' records at most: past it the fetch
// answers what it has, as at its deadline, and the next sync reads on. A
// server offering endless records of the largest size is read in steps.
constexpr qint64 kMaxHeldBytes = qint64(128) << 20;

// Whether a record read is one of this format; what is wrong with one that
// is not is said when it is merged.
bool looksLikeRecord(const QByteArray &bytes) {
    try {
        SyncRecord::header(bytes);
        return true;
    } catch (const SyncError &) {
        return false;
    }
}

} // namespace

bool RemoteFetch::oursAlready(SyncTransport &server, const QString &path,
                              uint64_t sequence) const {
    const std::optional<QByteArray> there = server.read(path, SyncRecord::kMaxBytes);
    return there && SyncRecord::signedBy(*there, devicePublicKey,
                                         SyncRecord::Place{.address = address,
                                                           .deviceId = deviceId,
                                                           .sequence = sequence});
}

RemoteFetch::Result RemoteFetch::run() const {
    const std::unique_ptr<SyncTransport> server = SyncTransport::open(url);
    const QString headerPath = RemoteLayout::header(address);
    const std::optional<QByteArray> header = server->read(headerPath, kHeaderLimit);
    if (!header) {
        server->writeNew(headerPath, RemoteLayout::headerBytes(address, publicKey));
    } else {
        const std::optional<RemoteLayout::Header> parsed = RemoteLayout::parseHeader(*header);
        if (!parsed)
            throw SyncError(QStringLiteral("The account's header on the server is damaged."));
        if (parsed->address != address || parsed->publicKey != publicKey)
            throw SyncError(QStringLiteral("The server holds another account's data under this "
                                           "account's address."));
    }

    Result result;
    const auto late = [&] { return std::chrono::steady_clock::now() > stopBy; };
    for (const auto &[sequence, bytes] : push) {
        if (late())
            return result;
        const QString path = RemoteLayout::record(address, deviceId, sequence);
        try {
            server->writeNew(path, bytes);
        } catch (const SyncError &) {
            // A push cut off before it was noted here left the record, as
            // it was sealed then; sealed again since (renewed keys), it
            // differs, and the one there stands.
            if (!oursAlready(*server, path, sequence))
                throw;
        }
        result.pushedTo = sequence;
    }
    if (tidyBefore) {
        // Tidying only: what fails stays for a later sign-in to remove.
        try {
            const QString folder = RemoteLayout::log(address, deviceId);
            for (const QString &name : server->staleTemporaries(folder, *tidyBefore))
                server->remove(folder + QLatin1Char('/') + name);
            result.tidied = true;
        } catch (const SyncError &) {
        }
    }

    if (!pull)
        return result;
    qint64 held = 0;
    for (const QString &device : server->list(RemoteLayout::logs(address))) {
        if (device == deviceId || !RemoteLayout::isDeviceId(device))
            continue;
        const auto found = applied.find(device);
        uint64_t next = (found == applied.end() ? 0 : found->second) + 1;
        for (;; ++next) {
            if (late() || held + SyncRecord::kMaxBytes > kMaxHeldBytes)
                return result;
            std::optional<QByteArray> bytes =
                server->read(RemoteLayout::record(address, device, next), SyncRecord::kMaxBytes);
            if (!bytes)
                break;
            held += bytes->size();
            const bool readable = looksLikeRecord(*bytes);
            result.records.push_back(
                Record{.deviceId = device, .sequence = next, .bytes = std::move(*bytes)});
            // Nothing after a record that is none applies: its log is read
            // no further.
            if (!readable)
                break;
        }
    }
    result.complete = true;
    return result;
}

} // namespace tvmcore
