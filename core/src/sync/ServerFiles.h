#pragma once

#include <QString>
#include <QUuid>

#include <set>
#include <tuple>
#include <vector>

namespace tvmcore {

class AccountSession;

// The stored files of an account's folders that sync, compared with a
// server's: what each side lacks, queued for transfer or reported.
class ServerFiles {
public:
    explicit ServerFiles(AccountSession &session) : _session(session) {}

    struct File {
        QUuid folderId;
        QUuid secretId;
        QString name;
        bool operator<(const File &other) const {
            return std::tie(folderId, secretId, name) <
                   std::tie(other.folderId, other.secretId, other.name);
        }
    };
    // Named by a secret here and present on this device.
    std::set<File> local() const;
    // Named by a secret here.
    std::set<File> named() const;
    // On the server (one of the account's is reached with the login kept
    // for it); throws SyncError when it cannot be listed in time.
    std::set<File> remote(const QString &url) const;

    struct Plan {
        std::vector<File> uploads;
        std::vector<File> downloads;
    };
    Plan plan(const QString &url) const;
    // Queues the plan's transfers.
    void queue(const QString &url) const;

private:
    AccountSession &_session;
};

} // namespace tvmcore
