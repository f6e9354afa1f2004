#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tvmcore {

// The few operations the sync engine needs of a server: it is dumb storage
// for ciphertext. Paths are relative to the server's root, '/'-separated and
// made only of names the engine itself builds. Every failure throws SyncError
// with a sentence; a missing path is an answer, not a failure.
class SyncTransport {
public:
    virtual ~SyncTransport() = default;

    // Throws SyncError when the root cannot be used (missing and not
    // creatable, not writable).
    virtual void check() = 0;
    // The names directly under `path`; empty when it does not exist.
    virtual QStringList list(const QString &path) = 0;
    // The bytes at `path`, nothing when it does not exist; throws SyncError
    // when it is larger than `limit` bytes.
    virtual std::optional<QByteArray> read(const QString &path, qint64 limit) = 0;
    // Writes a new file so that no reader ever sees part of it; parents are
    // made as needed. An existing file with the same bytes is success; with
    // other bytes a failure.
    virtual void writeNew(const QString &path, const QByteArray &bytes) = 0;
    // Removes `path` with everything below it; nothing when it is missing.
    virtual void remove(const QString &path) = 0;
    // The temporary files (".tmp-*", see writeNew) directly under `path`
    // last written before `before`: left by a write that was cut off.
    virtual QStringList staleTemporaries(const QString &path, const QDateTime &before) = 0;
    // Removes the folder `path` when nothing is in it, not even a hidden
    // file; nothing when it is missing or holds something.
    virtual void removeIfEmpty(const QString &path) = 0;

    // A transport for a server address; throws SyncError for an address that
    // cannot be used.
    static std::unique_ptr<SyncTransport> open(const QString &url);
};

} // namespace tvmcore
