#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace tvmcore {

class SyncTransport;

// One server's part of a sync, run away from the account's strand on a
// thread of its own with nothing but copied values: check or write the
// account's header, write this device's new records, read (unless `pull`
// is false) the records other devices wrote past what is applied here.
// Reads the next
// sequence of each log and, once more, the last one taken here (to meet a
// second record at a place already taken), so a server where nothing
// changed costs one listing and two reads per device; it holds at most 128 MiB of records
// read anew (and as much again of records read once more), and reads a log
// no further than a record that is not of the format.
// Throws SyncError.
struct RemoteFetch {
    QString url;
    QString address;
    QString deviceId;
    QString publicKey; // the account's, in hexadecimal
    // This device's signing key, public: a record of its own already at a
    // place it writes to is recognised by it.
    QByteArray devicePublicKey{};
    // Whether two records signed by this device at one place (the one being
    // pushed, the one there) are one record sealed two ways; without it,
    // only the same bytes are.
    std::function<bool(uint64_t sequence, const QByteArray &ours, const QByteArray &there)>
        sameRecord{};
    std::vector<std::pair<uint64_t, QByteArray>> push;
    bool pull = true;
    std::map<QString, uint64_t> applied;
    // Past this point it stops writing and reading and answers what it has
    // done, so that a long first push or pull makes progress in steps.
    std::chrono::steady_clock::time_point stopBy{std::chrono::steady_clock::time_point::max()};
    // When set: once all of `push` is written, the temporary files of this
    // device's log folder last written before this time are removed, left
    // there by a push that was cut off. Never another device's folder.
    std::optional<QDateTime> tidyBefore;

    struct Record {
        QString deviceId;
        uint64_t sequence = 0;
        QByteArray bytes;
        // Larger than SyncRecord::kMaxBytes: not read (bytes empty), passed
        // over when merged, and the log read on past it.
        bool oversized = false;
    };
    // Untrusted logs cost nothing. When `members` is set, it holds the
    // public signing keys of the devices trusted here, whose logs are read
    // in full; the logs of `cuts` (revoked devices, by their last accepted
    // record) are read in full up to it and past it only in small records
    // (membership records), ending quietly at a larger one. Any other log
    // is read no further than its first record, held to a small size,
    // unless `introduces` answers that record introduces its device (by one
    // of the keys given, which grow with each device so found), with the
    // device's key. Neither what is past a cut nor a stranger's log counts
    // against what one sync holds: they never keep a push from going out.
    std::optional<std::map<QString, QByteArray>> members{};
    std::map<QString, uint64_t> cuts{};
    std::function<std::optional<QByteArray>(const Record &first,
                                            const std::map<QString, QByteArray> &introducers)>
        introduces{};
    // Proofs of logs with two chains (ForkProof), by file name: written
    // before this device's records. Those named in `checkedProofs` are not
    // read again.
    std::vector<std::pair<QString, QByteArray>> proofs{};
    std::set<QString> checkedProofs{};
    // The largest record read from a log nobody here trusts.
    static constexpr qint64 kUntrustedRecordBytes = 256 * 1024;
    struct Result {
        uint64_t pushedTo = 0; // the last of this device's records now on the server
        bool tidied = false;   // the log folder was tidied as asked
        std::vector<Record> records;
        // Every log was read to its end (not stopped by the time or the
        // amount held).
        bool complete = false;
        // The place of this device's log where another record signed by
        // this device stands (a second computer writes as this device):
        // the push stopped there, writing over nothing.
        std::optional<uint64_t> anotherRecordAt;
        // The proof of it, written on this server already: this device's
        // record and the other one, as a ForkProof file name and bytes.
        std::optional<std::pair<QString, QByteArray>> anotherRecordProof;
        // The names of `proofs` now on the server.
        std::vector<QString> proofsWritten;
        // Proofs on the server not checked here yet, of logs read in full
        // or up to a cut: file name and bytes.
        std::vector<std::pair<QString, QByteArray>> proofsRead;
    };

    Result run() const;

    // The push's error when another record signed by this device stands
    // where this device's next one goes (`anotherRecordAt`): a second
    // computer writes as this device (its data folder copied, or restored
    // from a backup).
    static QString anotherComputerMessage();

    // What a sync that left something of a server behind says in place of
    // success: this device's records not sent (why), sent in part, the
    // server not read to its end, or renewed keys left for the next sync.
    static QString notSentMessage(const QString &why);
    static QString partlySentMessage();
    static QString notReadInFullMessage();
    static QString renewalsWaitMessage();

private:
    // What stands at a place of this device's log that a push found taken.
    enum class AtPlace { Ours, Another, Unknown };
    AtPlace recordAt(SyncTransport &server, const QString &path, uint64_t sequence,
                     const QByteArray &ours, std::optional<QByteArray> &there) const;
};

} // namespace tvmcore
