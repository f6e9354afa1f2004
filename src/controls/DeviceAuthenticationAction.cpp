/*
 * Stacks the unlock button and the given views in one centred column, handing the action on to the
 * button.
 */
#include "controls/DeviceAuthenticationAction.h"

#include "controls/DeviceAuthButton.h"

#include <QVBoxLayout>

DeviceAuthenticationAction::DeviceAuthenticationAction(DeviceSecurityType type,
                                                       std::function<void()> onAuthenticate,
                                                       QList<QWidget *> actions, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("device-authentication-action"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(32);
    _button = new DeviceAuthButton(type, std::move(onAuthenticate), this);
    column->addWidget(_button, 0, Qt::AlignHCenter);
    // Adding a view to the layout makes it a child of this widget, which then deletes it. The
    // views keep their list order.
    for (QWidget *action : actions)
        column->addWidget(action, 0, Qt::AlignHCenter);
}
