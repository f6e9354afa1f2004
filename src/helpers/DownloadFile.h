#pragma once

#include "helpers/FileDownload.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <stop_token>

class QNetworkAccessManager;

struct DownloadOptions {
    // Asking this token to stop cancels the download at once: it then fails
    // with DownloadCancelled and leaves no file. Ask on the GUI thread.
    std::stop_token cancel;
    // Called with the fraction received (0 to 1) after each chunk.
    std::function<void(double fraction)> progress;
    // The download fails when no data moves for this long.
    std::chrono::milliseconds transferTimeout = std::chrono::seconds(30);
};

// GETs the URL and streams the body into destination, answering the SHA-256
// digest of what was written. Fails with HttpStatusCode for any status but
// 200, with DownloadError when the answer has no content length or the
// transfer fails or times out, with DownloadCancelled when cancelled, and with
// FileStorageError when the file cannot be written; a failed download leaves
// no file behind. The manager must outlive the download.
QCoro::Task<FileDownload> downloadFile(QNetworkAccessManager &network, QUrl url,
                                       QString destination, DownloadOptions options = {});
