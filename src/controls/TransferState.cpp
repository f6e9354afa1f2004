/*
 * Turns request events into the status a row shows. Each recognized event replaces the whole
 * TransferState, so nothing of the former status carries over, and the result tells the caller
 * whether to repaint.
 */
#include "controls/TransferState.h"

#include <algorithm>
#include <cmath>

bool applyTransferEvent(TransferState &state, const InflightNotification &event) {
    if (const auto *update = event.as<InflightNotification_TransferUpdate>()) {
        if (update->bytesTotal == 0)
            return false;
        // Capping the transferred bytes at the total keeps the fraction within 0..1.
        const double value = double(std::min(update->bytesTransferred, update->bytesTotal)) /
                             double(update->bytesTotal);
        state = TransferInProgress{update->bytesTotal, value};
        return true;
    }
    if (const auto *retry = event.as<InflightNotification_TransferRetry>()) {
        state = TransferRetry{int(retry->retry), int(retry->maximum)};
        return true;
    }
    if (const auto *error = event.as<InflightNotification_TransferError>()) {
        state = TransferFailure{error->reason};
        return true;
    }
    if (event.is<InflightNotification_TransferDone>()) {
        state = TransferDone{};
        return true;
    }
    return false;
}

int transferPercentOf(const TransferInProgress &progress) {
    // Whole percent by integers where the total allows, so 2 of 3 is 66.
    const double percent = std::floor(progress.value * 100.0 + 1e-9);
    return std::clamp(int(percent), 0, 100);
}
