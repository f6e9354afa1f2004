#pragma once

#include "audit/AuditEvent.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tvmcore {

class AccountDatabase;
class AccountKeyring;
class AccountSession;

// The account's audit trail: one JSON object per record with "time" (ISO-8601
// in UTC), "type" and, when the record concerns one, "data" naming a folder
// ({"vault": id}) or a secret ({"secret": [folder id, secret id]}). Each
// record is sealed with the account key, bound to its row.
class AuditLog {
public:
    // Inside the caller's transaction when it has one, so that the record
    // and the change are kept together. Throws AccountError.
    static void record(AccountDatabase &db, const AccountKeyring &keys, const AuditEvent &event);
    // For a change that is already done: a record that cannot be written
    // must not turn its success into a failure. False when it was not.
    static bool note(const AccountSession &session, const AuditEvent &event) noexcept;

    // The newest `limit` records (all when absent), newest first when asked,
    // else oldest first. Throws AccountError.
    static std::vector<QString> read(const AccountDatabase &db, const AccountKeyring &keys,
                                     std::optional<uint16_t> limit, bool newestFirst);
};

} // namespace tvmcore
