#pragma once

#include "sync/SyncTransport.h"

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
    QString absolute(const QString &path) const;
    void requireRoot() const;

    QString _root;
};

} // namespace tvmcore
