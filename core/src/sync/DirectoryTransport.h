#pragma once

#include "sync/SyncTransport.h"

#include <utility>

namespace tvmcore {

// A server that is a folder: on this disk, a network share, or a folder a
// file-sync tool keeps in step. New files are written under a hidden
// temporary name and linked into place, so a reader never sees half a file
// and an existing file is never replaced.
class DirectoryTransport : public SyncTransport {
public:
    explicit DirectoryTransport(QString root) : _root(std::move(root)) {}

    void check() override;
    QStringList list(const QString &path) override;
    std::optional<QByteArray> read(const QString &path, qint64 limit) override;
    void writeNew(const QString &path, const QByteArray &bytes) override;
    void remove(const QString &path) override;
    QStringList staleTemporaries(const QString &path, const QDateTime &before) override;
    void removeIfEmpty(const QString &path) override;

private:
    // An open folder below the root, closed with the value.
    struct Folder {
        int fd = -1;
        Folder() = default;
        Folder(Folder &&other) noexcept : fd(std::exchange(other.fd, -1)) {}
        Folder &operator=(Folder &&) = delete;
        ~Folder() { reset(-1); }
        void reset(int next);
    };
    // The folder at `path` (relative, '/'-separated) reached from the root
    // one name at a time without following a link; made owner-only when
    // missing and `create`; fd -1 when missing. SyncError for a link.
    Folder openFolder(const QString &path, bool create) const;
    QString absolute(const QString &path) const;
    void requireRoot() const;

    QString _root;
    // The folder the last read came from, kept open until this transport
    // writes or removes anything: a sync reads thousands of records from one
    // device's folder in a row, and walking to it anew took most of each.
    QString _readPath;
    Folder _readFolder;
};

} // namespace tvmcore
