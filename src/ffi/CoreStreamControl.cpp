/*
 * Runs the pause and cancel state of a stream; draining and clearing are left to the derived
 * class.
 */
#include "ffi/CoreStreamControl.h"

#include "ffi/CoreLibPorts.h"
#include "ffi/CoreLibUncaught.h"

#include <QCoreApplication>

CoreStreamControl::~CoreStreamControl() = default;

void CoreStreamControl::cancel() {
    if (_cancelled || _finished)
        return;
    _cancelled = true;
    closePort();
    // A listener running right now still owns its callbacks; drain() clears
    // them once it returns.
    if (!_draining)
        clear();
}

// Messages still arrive and are buffered; only delivery stops.
void CoreStreamControl::pause() {
    _paused = true;
}

void CoreStreamControl::resume() {
    if (!_paused)
        return;
    _paused = false;
    scheduleDrain();
}

void CoreStreamControl::closePort() {
    // Zero means no port was set. Closing twice is harmless, as after an end followed by a cancel.
    if (_port != 0)
        CoreLibPorts::instance().close(_port);
}

void CoreStreamControl::scheduleDrain() {
    // The queued call holds a weak pointer, so a pending drain does not keep a dropped stream
    // alive.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = weak_from_this()] {
            if (const auto self = weak.lock())
                self->drain();
        },
        Qt::QueuedConnection);
}

void CoreStreamControl::reportUncaught(std::exception_ptr error) {
    CoreLibUncaught::report(std::move(error));
}
