/*
 * Lays out a child widget in one of two ways, chosen once in the constructor. When guarded, the
 * child and the actions are handed to a LocalDeviceAuthentication, which is then the column's sole
 * entry; otherwise they go straight into the column.
 */
#include "onboarding/GuardDeviceAuthentication.h"

#include "controls/LocalDeviceAuthentication.h"

#include <QVBoxLayout>

GuardDeviceAuthentication::GuardDeviceAuthentication(DeviceAuth &device, Options options,
                                                     QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("guard-device-authentication"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(32);
    if (options.guarded) {
        column->addWidget(new LocalDeviceAuthentication(device,
                                                        {.child = options.child,
                                                         .securityType = options.securityType,
                                                         .autoStart = options.autoStart,
                                                         .onAuthenticated = {},
                                                         .actions = options.actions},
                                                        this));
        // The child and actions already went to the authentication widget; adding them below as
        // well would move them out of it.
        return;
    }
    // A null child is skipped, which leaves the actions alone in the column.
    if (options.child)
        column->addWidget(options.child);
    for (QWidget *action : std::as_const(options.actions))
        column->addWidget(action, 0, Qt::AlignHCenter);
}
