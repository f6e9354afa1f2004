#pragma once

#include "reports/SecurityReport.h"

#include <functional>
#include <memory>

namespace tvmcore {

class AccountSession;

// The security report each signed-in session keeps between building it and
// disposing of it, for re-checking rows and saving. Dropped at sign-out.
class SecurityReports {
public:
    // Replaces the session's report; nothing when it has signed out.
    static void keep(const AccountSession &session, SecurityReport report);
    // Runs `change` on the kept report under the registry's lock; false when
    // there is none.
    static bool update(const AccountSession &session,
                       const std::function<void(SecurityReport &)> &change);
    // A copy of the kept report; null when there is none.
    static std::unique_ptr<SecurityReport> copy(const AccountSession &session);
    static void drop(const AccountSession &session);
};

} // namespace tvmcore
