/*
 * Runs a task and turns whatever it throws into one error entry in the log, or into nothing when
 * there is no log.
 */
#include "exec/TaskGuard.h"

#include "app/AppLog.h"

#include <exception>

namespace tvmcore {

void TaskGuard::run(AppLog *log, const char *where, const std::function<void()> &task) noexcept {
    QString reason;
    try {
        task();
        return;
    } catch (const std::exception &e) {
        reason = QString::fromUtf8(e.what());
    } catch (...) {
        reason = QStringLiteral("unknown exception");
    }
    if (!log)
        return;
    // The function is noexcept, so an exception from the logging itself would end the process.
    try {
        log->write(LogLevel::Error, QStringLiteral("core::exec"),
                   QStringLiteral("a task failed with nobody to answer"),
                   {{QStringLiteral("where"), QString::fromLatin1(where)},
                    {QStringLiteral("reason"), reason}});
    } catch (...) {
    }
}

} // namespace tvmcore
