#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class InstallerDownloader;
class QNetworkAccessManager;
class SoftwareUpdate;
class SoftwareUpdateAccount;
class UpdateCheck;

// The update panel: checks for a newer build (reusing a recent answer) and
// shows the check panel, or the failure of the check. Checks again whenever
// the update state changes.
class SoftwareUpdateFlow : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString buildNumber;    // what the check sends
        QString currentVersion; // shown as the current version
        // Fetches and checks the installer; the panel makes its own when none.
        InstallerDownloader *downloader = nullptr;
        // Opens the release notes of the update (its address and version).
        std::function<void(const QUrl &notes, const QString &version)> openReleaseNotes;
    };

    SoftwareUpdateFlow(SoftwareUpdate &update, std::shared_ptr<SoftwareUpdateAccount> user,
                       Options options, QWidget *parent = nullptr);
    ~SoftwareUpdateFlow() override;

    UpdateCheck *check() const { return _check; }

private:
    void run();
    void setContent(QWidget *content);

    SoftwareUpdate &_update;
    std::shared_ptr<SoftwareUpdateAccount> _user;
    Options _options;
    std::unique_ptr<QNetworkAccessManager> _network;
    std::unique_ptr<InstallerDownloader> _ownDownloader;
    QWidget *_content = nullptr;
    UpdateCheck *_check = nullptr;
    bool _checking = false;
    int _round = 0;
};
