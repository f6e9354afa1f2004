/*
 * Joins the account's message and transfer streams to the notifiers that hold their state. Counts
 * go straight to the count notifier, while transfer events pass through onFileTransferEvent(),
 * which drops obsolete rows before it forwards the event to the progress list. The message
 * operations are coroutines that await a core call and then touch the list only if it still
 * exists.
 */
#include "model/user/MessageManager.h"

#include "ffi/api/types/Union.h"
#include "ffi/api/user/AccountUser.h"
#include "model/ListKeyRegistry.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QTimer>

MessageManager::MessageManager(AccountUser &account, ListKeyRegistry &lists)
    : _account(account), _lists(lists), _progress(lists) {}

MessageManager::~MessageManager() = default;

void MessageManager::startListening() {
    CoreStream<SysMessageCount> stream = _account.startSystemMessages();
    // The callback uses this, so the subscription has to end before the manager does.
    _countSubscription =
        stream.listen([this](const SysMessageCount &count) { _count.setCurrent(count); });
}

void MessageManager::startTransfers() {
    CoreStream<InflightNotification> stream = _account.startPollingTransfers();
    _transfersSubscription = stream.listen([this](const InflightNotification &event) {
        // This only schedules the removal, so the row is still listed when the event is handled
        // below and its listeners hear that the transfer is done.
        if (const auto *done = event.as<InflightNotification_TransferDone>())
            transferDone(done->requestId);
        onFileTransferEvent(event);
    });
}

void MessageManager::stopListening() {
    _countSubscription.cancel();
    _transfersSubscription.cancel();
}

void MessageManager::onFileTransferEvent(const InflightNotification &event) {
    if (const auto *added = event.as<InflightNotification_TransferAdded>()) {
        // The ids are collected first because dismissTransfer() changes the list being walked. If
        // transfer 7 has a row for request 1 and request 2 is added for transfer 7, the row of
        // request 1 goes before the new row is put in.
        QList<uint64_t> replaced;
        for (const Row &row : _progress.transfers()) {
            if (row->transferId() == added->transferId)
                replaced.append(row->requestId());
        }
        for (uint64_t requestId : replaced)
            dismissTransfer(requestId);
    } else if (const auto *failed = event.as<InflightNotification_TransferError>()) {
        // Null when the reason is not a cancellation. Other failures, and cancellations for
        // another reason than aborted, keep their row.
        const auto *canceled = failed->reason.as<TransferError_Canceled>();
        // The row goes out of the mounted list too, so that the page's list
        // never holds more rows than the model.
        if ((canceled && canceled->reason() == CancelReason::aborted) ||
            failed->reason.is<TransferError_MovedMissing>())
            dismissTransfer(failed->requestId);
    }
    // Comes last, so that a new row is added only after the ones it replaces have gone.
    _progress.onFileTransferEvent(event);
}

std::optional<std::pair<int, MessageManager::Row>>
MessageManager::removeTransfer(uint64_t requestId) {
    return _progress.removeTransfer(requestId);
}

void MessageManager::dismissTransfer(uint64_t requestId) {
    // The index is the one the row had before its removal, which is the position to remove in the
    // animated list.
    const std::optional<std::pair<int, Row>> removed = _progress.removeTransfer(requestId);
    // A request without a row ends here, for example one already dismissed when its timer fires.
    if (!removed)
        return;
    if (AnimatedListState *list = _lists.state(ListKey::transfersProgressList))
        list->removeItem(removed->first);
}

// The delay is read when the transfer finishes, so a later setTransferDoneDelay() does not move a
// removal that is already pending.
void MessageManager::transferDone(uint64_t requestId) {
    // Bound to the list, so a pending removal goes with the signed-out user.
    QTimer::singleShot(_transferDoneDelay, &_progress,
                       [this, requestId] { dismissTransfer(requestId); });
}

QCoro::Task<void> MessageManager::loadMessages() {
    // The notifier is a member of the manager, so when this pointer turns null the manager is
    // going too and no member may be used.
    const QPointer<SystemMessagesNotifier> alive(&_systemMessages);
    QFuture<std::vector<std::pair<QString, SysMessage>>> reply = _account.loadMessages();
    std::vector<std::pair<QString, SysMessage>> stored = co_await reply;
    if (!alive)
        co_return;
    _systemMessages.setMessages(QList<SystemMessagesNotifier::Entry>(
        std::make_move_iterator(stored.begin()), std::make_move_iterator(stored.end())));
}

QCoro::Task<void> MessageManager::insertMessage(QString key, SysMessage message) {
    const QPointer<SystemMessagesNotifier> alive(&_systemMessages);
    QFuture<void> inserted = _account.insertMessage(key, message);
    co_await inserted;
    if (!alive)
        co_return;
    co_await loadMessages();
}

QCoro::Task<void> MessageManager::deleteMessage(QString key) {
    const QPointer<SystemMessagesNotifier> alive(&_systemMessages);
    QFuture<void> deleted = _account.deleteMessage(key);
    co_await deleted;
    if (alive)
        _systemMessages.deleteMessage(key);
}

QCoro::Task<void> MessageManager::markMessageRead(QString key) {
    const QPointer<SystemMessagesNotifier> alive(&_systemMessages);
    QFuture<void> marked = _account.markMessageRead(key);
    co_await marked;
    if (!alive)
        co_return;
    co_await loadMessages();
}

QCoro::Task<void> MessageManager::clearMessages() {
    const QPointer<SystemMessagesNotifier> alive(&_systemMessages);
    QFuture<void> cleared = _account.clearMessages();
    co_await cleared;
    if (alive)
        _systemMessages.setMessages({});
}
