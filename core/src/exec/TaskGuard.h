#pragma once

#include <functional>

namespace tvmcore {

class AppLog;

// The last guard around a task on a core thread: whatever escapes it is
// logged (what it was, never data) and goes no further, so a worker thread
// never dies of it and a strand never stays frozen.
class TaskGuard {
public:
    static void run(AppLog *log, const char *where, const std::function<void()> &task) noexcept;
};

} // namespace tvmcore
