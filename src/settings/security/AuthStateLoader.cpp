/*
 * Starts one asynchronous read from the constructor and fills an initially empty layout with its
 * outcome. A successful read is stored and passed to the builder, whose widget is shown; a failure
 * becomes an error widget instead. Either way loaded() follows, unless the read is cancelled or
 * the widget is gone by then.
 */
#include "settings/security/AuthStateLoader.h"

#include "controls/AsyncSnapshotError.h"
#include "model/Detached.h"
#include "model/device/DeviceAuth.h"
#include "model/preferences/AuthenticationPreference.h"

#include <QVBoxLayout>

AuthStateLoader::AuthStateLoader(QString address, AuthenticationPreference &preference,
                                 DeviceAuth &device, Builder builder, QWidget *parent)
    : QWidget(parent), _address(std::move(address)), _preference(&preference), _device(&device),
      _builder(std::move(builder)), _layout(new QVBoxLayout(this)) {
    _layout->setContentsMargins(0, 0, 0, 0);
    detached(this, load(QPointer<AuthStateLoader>(this)), QStringLiteral("authentication state"));
}

QCoro::Task<void> AuthStateLoader::load(QPointer<AuthStateLoader> self) {
    std::exception_ptr failure;
    std::optional<AuthenticationState> state;
    try {
        if (!self->_preference || !self->_device)
            throw TaskCancelled();
        AuthenticationState read =
            co_await AuthenticationState::load(self->_address, *self->_preference, *self->_device);
        state = read;
    } catch (const TaskCancelled &) {
        // Cancellation is not a failure to show: it passes on, with no content and no loaded().
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    // The widget may have been destroyed while the read was out, so nothing of it is touched
    // before this check.
    if (!self)
        co_return;
    if (failure) {
        self->showContent(new AsyncSnapshotError(failure));
    } else {
        // Set before the builder runs and before loaded(), so that state() already answers in
        // both.
        self->_state = state;
        self->showContent(self->_builder(*state));
    }
    emit self->loaded();
}

void AuthStateLoader::showContent(QWidget *content) {
    _layout->addWidget(content);
}
