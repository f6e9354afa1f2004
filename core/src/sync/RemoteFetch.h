#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace tvmcore {

class SyncTransport;

// One server's part of a sync, run away from the account's strand on a
// thread of its own with nothing but copied values: check or write the
// account's header, write this device's new records, read (unless `pull`
// is false) the records other devices wrote past what is applied here.
// Reads only the next
// sequence of each log, so a server where nothing changed costs one listing
// and one missing read per device; it holds at most 128 MiB of records,
// and reads a log no further than a record that is not of the format.
// Throws SyncError.
struct RemoteFetch {
    QString url;
    QString address;
    QString deviceId;
    QString publicKey; // the account's, in hexadecimal
    // This device's signing key, public: a record of its own already at a
    // place it writes to is recognised by it.
    QByteArray devicePublicKey{};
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
    };
    struct Result {
        uint64_t pushedTo = 0; // the last of this device's records now on the server
        bool tidied = false;   // the log folder was tidied as asked
        std::vector<Record> records;
        // Every log was read to its end (not stopped by the time or the
        // amount held).
        bool complete = false;
    };

    Result run() const;

private:
    bool oursAlready(SyncTransport &server, const QString &path, uint64_t sequence) const;
};

} // namespace tvmcore
