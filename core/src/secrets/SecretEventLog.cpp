#include "secrets/SecretEventLog.h"

namespace tvmcore {

void SecretEventLog::record(AccountSession &session, const QUuid &folderId,
                            const EventLogType &event) {
    // The folders' event log is not part of the core yet; this is the one
    // place that will append to it.
    Q_UNUSED(session);
    Q_UNUSED(folderId);
    Q_UNUSED(event);
}

} // namespace tvmcore
