#pragma once

#include "ffi/api/types/FileTransfersSet.h"
#include "ffi/api/types/Origin.h"
#include "ffi/api/types/StatusReport.h"
#include "ffi/api/types/SyncStatus.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QHBoxLayout;
class QPushButton;
class QTimer;
class QVBoxLayout;
class RevealIcon;
class SlideReveal;
class User;

// How one server stands beside this device: a header with the server's link,
// the in-sync mark when in step and the last sync with it went through, and
// "Sync now" (busy while it runs, its
// outcome told by a toast); under it what the last sync with the server
// found (or that the server holds nothing of the account yet); over the
// commit-by-commit comparison, which opens only for a server out of sync and
// says why parts stay out of step after a sync that went through. The flags
// are set from the data given, again when a newer status arrives; otherwise
// only a tap on the header (or Space or Enter on it) changes what shows.
class ServerStatusView : public QWidget {
    Q_OBJECT
public:
    // The header's link text: the server's address (the server page) or its
    // name (the account report). Either opens the server in the browser when
    // it is a web address; a folder's is shown as text.
    enum class Link { address, name };

    // `unpaired`: this device holds the account from a backup archive and
    // no device of the account has paired it, so nothing it syncs reaches
    // the others: never shown in sync, and said so over the details.
    ServerStatusView(User &user, Link link, Origin server, SyncStatus local, SyncStatus remote,
                     FileTransfersSet transfers, bool unpaired, QWidget *parent = nullptr);

    // Equal roots, every part at the same commit, and nothing waiting to
    // move either way.
    static bool isSynced(const SyncStatus &local, const SyncStatus &remote,
                         const FileTransfersSet &transfers);

    bool synced() const { return _synced; }
    bool expanded() const { return _expanded; }
    SlideReveal *reveal() const { return _reveal; }
    const Origin &server() const { return _server; }
    void toggle();
    // A newer status of the same server, shown in place: the header and its
    // controls stay, the lines and details under it are made anew.
    void setStatus(const SyncStatus &local, const SyncStatus &remote,
                   const FileTransfersSet &transfers, bool unpaired);

private:
    static QCoro::Task<void> syncNow(QPointer<ServerStatusView> self);
    // In step, and no error left by the last sync with the server.
    bool shownSynced(const SyncStatus &local, const SyncStatus &remote,
                     const FileTransfersSet &transfers, bool unpaired) const;
    void fill(const SyncStatus &local, const SyncStatus &remote, const FileTransfersSet &transfers);

    QPointer<User> _user;
    Origin _server;
    bool _unpaired;
    bool _synced;
    bool _expanded;
    QWidget *_header;
    QHBoxLayout *_headerRow;
    QWidget *_check = nullptr;
    QWidget *_body;
    RevealIcon *_revealIcon;
    QPushButton *_syncButton = nullptr;
    QWidget *_syncing = nullptr;
    // A sync asked for here runs: "Sync now" stays enabled, so that it
    // keeps the focus, but starts no second one.
    bool _syncRunning = false;
    SlideReveal *_reveal;
};

// The status of the account's servers as the core library reports it: one
// view per server, asked for when built and again whenever a sync of the
// user's ends. While the report is out a
// spinner, on a failure "Failed to load account status", and on a device
// that another device revoked that state in its own words. A server the
// report leaves out (the core library could not read it) shows that
// failure with the reason the server gives. After a failure "Try again"
// shows under it, and while the loader is shown the report is asked for
// again by itself, less and less often, until it is read.
class StatusLoader : public QWidget {
    Q_OBJECT
public:
    StatusLoader(User &user, std::optional<std::vector<Origin>> servers,
                 ServerStatusView::Link link, QWidget *parent = nullptr);

signals:
    // The report (or its failure) shows.
    void loaded();

private:
    // A server asked for that the report leaves out, with the reason the
    // core library gives for it (empty when it could read it after all).
    struct UnreadServer {
        Origin origin;
        QString reason;
    };

    QCoro::Task<void> load();
    // Loads now, or once the load that runs has ended.
    void reload();
    void showReport(const StatusReport &report, const std::vector<UnreadServer> &unread);
    void setContent(QWidget *content);
    // After a load: "Try again" and the next retry after a failure; after
    // a report read, neither.
    void afterLoad(bool failed);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPointer<User> _user;
    std::optional<std::vector<Origin>> _servers;
    ServerStatusView::Link _link;
    QVBoxLayout *_column;
    QWidget *_content = nullptr;
    QWidget *_retryRow;
    QPushButton *_tryAgain;
    QTimer *_retry;
    int _retryDelayMs;
    bool _loading = false;
    bool _again = false;
};

// The status of one server (the server page), linked by its address.
class ServerStatusLoader : public StatusLoader {
    Q_OBJECT
public:
    ServerStatusLoader(User &user, const Origin &server, QWidget *parent = nullptr);
};

// The status of every server of the account, each linked by its name.
class AccountStatusLoader : public StatusLoader {
    Q_OBJECT
public:
    explicit AccountStatusLoader(User &user, QWidget *parent = nullptr);
};
