#pragma once

#include "ffi/Subscription.h"
#include "ffi/api/types/InflightNotification.h"
#include "ffi/api/types/SysMessage.h"
#include "model/user/MessagesCountNotifier.h"
#include "model/user/ProgressMessagesNotifier.h"
#include "model/user/SystemMessagesNotifier.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>

class AccountUser;
class ListKeyRegistry;

// The signed-in account's messages hub: the message counts that the core
// library streams, the system messages with their keys, and the running file
// transfers that it streams. Both streams run from sign-in to sign-out.
class MessageManager {
public:
    using Row = ProgressMessagesNotifier::Row;

    // The account must outlive the manager (the user model holds both).
    MessageManager(AccountUser &account, ListKeyRegistry &lists);
    ~MessageManager();
    MessageManager(const MessageManager &) = delete;
    MessageManager &operator=(const MessageManager &) = delete;

    MessagesCountNotifier &count() { return _count; }
    SystemMessagesNotifier &systemMessages() { return _systemMessages; }
    ProgressMessagesNotifier &progress() { return _progress; }

    // Follows the count stream: each count replaces the current one. An
    // error on the stream is an uncaught error of the application.
    void startListening();
    // Follows the transfer stream: a finished transfer's row goes 5 seconds
    // later, and every event is handled by onFileTransferEvent. An error on
    // the stream is an uncaught error of the application.
    void startTransfers();
    // Stops following both streams (at sign-out).
    void stopListening();

    // Drops the rows that a new run of a transfer replaces and the rows of
    // runs that ended as aborted or whose moved file is gone, then hands the
    // event to the transfer list.
    void onFileTransferEvent(const InflightNotification &event);
    // Takes the request's row out of the list; none when it has no row.
    std::optional<std::pair<int, Row>> removeTransfer(uint64_t requestId);
    // Takes the request's row out and animates it out of the transfers
    // page's list when that list is mounted.
    void dismissTransfer(uint64_t requestId);
    // Dismisses the request's row once the finished-transfer delay has passed.
    void transferDone(uint64_t requestId);
    // Tests shorten the 5 seconds.
    void setTransferDoneDelay(std::chrono::milliseconds delay) { _transferDoneDelay = delay; }

    // The message operations: each makes its core call, then brings the list
    // in step (inserting and marking read reload it, deleting drops the key,
    // clearing empties it). A failed call leaves the list as it was. The
    // counts follow the count stream alone.
    QCoro::Task<void> loadMessages();
    QCoro::Task<void> insertMessage(QString key, SysMessage message);
    QCoro::Task<void> deleteMessage(QString key);
    QCoro::Task<void> markMessageRead(QString key);
    QCoro::Task<void> clearMessages();

private:
    AccountUser &_account;
    ListKeyRegistry &_lists;
    MessagesCountNotifier _count;
    SystemMessagesNotifier _systemMessages;
    ProgressMessagesNotifier _progress;
    std::chrono::milliseconds _transferDoneDelay{std::chrono::seconds(5)};
    // Declared last so that they are cancelled before anything they feed goes.
    Subscription _countSubscription;
    Subscription _transfersSubscription;
};
