/*
 * Keeps the running transfers in step with their events. An added transfer becomes the top row,
 * and later events are routed by request id to the listeners of the matching row. removeTransfer()
 * hands back a row with its old index, so that the caller can animate it out.
 */
#include "model/user/ProgressMessagesNotifier.h"

#include "ffi/api/types/Union.h"
#include "model/ListKeyRegistry.h"

namespace {

uint64_t requestIdOf(const InflightNotification &event) {
    // Relies on every kind of event having a requestId field.
    return std::visit([](const auto &variant) { return variant.requestId; }, event);
}

} // namespace

ProgressMessagesNotifier::ProgressMessagesNotifier(ListKeyRegistry &lists, QObject *parent)
    : Notifier(parent), _lists(lists) {}

void ProgressMessagesNotifier::onFileTransferEvent(const InflightNotification &event) {
    if (const auto *added = event.as<InflightNotification_TransferAdded>()) {
        // The row is stored first, so index 0 already refers to it when the animated list is told.
        _transfers.prepend(std::make_shared<ProgressMessageState>(
            added->transferId, added->requestId, added->operation, added->name, added->url));
        if (AnimatedListState *list = _lists.state(ListKey::transfersProgressList))
            list->addItem(0);
        notifyListeners();
        return;
    }
    const uint64_t requestId = requestIdOf(event);
    for (const Row &row : _transfers) {
        if (row->requestId() == requestId) {
            // The row's listeners may take it out of the list meanwhile.
            const Row target = row;
            target->deliver(event);
            // Leaves at once, since a listener may have changed _transfers and the loop must not
            // go on over it.
            return;
        }
    }
}

std::optional<std::pair<int, ProgressMessagesNotifier::Row>>
ProgressMessagesNotifier::removeTransfer(uint64_t requestId) {
    for (qsizetype i = 0; i < _transfers.size(); ++i) {
        if (_transfers[i]->requestId() == requestId) {
            // Taken out before notifying, so listeners see the list without it.
            Row row = _transfers.takeAt(i);
            notifyListeners();
            return std::make_pair(int(i), std::move(row));
        }
    }
    return std::nullopt;
}
