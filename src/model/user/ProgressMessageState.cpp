/*
 * Builds the localized title of a transfer row and passes the transfer's events to the listeners
 * of that row. Each listener is tied to a context object through a QPointer, and deliver() skips
 * it once that object is gone.
 */
#include "model/user/ProgressMessageState.h"

#include "ffi/api/types/Union.h"
#include "helpers/FormatBytes.h"
#include "l10n/AppLocalizations.h"
#include "model/StringExtension.h"
#include "model/TextHelpers.h"

ProgressMessageState::ProgressMessageState(uint64_t transferId, uint64_t requestId,
                                           TransferOperation operation, QString name, QString url)
    : _transferId(transferId), _requestId(requestId), _operation(std::move(operation)),
      _name(std::move(name)), _url(std::move(url)) {}

QString ProgressMessageState::title(const AppLocalizations &messages,
                                    std::optional<uint64_t> bytesTotal) const {
    const QString name = StringExtension::shortName(_name);
    // An absent size and a size of 0 both count as unknown and select the wording without bytes.
    // Moves and deletions ignore the size.
    const std::optional<QString> size = bytesTotal && *bytesTotal > 0
                                            ? std::optional<QString>(formatBytes(*bytesTotal))
                                            : std::nullopt;
    // std::visit needs a case for every alternative, so a new kind of operation does not compile
    // until it has a title here.
    return std::visit(
        tvm::Overloaded{
            [&](const TransferOperation_Upload &) {
                return size ? messages.uploadFileUrlBytes(name, _url, *size)
                            : messages.uploadFileUrl(name, _url);
            },
            [&](const TransferOperation_Download &) {
                return size ? messages.downloadFileUrlBytes(name, _url, *size)
                            : messages.downloadFileUrl(name, _url);
            },
            [&](const TransferOperation_Move &move) {
                // A destination of fewer than 8 characters is shown whole.
                return messages.moveFileUrl(name, leftUnits(move.destination(), 8), _url);
            },
            [&](const TransferOperation_Delete &) { return messages.deleteFileUrl(name, _url); },
        },
        _operation);
}

// A listener given a null context is dropped at the next delivery without being called.
void ProgressMessageState::listen(QObject *context, Listener listener) {
    _subscribers.push_back({QPointer<QObject>(context), std::move(listener)});
}

void ProgressMessageState::deliver(const InflightNotification &event) {
    // Listeners are dropped here, not when their context dies, so what they captured may live on
    // until the row's next event.
    std::erase_if(_subscribers, [](const Subscriber &subscriber) { return !subscriber.context; });
    // A listener may add listeners; those hear the next event.
    const std::vector<Subscriber> current = _subscribers;
    for (const Subscriber &subscriber : current) {
        // Checked again because a listener called earlier in this loop may have deleted this
        // context.
        if (subscriber.context)
            subscriber.listener(event);
    }
}
