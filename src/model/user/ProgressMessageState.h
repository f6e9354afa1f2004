#pragma once

#include "ffi/api/types/InflightNotification.h"
#include "ffi/api/types/TransferOperation.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class AppLocalizations;

// One running file transfer of the transfers page. Rows are found by their
// request id; every later event of the request is passed on to the
// listeners of the row (one that starts listening late does not see the
// earlier events).
class ProgressMessageState {
public:
    using Listener = std::function<void(const InflightNotification &event)>;

    ProgressMessageState(uint64_t transferId, uint64_t requestId, TransferOperation operation,
                         QString name, QString url);

    uint64_t transferId() const { return _transferId; }
    uint64_t requestId() const { return _requestId; }
    const TransferOperation &operation() const { return _operation; }
    const QString &name() const { return _name; }
    const QString &url() const { return _url; }

    // "Upload name to url" and the like, with the file name cut to 8
    // characters when it is longer, and the size appended to uploads and
    // downloads when it is known (above zero).
    QString title(const AppLocalizations &messages,
                  std::optional<uint64_t> bytesTotal = std::nullopt) const;

    // The listener hears every later event until the context object goes.
    void listen(QObject *context, Listener listener);
    // Passes an event of this transfer on.
    void deliver(const InflightNotification &event);

private:
    struct Subscriber {
        QPointer<QObject> context;
        Listener listener;
    };

    uint64_t _transferId;
    uint64_t _requestId;
    TransferOperation _operation;
    QString _name;
    QString _url;
    std::vector<Subscriber> _subscribers;
};
