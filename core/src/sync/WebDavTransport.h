#pragma once

#include "sync/SyncTransport.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

namespace tvmcore {

// A server that is a WebDAV collection, reached with libcurl: list is
// PROPFIND with depth 1, read is GET, a new file is PUT under a temporary
// name and moved into place without overwriting, folders are made with
// MKCOL, and DELETE removes. TLS certificates are always verified, no
// redirect is followed, every request has a connect time-out and gives up
// on a stalled transfer. A user name and password in the address are used
// for the requests only; no message ever carries the address.
class WebDavTransport : public SyncTransport {
public:
    explicit WebDavTransport(const QString &url);

    void check() override;
    QStringList list(const QString &path) override;
    std::optional<QByteArray> read(const QString &path, qint64 limit) override;
    void writeNew(const QString &path, const QByteArray &bytes) override;
    void remove(const QString &path) override;
    QStringList staleTemporaries(const QString &path, const QDateTime &before) override;
    void removeIfEmpty(const QString &path) override;

    // The names directly inside the collection at `prefix` (its decoded
    // path, ending in '/') that a PROPFIND reply of depth 1 lists, sorted;
    // hidden names left out. Throws SyncError when the reply is not XML.
    static QStringList namesInListing(const QByteArray &body, const QString &prefix);

private:
    struct Reply {
        long status = 0;
        QByteArray body;
    };
    Reply request(const char *method, const QString &path, const QList<QByteArray> &headers = {},
                  const QByteArray *upload = nullptr, qint64 limit = 1 << 20) const;
    QByteArray urlOf(const QString &path) const;
    struct Entry {
        QString name;
        QDateTime lastModified; // invalid when the server gave none
    };
    // Everything directly in the collection, hidden names included; nothing
    // when it is missing.
    std::vector<Entry> entries(const QString &path);
    // The entries a PROPFIND reply of depth 1 lists directly inside the
    // collection at `prefix`. Throws SyncError when the reply is not XML.
    static std::vector<Entry> entriesInListing(const QByteArray &body, const QString &prefix);
    // The names of the entries, hidden ones left out, sorted.
    static QStringList visibleNames(const std::vector<Entry> &entries);
    void makeCollections(const QString &path);

    QByteArray _base; // scheme, host, port and path, ending in '/', without user info
    QByteArray _user;
    QByteArray _password;
    QByteArray _basePath; // the base's path, decoded, ending in '/'
};

} // namespace tvmcore
