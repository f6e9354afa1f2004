/*
 * Matches rows to messages by key, so a reload updates rows in place. setMessages() empties the
 * layout, refills it in the new order and discards the rows left over; the constructor takes the
 * same path with no rows yet.
 */
#include "dialogs/messages/SystemMessagesList.h"

#include "controls/HorizontalRule.h"
#include "dialogs/messages/SystemMessage.h"
#include "model/user/User.h"

#include <QHash>
#include <QVBoxLayout>

SystemMessagesList::SystemMessagesList(User &user,
                                       const QList<SystemMessagesNotifier::Entry> &messages,
                                       QWidget *parent)
    : QWidget(parent), _user(&user), _layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("system-messages-list"));
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    setMessages(messages);
}

void SystemMessagesList::setMessages(const QList<SystemMessagesNotifier::Entry> &messages) {
    if (!_user)
        return;
    QHash<QString, SystemMessage *> kept;
    for (SystemMessage *row : std::as_const(_rows))
        kept.insert(row->key(), row);
    for (QWidget *rule : std::as_const(_rules))
        delete rule;
    _rules.clear();
    // This deletes the layout items, not the row widgets, which are reused below.
    while (_layout->count() > 0)
        delete _layout->takeAt(0);

    QList<SystemMessage *> rows;
    for (const SystemMessagesNotifier::Entry &entry : messages) {
        // Taking the row out leaves only vanished ones in the map: from rows A, B to messages B,
        // C, row B is reused, C is created and A remains.
        SystemMessage *row = kept.take(entry.first);
        if (row)
            row->setMessage(entry.second);
        else
            row = new SystemMessage(*_user, entry.first, entry.second, this);
        rows << row;
        _layout->addWidget(row);
        auto *rule = new HorizontalRule(0, std::nullopt, this);
        _rules << rule;
        _layout->addWidget(rule);
    }
    for (SystemMessage *gone : std::as_const(kept))
        gone->deleteLater();
    // Deletion waits for the event loop, so the rows are hidden until then.
    for (SystemMessage *gone : std::as_const(kept))
        gone->hide();
    _rows = rows;
}
