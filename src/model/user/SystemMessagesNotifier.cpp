/*
 * Holds the messages; both edits notify even when they leave the list as it was.
 */
#include "model/user/SystemMessagesNotifier.h"

void SystemMessagesNotifier::setMessages(QList<Entry> messages) {
    _messages = std::move(messages);
    notifyListeners();
}

void SystemMessagesNotifier::deleteMessage(const QString &key) {
    _messages.removeIf([&key](const Entry &entry) { return entry.first == key; });
    notifyListeners();
}
