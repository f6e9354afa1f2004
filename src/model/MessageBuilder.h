#pragma once

#include "ffi/api/types/Origin.h"
#include "ffi/api/types/SyncConflict.h"
#include "ffi/api/types/SyncResult.h"
#include "ffi/api/types/SysMessage.h"
#include "ffi/api/types/UpdateStatus.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class AppLocalizations;
class Clock;
class MessageManager;

// Writes the kinds of system message that the application keeps itself:
// one sync failure per server whose last sync failed, one pending software
// update, and one per secret whose change met another device's. The texts
// are those of the interface language at the moment of writing.
class MessageBuilder {
public:
    using Texts = std::function<const AppLocalizations &()>;

    static inline const QString softwareUpdateKey = QStringLiteral("urn:tvm:software:update");
    static inline const QString passwordOfferKey = QStringLiteral("urn:tvm:password:offer");
    // "urn:tvm:sync:" and the server's URL exactly as its Origin holds it.
    static QString syncErrorKey(const QString &serverUrl);

    // Where a version replaced by another device's change is kept: the
    // folder's history at `commit`.
    struct KeptVersion {
        QUuid folderId;
        QUuid secretId;
        QString commit;
    };
    // "urn:tvm:conflict:" with the folder, the secret and the commit of the
    // kept version for two edits; "urn:tvm:undone:" with the folder and the
    // secret for a deletion undone. Ids and a hash only: the key is stored in
    // the clear.
    static QString conflictKey(const SyncConflict &conflict);
    // The version a concurrent-edit message leads to; nothing for any other key.
    static std::optional<KeptVersion> keptVersion(const QString &key);
    // A kept version that the person has not opened on this device yet: its
    // message is still a warning. Compaction and a cipher change erase it.
    static bool isUnseenVersion(const QString &key, const SysMessage &message);

    MessageBuilder(const Clock &clock, Texts texts);

    // Over the system clock and the current catalogue.
    static MessageBuilder &instance();

    // For each failed server of the outcome, in order, writes its failure
    // message; then deletes the failure message of every other server of
    // the account, those that took no part included. Nothing is awaited:
    // failures of the writes go to the error handler.
    void onMaybeSyncError(MessageManager &messages, const SyncResult &result,
                          const std::vector<Origin> &servers) const;
    // Writes one server's failure message: the failure text trimmed and in
    // sentence case, under the server's key.
    QCoro::Task<void> syncError(MessageManager &messages, Origin server, QString failure) const;
    // Writes the update message when a newer build is available, else
    // deletes it.
    QCoro::Task<void> softwareUpdate(MessageManager &messages, UpdateStatus status) const;
    // Writes the message of a password change made on `device` (its name)
    // and not yet taken here; with none, deletes the message when listed.
    QCoro::Task<void> passwordOffer(MessageManager &messages, std::optional<QString> device) const;
    // Tells of a secret whose change met another device's, naming it by
    // `secretName` (its name on this device now).
    QCoro::Task<void> conflict(MessageManager &messages, SyncConflict conflict,
                               QString secretName) const;
    // The kept version under `key` has been opened: its message stays, read,
    // as information.
    static QCoro::Task<void> versionSeen(MessageManager &messages, QString key);

    // One of these messages as it reads in `texts`' language, whichever
    // language it was written in; any other message as it is.
    static SysMessage inLanguage(const QString &key, SysMessage message,
                                 const AppLocalizations &texts);

private:
    QString now() const;

    const Clock &_clock;
    Texts _texts;
};
