/*
 * Keeps one row per request in the notifier's list and derives what the delegate draws from each
 * row's status. sync compares that list with the rows, and events reach onEvent through each row's
 * listener, which updates the status and emits dataChanged. _rows owns the rows in display order,
 * including those animating out, while _live maps request ids to rows that are not leaving. Rows
 * are held by unique_ptr, so the raw pointers in _live and in the animation handlers survive
 * shifts in the vector.
 */
#include "controls/TransfersModel.h"

#include "controls/SysMessageIcon.h"
#include "ffi/api/types/Union.h"
#include "l10n/AppLocalizations.h"

#include <QColor>
#include <QSet>
#include <QVariantAnimation>

namespace {
constexpr char32_t downloadGlyph = 0xF001;
constexpr char32_t uploadGlyph = 0xF09B;
constexpr char32_t pendingGlyph = 0xEF64;
const QColor blue = QColor::fromRgba(0xFF3970E9);

// Cancellation by the user has its own text, apart from other cancellations; a reason not matched
// here gets the general failure text.
QString failureText(const AppLocalizations &texts, const TransferError &reason) {
    if (reason.is<TransferError_RetryExhausted>())
        return texts.transferFailedRetryExhausted();
    if (reason.is<TransferError_FileMissing>())
        return texts.transferFailedFileMissing();
    if (const auto *canceled = reason.as<TransferError_Canceled>())
        return canceled->reason() == CancelReason::userCanceled ? texts.transferFailedUserCanceled()
                                                                : texts.transferFailedCanceled();
    return texts.transferFailed();
}
} // namespace

struct TransfersModel::Row {
    std::shared_ptr<ProgressMessageState> state;
    TransferState status = TransferPending{};
    // Set once and never cleared: a request that returns to the list gets a new row.
    bool leaving = false;
    double height = 1.0;
    // The context of the subscription to the request's events: dropping it
    // ends the subscription.
    std::unique_ptr<QObject> listener;
    // Null unless the row is animating. The model is its QObject parent.
    QVariantAnimation *animation = nullptr;
};

TransfersModel::TransfersModel(ProgressMessagesNotifier &transfers, Texts texts, QObject *parent)
    : QAbstractListModel(parent), _transfers(transfers), _texts(std::move(texts)) {
    // Requests already in the list appear at full height, without animation.
    sync(false);
}

TransfersModel::~TransfersModel() = default;

int TransfersModel::rowCount(const QModelIndex &parent) const {
    // The list is flat, so an item has no children.
    return parent.isValid() ? 0 : int(_rows.size());
}

// Handles departures before arrivals, and calling it again with an unchanged list does nothing. A
// request that returns while its old row is still leaving is missing from _live, so it gets a
// second row, and for a while two rows share one id.
void TransfersModel::sync(bool animate) {
    const QList<ProgressMessagesNotifier::Row> &wanted = _transfers.transfers();
    QSet<uint64_t> present;
    for (const auto &state : wanted)
        present.insert(state->requestId());

    // Rows whose request left the list go out.
    std::vector<Row *> gone;
    // Collected first, because the loop below may erase from _rows, which would break this
    // iteration.
    for (const auto &row : _rows)
        if (!row->leaving && !present.contains(row->state->requestId()))
            gone.push_back(row.get());
    for (Row *row : gone) {
        row->leaving = true;
        // Ends the subscription, so the row keeps its last status while it shrinks.
        row->listener.reset();
        _live.remove(row->state->requestId());
        // Looked up for each row in turn, since earlier removals shift the positions.
        const int at = indexOf(row);
        if (animate) {
            emit dataChanged(index(at), index(at));
            this->animate(row, false);
        } else {
            beginRemoveRows({}, at, at);
            _rows.erase(_rows.begin() + at);
            endRemoveRows();
        }
    }

    // New requests come in above the row of the request after them.
    for (int i = int(wanted.size()) - 1; i >= 0; --i) {
        // Going from last to first means that the requests after this one already have their rows.
        // With A and B both new, B is inserted first and A then finds it and goes above.
        const auto &state = wanted[i];
        if (_live.contains(state->requestId()))
            continue;
        int at = int(_rows.size());
        // Skips followers without a live row; if none has one, the position stays at the end.
        for (int next = i + 1; next < wanted.size(); ++next) {
            if (Row *after = _live.value(wanted[next]->requestId())) {
                at = indexOf(after);
                break;
            }
        }
        // The first request goes to the top when no live row follows it. If B is leaving just as A
        // arrives, A appears above B and not below it.
        if (i == 0 && wanted.size() > 0 && at == int(_rows.size()) && !_rows.empty())
            at = 0;
        auto row = std::make_unique<Row>();
        row->state = state;
        row->listener = std::make_unique<QObject>();
        // The callback captures the id and not the row, so an event for a row no longer in _live
        // finds nothing.
        const uint64_t requestId = state->requestId();
        state->listen(row->listener.get(), [this, requestId](const InflightNotification &event) {
            onEvent(requestId, event);
        });
        Row *raw = row.get();
        beginInsertRows({}, at, at);
        _rows.insert(_rows.begin() + at, std::move(row));
        _live.insert(requestId, raw);
        endInsertRows();
        if (animate) {
            // Must come before animate, which starts from the current height.
            raw->height = 0;
            this->animate(raw, true);
        }
    }
}

// Starts from the height the row has now, so a row removed while still growing turns around
// without a jump, say from 0.4 down to 0.
void TransfersModel::animate(Row *row, bool in) {
    // Deleting the former animation also drops its connections, so its finished handler cannot run
    // against the new direction.
    delete row->animation;
    row->animation = new QVariantAnimation(this);
    row->animation->setDuration(int(_duration.count()));
    row->animation->setStartValue(row->height);
    row->animation->setEndValue(in ? 1.0 : 0.0);
    connect(row->animation, &QVariantAnimation::valueChanged, this,
            [this, row](const QVariant &value) {
                row->height = value.toDouble();
                // The position is looked up on each step, as other rows may have come or gone
                // since the last one.
                const QModelIndex at = index(indexOf(row));
                emit rowHeightChanged(at);
            });
    connect(row->animation, &QVariantAnimation::finished, this, [this, row, in] {
        // Deleted later because this handler runs inside the animation's own signal.
        row->animation->deleteLater();
        row->animation = nullptr;
        row->height = in ? 1.0 : 0.0;
        const int at = indexOf(row);
        if (at < 0)
            return;
        if (in) {
            emit rowHeightChanged(index(at));
            return;
        }
        // The erase destroys the row, so nothing may use the pointer afterwards. _live is left
        // alone: this row's entry went when it began to leave, and the id may belong to a newer
        // row by now.
        beginRemoveRows({}, at, at);
        _rows.erase(_rows.begin() + at);
        endRemoveRows();
    });
    row->animation->start();
}

// Called from inside the subscription's callback. That is why the listener of a finished row is
// released and deleted later: destroying it here would remove the callback's context while it is
// still running. The release also nulls the pointer that the first check tests.
void TransfersModel::onEvent(uint64_t requestId, const InflightNotification &event) {
    Row *row = _live.value(requestId);
    // A finished row has let go of its subscription; later events are not its.
    if (!row || !row->listener || !applyTransferEvent(row->status, event))
        return;
    // A finished row takes no further events.
    if (std::holds_alternative<TransferDone>(row->status))
        row->listener.release()->deleteLater();
    const QModelIndex at = index(indexOf(row));
    emit dataChanged(at, at);
}

// Compares addresses and not request ids, since a leaving row and its successor can share an id.
// Returns -1 for a row no longer held.
int TransfersModel::indexOf(const Row *row) const {
    for (size_t i = 0; i < _rows.size(); ++i)
        if (_rows[i].get() == row)
            return int(i);
    return -1;
}

// Null when out of range. The pointer leads into the row and dies with it, so it must not be kept
// across a sync or an animation.
const TransferState *TransfersModel::status(int row) const {
    return row >= 0 && row < int(_rows.size()) ? &_rows[row]->status : nullptr;
}

uint64_t TransfersModel::requestId(int row) const {
    return row >= 0 && row < int(_rows.size()) ? _rows[row]->state->requestId() : 0;
}

bool TransfersModel::isLeaving(int row) const {
    return row >= 0 && row < int(_rows.size()) && _rows[row]->leaving;
}

// Leaving rows count too, so a retry bar keeps moving until its row is gone.
bool TransfersModel::hasBusyRows() const {
    for (const auto &row : _rows)
        if (std::holds_alternative<TransferRetry>(row->status))
            return true;
    return false;
}

// The row numbers hold only until rows are next inserted or removed.
QList<int> TransfersModel::busyRows() const {
    QList<int> busy;
    for (size_t i = 0; i < _rows.size(); ++i)
        if (std::holds_alternative<TransferRetry>(_rows[i]->status))
            busy << int(i);
    return busy;
}

QVariant TransfersModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= int(_rows.size()))
        return {};
    const Row &row = *_rows[index.row()];
    // Asked for on each call and not stored, so the texts are those the callback supplies at that
    // moment.
    const AppLocalizations &texts = _texts();
    const TransferOperation &operation = row.state->operation();
    const bool transfer =
        operation.is<TransferOperation_Upload>() || operation.is<TransferOperation_Download>();
    const auto *progress = std::get_if<TransferInProgress>(&row.status);
    const auto *retry = std::get_if<TransferRetry>(&row.status);
    const auto *failure = std::get_if<TransferFailure>(&row.status);
    const bool pending = std::holds_alternative<TransferPending>(row.status);
    const bool done = std::holds_alternative<TransferDone>(row.status);

    switch (role) {
    case RequestIdRole:
        return QVariant::fromValue<qulonglong>(row.state->requestId());
    case Qt::DisplayRole:
    case TitleRole:
        // The total size is known only from a progress event, so the title gets it only in that
        // status.
        return progress ? row.state->title(texts, progress->bytesTotal) : row.state->title(texts);
    case TrailingTextRole:
        if (progress)
            return QString::number(transferPercentOf(*progress)) + QLatin1Char('%');
        if (retry)
            return texts.transferRetry(retry->retry, retry->maximum);
        return {};
    case SubtitleRole:
        // Progress and retry return nothing here; they are the two statuses that give ProgressRole
        // a value, so the delegate draws either text or a bar.
        if (pending)
            return texts.transferPending();
        if (done)
            return texts.transferCompleted();
        if (failure)
            return failureText(texts, failure->reason);
        return {};
    case ProgressRole:
        if (progress)
            return progress->value;
        if (retry)
            return -1.0;
        return {};
    case IconRole:
    case IconColorRole: {
        // The fallback for a pending row, and for progress of an operation that is neither upload
        // nor download.
        char32_t glyph = SysMessageIcon::glyphFor(SysMessageLevel::progress);
        QColor color = SysMessageIcon::colorFor(SysMessageLevel::progress);
        if (progress && operation.is<TransferOperation_Download>()) {
            glyph = downloadGlyph;
            color = blue;
        } else if (progress && operation.is<TransferOperation_Upload>()) {
            glyph = uploadGlyph;
            color = blue;
        } else if (retry) {
            glyph = pendingGlyph;
            color = blue;
        } else if (failure) {
            glyph = SysMessageIcon::glyphFor(SysMessageLevel::error);
            color = SysMessageIcon::colorFor(SysMessageLevel::error);
        } else if (done) {
            glyph = SysMessageIcon::glyphFor(SysMessageLevel::done);
            color = SysMessageIcon::colorFor(SysMessageLevel::done);
        }
        if (role == IconRole)
            return uint(glyph);
        return color;
    }
    case ButtonTooltipRole:
        // An empty result removes the button. Only progress of an operation that is neither upload
        // nor download ends up without one.
        if (pending || retry)
            return texts.cancel();
        if (progress && operation.is<TransferOperation_Download>())
            return texts.cancelDownload();
        if (progress && operation.is<TransferOperation_Upload>())
            return texts.cancelUpload();
        if (progress && !transfer)
            return {};
        if (failure || done)
            return texts.remove();
        return {};
    case HeightFactorRole:
        return row.height;
    case LeavingRole:
        return row.leaving;
    default:
        return {};
    }
}
