#pragma once

#include "controls/ServerStatusResult.h"

#include <QWidget>

#include <functional>
#include <optional>

class Alert;
class BannerPresenter;
class ExportBackupArchive;
class FileDialogs;
class QPushButton;
class ServerAvailabilityCheck;
class User;

// The step before an account-wide change: the backup offer, the check that
// every server of the account answers, the flow's own extra view and the
// button that starts the change. The button is live only while the flow's
// own condition holds and either the account has no servers or every server
// answered in the last round of the check.
class ConfirmDangerZoneChange : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString nextLabel;
        std::function<void()> onNext;
        // Shown above the button; the step owns it.
        QWidget *extra = nullptr;
        bool canProceed = true;
        User *user = nullptr;
        // The platform's save dialog when null.
        FileDialogs *fileDialogs = nullptr;
        BannerPresenter *banner = nullptr;
    };

    explicit ConfirmDangerZoneChange(Options options, QWidget *parent = nullptr);

    void setCanProceed(bool canProceed);
    bool hasServers() const { return _hasServers; }
    const std::optional<ServerStatusResult> &serverStatus() const { return _serverStatus; }
    bool serverFailed() const { return _serverFailed; }

    QPushButton *startButton() const { return _start; }
    ServerAvailabilityCheck *serverCheck() const { return _check; }
    ExportBackupArchive *backup() const { return _backup; }

private:
    void serversAnswered(const ServerStatusResult &result);
    void retry();
    void refresh();

    Options _options;
    bool _hasServers = false;
    std::optional<ServerStatusResult> _serverStatus;
    bool _serverFailed = false;
    ExportBackupArchive *_backup;
    ServerAvailabilityCheck *_check = nullptr;
    Alert *_notResponding = nullptr;
    QPushButton *_start;
};
