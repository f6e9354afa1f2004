#pragma once

#include "controls/TransferState.h"
#include "model/user/ProgressMessagesNotifier.h"

#include <QAbstractListModel>
#include <QHash>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class AppLocalizations;
class QVariantAnimation;

// The rows of the transfers page: one per request of the user's transfer
// list, each following its request's events. Rows come and go with a
// height animation; a leaving row takes no more events and keeps its last
// status until it is gone.
class TransfersModel : public QAbstractListModel {
    Q_OBJECT
public:
    using Texts = std::function<const AppLocalizations &()>;

    enum Role {
        RequestIdRole = Qt::UserRole + 1,
        TitleRole,
        TrailingTextRole, // the percentage or the retry count
        SubtitleRole,     // the status text, when the row shows no bar
        ProgressRole,     // 0..1 for a bar, -1 for a busy bar, none without one
        IconRole,         // the glyph's code point
        IconColorRole,
        ButtonTooltipRole, // none when the row has no button
        HeightFactorRole,  // 0..1 while animating in or out
        LeavingRole,
    };

    static constexpr std::chrono::milliseconds defaultAnimation{300};

    TransfersModel(ProgressMessagesNotifier &transfers, Texts texts, QObject *parent = nullptr);
    ~TransfersModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Brings the rows in step with the user's list: new requests animate in
    // at their place, requests that left it animate out.
    void sync(bool animate = true);

    const TransferState *status(int row) const;
    uint64_t requestId(int row) const;
    bool isLeaving(int row) const;
    bool hasBusyRows() const;
    // The rows' busy bars, for the page's repaint timer.
    QList<int> busyRows() const;

    void setAnimationDuration(std::chrono::milliseconds duration) { _duration = duration; }

signals:
    // A row's height changes while it animates.
    void rowHeightChanged(const QModelIndex &index);

private:
    struct Row;

    void onEvent(uint64_t requestId, const InflightNotification &event);
    int indexOf(const Row *row) const;
    void animate(Row *row, bool in);

    ProgressMessagesNotifier &_transfers;
    Texts _texts;
    std::vector<std::unique_ptr<Row>> _rows;
    QHash<uint64_t, Row *> _live;
    std::chrono::milliseconds _duration = defaultAnimation;
};
