#pragma once

#include "ffi/api/types/EventLogType.h"

#include <QUuid>

namespace tvmcore {

class AccountSession;

// Where a change of a secret enters its folder's event log. Called inside
// the change's transaction, after its rows are written, so that the event
// commits or rolls back with it; a throw undoes the change.
class SecretEventLog {
public:
    static void record(AccountSession &session, const QUuid &folderId, const EventLogType &event);
};

} // namespace tvmcore
