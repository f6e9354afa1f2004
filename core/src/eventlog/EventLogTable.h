#pragma once

#include "eventlog/EventRecord.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace tvmcore {

class AccountDatabase;
class AccountKeyring;

// One row of a folder's log, as stored.
struct StoredEvent {
    EventRecord record{};
    int64_t kindNumber = 0; // as stored; a damaged row may name no kind
    QString commit{};       // hexadecimal
    std::optional<QByteArray> snapshot{};
};

// The sealed end of a log: how many events it holds and the last commit.
// Sealed with the folder's key, it shows when events were removed from the
// end or the log was rewritten, which the chain alone cannot.
struct LogHead {
    uint64_t length = 0;
    QByteArray commit{}; // EventRecord::kHashBytes
};

// The tables of the folders' event logs. Values reach SQL only as bound
// parameters; failures throw AccountError.
class EventLogTable {
public:
    enum class HeadState {
        Missing,    // no row: the log was removed, or the folder is unknown
        NotStarted, // a folder older than the logs, without events yet
        Present,
    };
    struct HeadRow {
        HeadState state = HeadState::Missing;
        QByteArray sealed{};
    };

    static HeadRow headRow(const AccountDatabase &db, const QString &folderId);
    // Nothing when the sealed head does not open or is malformed.
    static std::optional<LogHead> openHead(const AccountKeyring &keys, const QString &folderId,
                                           const QByteArray &sealed);
    static void writeHead(AccountDatabase &db, const AccountKeyring &keys, const QString &folderId,
                          const LogHead &head);

    static std::vector<StoredEvent> events(const AccountDatabase &db, const QString &folderId);
    static bool hasEvents(const AccountDatabase &db, const QString &folderId);
    static void insert(AccountDatabase &db, const StoredEvent &event);
};

} // namespace tvmcore
