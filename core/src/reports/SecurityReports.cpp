/*
 * Keeps at most one security report per session in a process-wide map. One mutex guards it, and
 * every operation holds that lock to its end, so a report is never copied halfway through an
 * update.
 */
#include "reports/SecurityReports.h"

#include "account/AccountSession.h"

#include <map>
#include <mutex>

namespace tvmcore {
namespace {

// Keyed by the session object: sign-out, which every session passes
// through before it is destroyed, removes its entry.
struct ReportRegistry {
    std::mutex mutex;
    std::map<const AccountSession *, SecurityReport> reports;
};

ReportRegistry &reportRegistry() {
    static ReportRegistry r;
    return r;
}

} // namespace

void SecurityReports::keep(const AccountSession &session, SecurityReport report) {
    ReportRegistry &r = reportRegistry();
    std::lock_guard lock(r.mutex);
    // Tested under the lock: a report finished after sign-out is discarded, not stored under an
    // address that a later session could get.
    if (session.isSignedIn())
        r.reports.insert_or_assign(&session, std::move(report));
}

bool SecurityReports::update(const AccountSession &session,
                             const std::function<void(SecurityReport &)> &change) {
    ReportRegistry &r = reportRegistry();
    std::lock_guard lock(r.mutex);
    const auto found = r.reports.find(&session);
    if (found == r.reports.end())
        return false;
    // The mutex is not recursive, so the callback must not call back into this class, and it must
    // not keep the reference.
    change(found->second);
    return true;
}

std::unique_ptr<SecurityReport> SecurityReports::copy(const AccountSession &session) {
    ReportRegistry &r = reportRegistry();
    std::lock_guard lock(r.mutex);
    const auto found = r.reports.find(&session);
    return found == r.reports.end() ? nullptr : std::make_unique<SecurityReport>(found->second);
}

void SecurityReports::drop(const AccountSession &session) {
    ReportRegistry &r = reportRegistry();
    std::lock_guard lock(r.mutex);
    // Erasing a missing key does nothing, so a session without a report can be dropped too.
    r.reports.erase(&session);
}

} // namespace tvmcore
