/*
 * Creates, updates or removes the list widget as the account's messages change, with the same
 * refresh() run once at the start for the messages already there.
 */
#include "dialogs/messages/SystemMessages.h"

#include "dialogs/messages/SystemMessagesList.h"
#include "model/user/User.h"

#include <QVBoxLayout>

SystemMessages::SystemMessages(User &user, QWidget *parent) : QWidget(parent), _user(&user) {
    setObjectName(QStringLiteral("system-messages"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    connect(&user.messages().systemMessages(), &SystemMessagesNotifier::changed, this,
            &SystemMessages::refresh);
    refresh();
}

void SystemMessages::refresh() {
    if (!_user)
        return;
    const auto &messages = _user->messages().systemMessages().messages();
    if (messages.isEmpty()) {
        delete _list;
        // The null pointer is what makes the next non-empty refresh build a new list.
        _list = nullptr;
        return;
    }
    if (_list) {
        _list->setMessages(messages);
        return;
    }
    _list = new SystemMessagesList(*_user, messages, this);
    layout()->addWidget(_list);
}
