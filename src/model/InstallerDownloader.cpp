/*
 * Downloads an update's installer to a temporary file and renames it to the target once its digest
 * and signature have both passed. download() runs these steps in a fixed order and reports each
 * failure by throwing. TemporaryInstaller owns the file meanwhile, so leaving the coroutine early
 * by an exception also removes it.
 */
#include "model/InstallerDownloader.h"

#include "ffi/api/software_upgrade/SoftwareUpgradeApi.h"
#include "helpers/DownloadCancelled.h"
#include "helpers/DownloadFile.h"
#include "helpers/FileStorageError.h"
#include "model/InstallerRejected.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QUuid>

#include <filesystem>
#include <system_error>

namespace {

// Removes the temporary file when the download ends any other way than with
// the file put in place.
class TemporaryInstaller {
public:
    explicit TemporaryInstaller(QString path) : _path(std::move(path)) {}
    ~TemporaryInstaller() {
        // An empty path means that moveTo() succeeded and there is nothing left to remove.
        if (!_path.isEmpty())
            QFile::remove(_path);
    }
    // Two copies would each remove the same file, one possibly after the other had moved it.
    TemporaryInstaller(const TemporaryInstaller &) = delete;
    TemporaryInstaller &operator=(const TemporaryInstaller &) = delete;

    const QString &path() const { return _path; }

    // Renames it to target, replacing a file already there in one step.
    void moveTo(const QString &target) {
        std::error_code error;
        std::filesystem::rename(QFile(_path).filesystemFileName(),
                                QFile(target).filesystemFileName(), error);
        if (error)
            throw FileStorageError(QStringLiteral("The installer could not be saved: %1")
                                       .arg(QString::fromLocal8Bit(error.message())));
        // Cleared only after the rename worked; when moveTo() throws, the path is still set and
        // the destructor removes the file.
        _path.clear();
    }

private:
    QString _path;
};

bool isLoopback(const QString &host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

void throwIfCancelled(const std::stop_token &cancel) {
    if (cancel.stop_requested())
        throw DownloadCancelled();
}

} // namespace

InstallerDownloader::InstallerDownloader(QNetworkAccessManager &network,
                                         SignatureCheck verifySignature)
    : _network(network), _verifySignature(std::move(verifySignature)) {
    // An empty function would throw when called, so the core library's check takes its place.
    if (!_verifySignature)
        _verifySignature = [](const QString &path, const QString &downloadUrl) {
            return tvm::software_upgrade::verifySignature(path, downloadUrl);
        };
}

bool InstallerDownloader::acceptsUrl(const QUrl &url) const {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return _loopbackHttp && scheme == QLatin1String("http") && isLoopback(url.host());
}

QCoro::Task<QString> InstallerDownloader::download(UpdateStatus status, QString target,
                                                   Options options) {
    // Strict parsing makes a malformed address invalid instead of repairing it, and acceptsUrl()
    // then refuses it.
    const QUrl url(status.downloadUrl, QUrl::StrictMode);
    if (!acceptsUrl(url))
        throw InstallerRejected(QStringLiteral("the installer can only be downloaded over HTTPS"));

    // Read before the first suspension; the caller keeps the downloader alive.
    const SignatureCheck verifySignature = _verifySignature;
    // The absolute path is the base of both names: for /tmp/app.bin the body goes to /tmp/app.bin.
    // followed by 12 hexadecimal digits and .part. Staying in one folder lets the final rename
    // work without copying.
    const QFileInfo targetInfo(target);
    if (!QDir().mkpath(targetInfo.absolutePath()))
        throw FileStorageError(QStringLiteral("The folder for the installer could not be made"));
    // A name of its own per download, so that two downloads never share it.
    TemporaryInstaller temporary(targetInfo.absoluteFilePath() + QLatin1Char('.') +
                                 QUuid::createUuid().toString(QUuid::Id128).left(12) +
                                 QStringLiteral(".part"));

    DownloadOptions transfer;
    transfer.cancel = options.cancel;
    transfer.progress = options.progress;
    transfer.transferTimeout = options.transferTimeout;
    const FileDownload fetched =
        co_await downloadFile(_network, url, temporary.path(), std::move(transfer));
    // Catches a stop requested just as the transfer finished.
    throwIfCancelled(options.cancel);

    // toHex() writes lowercase and the comparison is case-sensitive, so status.digest has to be
    // lowercase hexadecimal too.
    if (QString::fromLatin1(fetched.digest.toHex()) != status.digest)
        throw InstallerRejected(
            QStringLiteral("integrity check failed, digest does not match expected SHA256 digest"));

    if (options.verifying)
        options.verifying();
    QFuture<bool> checked = verifySignature(temporary.path(), status.downloadUrl);
    const bool genuine = co_await checked;
    // Tested before the verdict, so a cancelled download fails with DownloadCancelled even if the
    // signature was refused.
    throwIfCancelled(options.cancel);
    if (!genuine)
        throw InstallerRejected(QStringLiteral("signature verification failed"));

    // Cancelling has no effect from here on. The checks read the temporary file, and that same
    // file becomes the target.
    temporary.moveTo(targetInfo.absoluteFilePath());
    co_return targetInfo.absoluteFilePath();
}
