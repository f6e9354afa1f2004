#pragma once

#include "ffi/api/types/SysMessage.h"
#include "model/Notifier.h"

#include <QList>
#include <QString>

#include <utility>

// The account's system messages with their keys, in the core library's order.
class SystemMessagesNotifier : public Notifier {
    Q_OBJECT
public:
    using Entry = std::pair<QString, SysMessage>;

    using Notifier::Notifier;

    const QList<Entry> &messages() const { return _messages; }
    // Replaces the list and notifies.
    void setMessages(QList<Entry> messages);
    // Removes every message under the key and notifies.
    void deleteMessage(const QString &key);

private:
    QList<Entry> _messages;
};
