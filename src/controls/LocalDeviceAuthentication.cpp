/*
 * Holds content back behind a device authentication step. A gate appears once the security type is
 * known, either given in the options or loaded in the background. A successful check calls the
 * owner's callback, then removes the gate and shows the child. Loading and prompting can overlap,
 * so each coroutine checks after its wait that the view still exists and has not already been
 * unlocked.
 */
#include "controls/LocalDeviceAuthentication.h"

#include "controls/DeviceAuthenticationAction.h"
#include "model/CoreLog.h"
#include "model/Detached.h"
#include "model/device/DeviceAuth.h"

#include <QPointer>
#include <QVBoxLayout>

LocalDeviceAuthentication::LocalDeviceAuthentication(DeviceAuth &device, Options options,
                                                     QWidget *parent)
    : QWidget(parent), _device(device), _options(std::move(options)) {
    setObjectName(QStringLiteral("local-device-authentication"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(32);
    // The child and the actions wait hidden until they have their place.
    if (_options.child) {
        _options.child->setParent(this);
        _options.child->hide();
    }
    for (QWidget *action : std::as_const(_options.actions)) {
        action->setParent(this);
        action->hide();
    }
    if (_options.securityType)
        showGate();
    else
        detached(loadSecurityType(), QStringLiteral("device security type"));
    // The prompt may start while the security type is still loading, so it can finish before any
    // gate exists.
    if (_options.autoStart)
        authenticate();
}

QCoro::Task<void> LocalDeviceAuthentication::loadSecurityType() {
    QPointer<LocalDeviceAuthentication> self(this);
    // Stays in force when the query throws, so the gate is still shown.
    DeviceSecurityType type = DeviceSecurityType::unsupported;
    try {
        type = co_await _device.getDeviceSecurityType();
    } catch (...) {
        CoreLog::warn(QStringLiteral("The device could not tell how it verifies its owner"));
    }
    // The pointer is tested first because the members are gone with the view. If authentication
    // finished during the wait, a gate would now cover nothing and is not made.
    if (!self || self->_authenticated)
        co_return;
    self->_options.securityType = type;
    self->showGate();
}

// Needs the security type to be set, since it is read without a check.
void LocalDeviceAuthentication::showGate() {
    // The gate holds no actions of its own: they stand under it in the column.
    _gate = new DeviceAuthenticationAction(
        *_options.securityType, [this] { authenticate(); }, {}, this);
    _column->addWidget(_gate, 0, Qt::AlignHCenter);
    for (QWidget *action : std::as_const(_options.actions)) {
        _column->addWidget(action, 0, Qt::AlignHCenter);
        action->show();
    }
}

void LocalDeviceAuthentication::showChild() {
    // There is no gate when authentication succeeded before the security type arrived.
    if (_gate) {
        _gate->hide();
        _gate->deleteLater();
        _gate = nullptr;
    }
    if (_options.child) {
        // Index 0 puts the child above actions that are already in the column.
        _column->insertWidget(0, _options.child);
        _options.child->show();
        _options.child->setFocus();
    }
    for (QWidget *action : std::as_const(_options.actions)) {
        // Actions placed with the gate are still in the column; they are added here only when no
        // gate was ever shown.
        if (_column->indexOf(action) < 0)
            _column->addWidget(action, 0, Qt::AlignHCenter);
        action->show();
    }
}

void LocalDeviceAuthentication::authenticate() {
    // Allows one prompt at a time and none after success; a failed check clears the first flag, so
    // the user can try again.
    if (_prompting || _authenticated)
        return;
    detached(runAuthentication(), QStringLiteral("device authentication"));
}

QCoro::Task<void> LocalDeviceAuthentication::runAuthentication() {
    QPointer<LocalDeviceAuthentication> self(this);
    // Set before the wait, so another request made while the prompt is open is turned away.
    _prompting = true;
    const bool verified = co_await _device.authenticate();
    // A result that arrives after the view went is dropped.
    if (!self)
        co_return;
    self->_prompting = false;
    if (!verified)
        co_return;
    if (self->_options.onAuthenticated)
        self->_options.onAuthenticated();
    // The callback may have destroyed this view, so the pointer is checked again before any member
    // is touched.
    if (!self || self->_authenticated)
        co_return;
    self->_authenticated = true;
    self->showChild();
}
