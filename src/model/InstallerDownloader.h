#pragma once

#include "ffi/api/types/UpdateStatus.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <stop_token>

class QNetworkAccessManager;

// Fetches an update's installer over HTTPS and keeps it only once it proved
// genuine. The body goes to a temporary name beside the target; it becomes
// the target only after its SHA-256 digest equals the update's and the core
// library accepted its signature. Whatever fails on the way (the address,
// the transfer, a check, a cancel) leaves neither file behind, so nothing
// unchecked can ever be opened as the installer.
class InstallerDownloader {
public:
    using SignatureCheck =
        std::function<QFuture<bool>(const QString &path, const QString &downloadUrl)>;

    struct Options {
        // Asking to stop cancels the download, or drops the file during the
        // checks; the download then fails with DownloadCancelled.
        std::stop_token cancel;
        // The fraction received (0 to 1), after each chunk.
        std::function<void(double fraction)> progress;
        // The whole body arrived and its signature is being checked.
        std::function<void()> verifying;
        std::chrono::milliseconds transferTimeout = std::chrono::seconds(30);
    };

    // verifySignature defaults to the core library's check. The downloader
    // and the manager must outlive every download.
    explicit InstallerDownloader(QNetworkAccessManager &network,
                                 SignatureCheck verifySignature = {});

    // Lets tests serve the installer over plain HTTP from the loopback
    // interface; the application never calls it.
    void allowLoopbackHttpForTesting() { _loopbackHttp = true; }

    // Whether the installer may be fetched from the address: HTTPS with a
    // host (or, for tests only, plain HTTP on the loopback interface).
    bool acceptsUrl(const QUrl &url) const;

    // Downloads status.downloadUrl, checks it and answers target, the path of
    // the checked installer. Fails with InstallerRejected for an address
    // that is not HTTPS, "integrity check failed, digest does not match
    // expected SHA256 digest" and "signature verification failed"; with the
    // failures of downloadFile (HttpStatusCode, DownloadError,
    // DownloadCancelled) and with FileStorageError when the file cannot be
    // written or put in place.
    QCoro::Task<QString> download(UpdateStatus status, QString target, Options options);

private:
    QNetworkAccessManager &_network;
    SignatureCheck _verifySignature;
    bool _loopbackHttp = false;
};
