#pragma once

#include "controls/ServerStatusResult.h"
#include "ffi/api/types/Origin.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QVBoxLayout;
class ServerCheck;
class User;

// Asks every server of the signed-in account for its status at once, one row
// per server, and reports the answers to its owner once every server has
// answered. The owner passes the answers back to be shown, and "Try again"
// (live only while showing) lets it ask anew.
//
// Each round of asking starts from nothing: only answers of the current round
// count, so a stale answer from an earlier round can neither complete a new
// round nor stand in for a server that has not answered yet.
class ServerAvailabilityCheck : public QWidget {
    Q_OBJECT
public:
    using CompleteHandler = std::function<void(const ServerStatusResult &)>;

    // `user` is the account whose handle asks; by default the one of the
    // nearest user scope. Asking starts when the control is first shown.
    ServerAvailabilityCheck(QList<Origin> servers, CompleteHandler onComplete,
                            std::function<void()> onRetry, User *user = nullptr,
                            QWidget *parent = nullptr);

    // Shows these answers instead of asking; none returns to asking.
    void setResult(std::optional<ServerStatusResult> result);

    bool isAsking() const { return !_result.has_value(); }
    // The answers of the current round so far.
    const ServerStatusResult &collected() const { return _collected; }
    QList<ServerCheck *> rows() const { return _rows; }
    QPushButton *retryButton() const { return _retry; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void startRound();
    void answer(quint64 round, const Origin &server, Result<SyncStatus> result);
    User *askingUser() const;

    QList<Origin> _servers;
    CompleteHandler _onComplete;
    std::function<void()> _onRetry;
    User *_user;
    std::optional<ServerStatusResult> _result;
    ServerStatusResult _collected;
    quint64 _round = 0;
    bool _roundStarted = false;
    QPushButton *_retry;
    QVBoxLayout *_body;
    QList<ServerCheck *> _rows;
};
