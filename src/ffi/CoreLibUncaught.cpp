/*
 * Keeps one process-wide handler for failures without a receiver and falls back to a log warning.
 */
#include "ffi/CoreLibUncaught.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcBridge, "tvm.bridge")

CoreLibUncaught::Handler &handlerSlot() {
    // Built on first use, so a handler can be installed even during static initialisation.
    static CoreLibUncaught::Handler handler;
    return handler;
}
} // namespace

void CoreLibUncaught::setHandler(Handler handler) {
    handlerSlot() = std::move(handler);
}

void CoreLibUncaught::report(std::exception_ptr error) {
    if (const Handler &handler = handlerSlot()) {
        try {
            handler(error);
            return;
        } catch (...) {
            // fall through to the log: a failing handler must not escape
        }
    }
    // Reached without a handler or after it threw.
    qCWarning(lcBridge) << "a core library failure was not handled by any caller";
}
