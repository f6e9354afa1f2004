#include "sync/RemoteFetch.h"

#include "sync/ForkProof.h"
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

QString RemoteFetch::anotherComputerMessage() {
    return QStringLiteral("Another computer writes to the server as this device: this device's "
                          "data folder was copied or restored from a backup. Its changes are "
                          "not sent, and stay on this device.");
}

QString RemoteFetch::notSentMessage(const QString &why) {
    // That one says already that nothing is sent.
    if (why == anotherComputerMessage())
        return why;
    return QStringLiteral("This device's changes were not sent to this server: %1").arg(why);
}

QString RemoteFetch::partlySentMessage() {
    return QStringLiteral("Only part of this device's changes reached this server in time; the "
                          "rest go with the next sync.");
}

QString RemoteFetch::notReadInFullMessage() {
    return QStringLiteral("This server was not read to its end in time; the rest of it, and "
                          "this device's changes for it, wait for the next sync.");
}

QString RemoteFetch::renewalsWaitMessage() {
    return QStringLiteral("More renewed keys of the account wait on this server for the next "
                          "sync.");
}

// Taken as pushed only when the record there is the one being pushed, as
// it was sealed then or now: never merely because this device signed it.
RemoteFetch::AtPlace RemoteFetch::recordAt(SyncTransport &server, const QString &path,
                                           uint64_t sequence, const QByteArray &ours,
                                           std::optional<QByteArray> &there) const {
    there = server.read(path, SyncRecord::kMaxBytes);
    if (!there)
        return AtPlace::Unknown;
    if (*there == ours)
        return AtPlace::Ours;
    if (!SyncRecord::signedBy(
            *there, devicePublicKey,
            SyncRecord::Place{.address = address, .deviceId = deviceId, .sequence = sequence}))
        return AtPlace::Unknown;
    if (sameRecord && sameRecord(sequence, ours, *there))
        return AtPlace::Ours;
    return AtPlace::Another;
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
    for (const auto &[name, bytes] : proofs) {
        if (late())
            return result;
        // Written once by whoever publishes it: the same name holds the
        // same bytes, so one already there is this one.
        server->writeNew(RemoteLayout::fork(address, name), bytes);
        result.proofsWritten.push_back(name);
    }
    for (const auto &[sequence, bytes] : push) {
        if (late())
            return result;
        const QString path = RemoteLayout::record(address, deviceId, sequence);
        try {
            server->writeNew(path, bytes);
        } catch (const SyncError &) {
            // A push cut off before it was noted here left the record, as
            // it was sealed then; sealed again since (renewed keys), it
            // differs, and the one there stands. Another record of this
            // device's stands too: nothing more goes, and the sync counts
            // this device's key used on two computers.
            std::optional<QByteArray> there;
            switch (recordAt(*server, path, sequence, bytes, there)) {
            case AtPlace::Ours:
                break;
            case AtPlace::Another: {
                result.anotherRecordAt = sequence;
                // Both signed records, for every device of the account to
                // check: the copy stops writing as this device too.
                const ForkProof proof{.deviceId = deviceId,
                                      .firstSequence = sequence,
                                      .first = bytes,
                                      .secondSequence = sequence,
                                      .second = *there};
                result.anotherRecordProof.emplace(proof.fileName(), proof.encode());
                try {
                    server->writeNew(RemoteLayout::fork(address, proof.fileName()),
                                     result.anotherRecordProof->second);
                    result.proofsWritten.push_back(proof.fileName());
                } catch (const SyncError &) {
                }
                return result;
            }
            case AtPlace::Unknown:
                throw;
            }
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
    qint64 untrusted = 0;
    const auto cursorOf = [&](const QString &device) {
        const auto found = applied.find(device);
        return found == applied.end() ? uint64_t(0) : found->second;
    };
    // Reads `device`'s log from `next` on; false when the time or the
    // amount held stopped it.
    const auto readLog = [&](const QString &device, uint64_t next) {
        const auto cut = cuts.find(device);
        for (;; ++next) {
            const bool pastCut = cut != cuts.end() && next > cut->second;
            const qint64 limit = pastCut ? kUntrustedRecordBytes : SyncRecord::kMaxBytes;
            if (late() || (!pastCut && held + limit > kMaxHeldBytes))
                return false;
            if (pastCut && untrusted + limit > kMaxHeldBytes / 8)
                return true;
            std::optional<QByteArray> bytes;
            try {
                bytes = server->read(RemoteLayout::record(address, device, next), limit);
            } catch (const SyncError &e) {
                if (pastCut)
                    return true; // larger than any membership record
                if (!e.isTooLarge())
                    throw;
                // No device of the account writes one: passed over, so that
                // it holds up neither this log nor this device's changes.
                result.records.push_back(
                    Record{.deviceId = device, .sequence = next, .bytes = {}, .oversized = true});
                continue;
            }
            if (!bytes)
                return true;
            (pastCut ? untrusted : held) += bytes->size();
            const bool readable = looksLikeRecord(*bytes);
            result.records.push_back(
                Record{.deviceId = device, .sequence = next, .bytes = std::move(*bytes)});
            // Nothing after a record that is none applies: its log is read
            // no further.
            if (!readable)
                return true;
        }
    };
    // The record at the last place taken from a log, read again: another
    // one there (on another server than the one it was taken from, or put
    // in its place since) shows that device's key used on two computers.
    // False when the time or the amount held stopped it.
    // Held apart from what is read anew: records read again at every sync
    // never leave too little room for the new ones, which would keep the
    // server from being read to its end for good. Past this amount the
    // check is left for a later sync.
    qint64 retaken = 0;
    const auto readTaken = [&](const QString &device, uint64_t place) {
        if (late())
            return false;
        if (retaken + SyncRecord::kMaxBytes > kMaxHeldBytes)
            return true;
        std::optional<QByteArray> bytes;
        try {
            bytes = server->read(RemoteLayout::record(address, device, place),
                                 SyncRecord::kMaxBytes);
        } catch (const SyncError &) {
            return true; // what follows it is read as ever
        }
        if (bytes && looksLikeRecord(*bytes)) {
            retaken += bytes->size();
            result.records.push_back(
                Record{.deviceId = device, .sequence = place, .bytes = std::move(*bytes)});
        }
        return true;
    };
    std::map<QString, QByteArray> introducers = members.value_or(std::map<QString, QByteArray>());
    std::map<QString, std::optional<Record>> strangers;
    for (const QString &device : server->list(RemoteLayout::logs(address))) {
        if (device == deviceId || !RemoteLayout::isDeviceId(device))
            continue;
        if (!members || members->contains(device) || cuts.contains(device)) {
            const uint64_t taken = cursorOf(device);
            if ((taken > 0 && !readTaken(device, taken)) || !readLog(device, taken + 1))
                return result;
        } else if (cursorOf(device) == 0) {
            strangers.emplace(device, std::nullopt);
        }
    }
    // A stranger's first record, small, once; its log in full once that
    // record introduces it, by a member or by a stranger so introduced.
    for (auto &[device, first] : strangers) {
        if (late())
            return result;
        if (untrusted + kUntrustedRecordBytes > kMaxHeldBytes / 8)
            break;
        try {
            std::optional<QByteArray> bytes =
                server->read(RemoteLayout::record(address, device, 1), kUntrustedRecordBytes);
            if (bytes) {
                untrusted += bytes->size();
                first = Record{.deviceId = device, .sequence = 1, .bytes = std::move(*bytes)};
            }
        } catch (const SyncError &) {
        }
    }
    for (bool grew = true; grew;) {
        grew = false;
        for (auto &[device, first] : strangers) {
            if (!first || !introduces)
                continue;
            const std::optional<QByteArray> key = introduces(*first, introducers);
            if (!key)
                continue;
            introducers[device] = *key;
            result.records.push_back(std::move(*first));
            first.reset();
            if (!readLog(device, 2))
                return result;
            grew = true;
        }
    }
    for (auto &[device, first] : strangers)
        if (first)
            result.records.push_back(std::move(*first));
    // Proofs of the logs read here, each checked once; any other name costs
    // nothing but the listing.
    for (const QString &name : server->list(RemoteLayout::forks(address))) {
        if (checkedProofs.contains(name))
            continue;
        const std::optional<std::pair<QString, uint64_t>> named = ForkProof::parseName(name);
        if (!named || !(named->first == deviceId || !members || members->contains(named->first) ||
                        cuts.contains(named->first) || introducers.contains(named->first)))
            continue;
        if (late() || held + ForkProof::maxBytes() > kMaxHeldBytes * 2)
            return result;
        try {
            std::optional<QByteArray> bytes =
                server->read(RemoteLayout::fork(address, name), ForkProof::maxBytes());
            if (bytes) {
                held += bytes->size();
                result.proofsRead.emplace_back(name, std::move(*bytes));
            }
        } catch (const SyncError &e) {
            if (!e.isTooLarge())
                throw;
            result.proofsRead.emplace_back(name, QByteArray()); // passed over, once
        }
    }
    result.complete = true;
    return result;
}

} // namespace tvmcore
