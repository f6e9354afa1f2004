#pragma once

#include "ffi/api/types/Summary.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace tvmcore {

// manifest.json of an account backup archive, the one part in clear: what
// the archive is for and every other entry with its size and SHA-256.
// Reading trusts nothing; failures throw ExchangeError.
class BackupManifest {
public:
    static constexpr auto kFormat = "tolven-marrisca-backup";
    static constexpr int kVersion = 1;
    static constexpr auto kFileName = "manifest.json";
    static constexpr auto kHeaderEntry = "account/header.json";
    static constexpr auto kDatabaseEntry = "account/account.db";
    static constexpr int64_t kMaxBytes = int64_t(4) << 20;
    static constexpr int64_t kMaxEntries = 1000000;

    struct Entry {
        QString name;
        uint64_t size = 0;
        QByteArray sha256; // 32 bytes
    };

    QString time;
    QString address;
    QString accountName;
    Summary identity;
    std::vector<Summary> folders;
    std::vector<Entry> entries;

    QByteArray write() const;
    static BackupManifest read(const QByteArray &bytes);

    // Whether `name` is an entry our layout allows besides the manifest:
    // the header, the database, or files/<folder id>/<secret id>/<SHA-256>.
    static bool isEntryName(const QString &name);
    const Entry *find(const QString &name) const;
};

} // namespace tvmcore
