#pragma once

#include "ffi/api/types/InflightNotification.h"
#include "model/Notifier.h"
#include "model/user/ProgressMessageState.h"

#include <QList>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

class ListKeyRegistry;

// The running file transfers, newest first. A row is shared with the
// transfers page's row, which keeps showing a removed row while it animates
// out.
class ProgressMessagesNotifier : public Notifier {
    Q_OBJECT
public:
    using Row = std::shared_ptr<ProgressMessageState>;

    explicit ProgressMessagesNotifier(ListKeyRegistry &lists, QObject *parent = nullptr);

    const QList<Row> &transfers() const { return _transfers; }

    // A new transfer becomes the top row (animated in when the transfers
    // page's list is mounted) and notifies. Any other event goes to the
    // first row of its request without notifying; events of unknown
    // requests are dropped.
    void onFileTransferEvent(const InflightNotification &event);
    // Takes out the first row of the request and notifies; none when there
    // is no such row. Animating it out is the caller's choice.
    std::optional<std::pair<int, Row>> removeTransfer(uint64_t requestId);

private:
    ListKeyRegistry &_lists;
    QList<Row> _transfers;
};
