#pragma once

#include "ffi/api/types/UpdateStatus.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class InstallerDownloader;
class QLabel;
class QProgressBar;
class QVBoxLayout;
class SoftwareUpdate;

// The answer of an update check: the current version and, when a newer
// build exists, its version, the release notes link and the download area
// (the download button, the running download with its cancel, or the
// downloaded installer with restart and open).
class UpdateCheck : public QWidget {
    Q_OBJECT
public:
    using OpenReleaseNotes = std::function<void(const QUrl &notes, const QString &version)>;

    UpdateCheck(UpdateStatus status, SoftwareUpdate &update, InstallerDownloader &downloader,
                QString currentVersion, OpenReleaseNotes openReleaseNotes,
                QWidget *parent = nullptr);
    ~UpdateCheck() override;

    bool isDownloading() const { return _downloading; }
    const std::optional<QString> &installer() const { return _installer; }

private:
    void showDownloadArea();
    void startDownload();
    QCoro::Task<void> download();
    void openInstaller();
    void showFailure(std::exception_ptr failure);

    UpdateStatus _status;
    SoftwareUpdate &_update;
    InstallerDownloader &_downloader;
    OpenReleaseNotes _openReleaseNotes;
    bool _downloading = false;
    std::optional<QString> _installer;
    std::unique_ptr<std::stop_source> _cancel;
    QWidget *_area = nullptr;
    QVBoxLayout *_layout;
};
