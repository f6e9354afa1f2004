#pragma once

// Reports on the signed-in account: storage usage, the password security
// report, integrity checks, a folder's event log and the audit log. See
// Calls.h.

#include "ffi/calls/CallDescription.h"

#include "ffi/api/types/AccountUsage.h"
#include "ffi/api/types/EventLogMeta.h"
#include "ffi/api/types/EventLogs.h"
#include "ffi/api/types/FileIntegrityEvent.h"
#include "ffi/api/types/FolderIntegrityEvent.h"
#include "ffi/api/types/SecReportRow.h"
#include "ffi/api/types/SecurityReportFormat.h"
#include "ffi/api/types/SecurityReportResult.h"
#include "ffi/api/types/Summary.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace tvm::calls {

// AccountUser::accountUsage
template <> struct Call<46> : Async<AccountUsage> { using Args = Wire<HandleArg<AccountUser>>; };

// AccountUser::buildSecurityReport: the rows, and why the breach lookup
// failed when it did
template <> struct Call<49> : Async<SecurityReportResult> {
    using Args = Wire<HandleArg<AccountUser>>;
};

// AccountUser::disposeSecurityReport
template <> struct Call<62> : Async<void, Errors::none> {
    using Args = Wire<HandleArg<AccountUser>>;
};

// AccountUser::invalidateSecurityReportRow: no field id for the secret's
// own password
template <> struct Call<82> : Async<SecReportRow> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"folderId", QUuid>, Arg<"secretId", QUuid>,
                      Arg<"fieldId", std::optional<QString>>>;
};

// AccountUser::loadEventLogMeta
template <> struct Call<92> : Async<EventLogMeta> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"folder", Summary>>;
};

// AccountUser::loadEventLogs
template <> struct Call<93> : Async<EventLogs> {
    using Args =
        Wire<HandleArg<AccountUser>, Arg<"folder", Summary>, Arg<"reverse", std::optional<bool>>>;
};

// AccountUser::readAuditLogs
template <> struct Call<102> : Async<std::vector<QString>> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"limit", std::optional<uint16_t>>,
                      Arg<"reverse", std::optional<bool>>>;
};

// AccountUser::saveSecurityReport
template <> struct Call<113> : Async<void> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"path", QString>,
                      Arg<"format", SecurityReportFormat>, Arg<"includeAll", bool>>;
};

// AccountUser::startCheckAccountIntegrity
template <> struct Call<119> : Stream<FolderIntegrityEvent> {
    using Args = Wire<HandleArg<AccountUser>, SinkArg>;
};

// AccountUser::startCheckFileIntegrity
template <> struct Call<120> : Stream<FileIntegrityEvent> {
    using Args = Wire<HandleArg<AccountUser>, SinkArg>;
};

// AccountUser::stopCheckAccountIntegrity
template <> struct Call<125> : Async<void, Errors::none> {
    using Args = Wire<HandleArg<AccountUser>>;
};

// AccountUser::stopCheckFileIntegrity
template <> struct Call<126> : Async<void, Errors::none> {
    using Args = Wire<HandleArg<AccountUser>>;
};

} // namespace tvm::calls
