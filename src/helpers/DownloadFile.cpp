/*
 * Wraps one FileDownloader in a coroutine whose frame owns it, so the downloader lives until the
 * result or failure is handed on.
 */
#include "helpers/DownloadFile.h"

#include "helpers/FileDownloader.h"

#include <QCoro/QCoroSignal>

QCoro::Task<FileDownload> downloadFile(QNetworkAccessManager &network, QUrl url,
                                       QString destination, DownloadOptions options) {
    FileDownloader downloader(network, std::move(url), std::move(destination),
                              options.transferTimeout, std::move(options.progress));
    // Runs at once when the token has already been asked to stop.
    std::stop_callback onCancel(options.cancel, [&downloader] { downloader.cancel(); });
    downloader.start();
    // A token stopped beforehand has already finished the downloader; its signal is past, and
    // awaiting it would hang.
    if (!downloader.isFinished())
        co_await qCoro(&downloader, &FileDownloader::finished);
    co_return FileDownload{downloader.result()};
}
